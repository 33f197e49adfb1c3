#include "app/error_box.h"

#include <QString>
#include <exception>

#include "app/title.h"
#include "controls/dispatch.h"
#include "texts/user_texts.h"

void ShowFailure(const std::string& message) {
    MessageBox(QString::fromStdString(ErrorBoxText(message)), ApplicationTitle(),
               QMessageBox::Critical);
}

void ReportFailure(QObject* /*sender*/) {
    CancelMode();
    // The message is taken out first, so that no failure object stays referenced by a catch block
    // across the box's message loop.
    const std::string message = FailureMessage(std::current_exception()).value_or(kUnknownFailure);
    ShowFailure(message);
}
