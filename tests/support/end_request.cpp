#include "support/end_request.h"

#include <QEventLoop>
#include <QTimer>

bool EndRequestedWithin(int milliseconds) {
    constexpr int kOwnTimer = 1;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, [&loop] { loop.exit(kOwnTimer); });
    // QCoreApplication::exit ends every running loop with its code (0 from a form's Close());
    // once it was called, exec() returns -1 at once.
    return loop.exec() != kOwnTimer;
}
