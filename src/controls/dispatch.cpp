#include "controls/dispatch.h"

#include <QGuiApplication>
#include <QString>
#include <exception>
#include <string>

#include "controls/boxes/message_boxes.h"
#include "controls/input/mouse_capture.h"
#include "texts/user_texts.h"

namespace {

void DefaultReporter(QObject*) {
    CancelMode();
    const std::string message = FailureMessage(std::current_exception()).value_or(kUnknownFailure);
    MessageBox(QString::fromStdString(message), QGuiApplication::applicationDisplayName(),
               QMessageBox::Critical);
}

FailureReporter& InstalledReporter() {
    static FailureReporter reporter;
    return reporter;
}

} // namespace

void Dispatch(const TNotifyEvent& handler, QObject* sender) noexcept {
    if (!handler)
        return;
    try {
        handler(sender);
    } catch (...) {
        // A copy: the reporter may run a message loop in which another one gets installed.
        const FailureReporter reporter = InstalledReporter();
        try {
            if (reporter)
                reporter(sender);
            else
                DefaultReporter(sender);
        } catch (...) {
            // Nothing may cross into Qt, and there is no second place to report to.
        }
    }
}

void SetFailureReporter(FailureReporter reporter) {
    InstalledReporter() = std::move(reporter);
}

void CancelMode() {
    ReleaseMouseCapture();
}
