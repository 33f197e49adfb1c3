#include "controls/dispatch.h"

#include <utility>

#include "controls/input/mouse_capture.h"

namespace {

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
