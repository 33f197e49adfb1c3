#pragma once
// Guards of the control-layer tests that put a recorder in place of the failure reporter and of
// the beep, and take them away when they go.

#include <QList>
#include <QObject>
#include <QStringList>
#include <exception>

#include "controls/boxes/beep.h"
#include "controls/dispatch.h"

// Installs a reporter that records the failure's what() text and the sender; none is installed
// once the guard goes.
class RecordingReporter {
public:
    RecordingReporter() {
        SetFailureReporter([this](QObject* sender) {
            try {
                std::rethrow_exception(std::current_exception());
            } catch (const std::exception& failure) {
                messages.append(QString::fromUtf8(failure.what()));
            } catch (...) {
                messages.append(QStringLiteral("<non-standard>"));
            }
            senders.append(sender);
            if (alsoCancelMode)
                CancelMode();
        });
    }
    ~RecordingReporter() { SetFailureReporter({}); }
    RecordingReporter(const RecordingReporter&) = delete;
    RecordingReporter& operator=(const RecordingReporter&) = delete;

    QStringList messages;
    QList<QObject*> senders;
    bool alsoCancelMode = true; // what the application's reporter does first
};

// Counts beeps instead of sounding them; the real beep is back when the guard goes.
class BeepCounter {
public:
    BeepCounter() {
        SetBeepHook([this] { ++count; });
    }
    ~BeepCounter() { SetBeepHook({}); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;
    int count = 0;
};
