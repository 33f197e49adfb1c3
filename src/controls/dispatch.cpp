#include "controls/dispatch.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QString>
#include <exception>

#include "controls/mouse_capture.h"

namespace {

QString CurrentFailureText() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
    }
}

void DefaultReporter(QObject*) {
    CancelMode();
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                    CurrentFailureText(), QMessageBox::Ok);
    box.exec();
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
