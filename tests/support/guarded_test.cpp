#include "support/guarded_test.h"

#include <QTest>

void GuardedTest::init() {
    watchdog_ = std::make_unique<ModalWatchdog>();
    watchdog_->Attach();
}

void GuardedTest::cleanup() {
    watchdog_->Settle();
    const QStringList problems = watchdog_->Problems();
    watchdog_.reset();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}
