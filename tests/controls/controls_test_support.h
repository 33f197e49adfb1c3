#pragma once
// Shared helpers of the control-layer tests: a hand-driven repeat clock, guards that install and
// put back the failure reporter and the beep hook, and the base of tests guarded by the modal
// watchdog.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

#include "controls/beep.h"
#include "controls/dispatch.h"
#include "controls/repeat_clock.h"
#include "controls/tform.h"
#include "modal_watchdog.h"

// A repeat clock that only moves when the test advances it. Calls come at exactly the due time,
// in order; a call may start the next one, which is due relative to its own time.
class ManualRepeatClock final : public RepeatClock {
public:
    void Start(int milliseconds, std::function<void()> onTimeout) override {
        pending_ = true;
        due_ = now_ + milliseconds;
        onTimeout_ = std::move(onTimeout);
    }
    void Stop() override {
        pending_ = false;
        onTimeout_ = nullptr;
    }
    void Advance(int milliseconds) {
        const long long target = now_ + milliseconds;
        while (pending_ && due_ <= target) {
            now_ = due_;
            pending_ = false;
            const auto call = std::move(onTimeout_);
            onTimeout_ = nullptr;
            call();
        }
        now_ = target;
    }
    bool Pending() const { return pending_; }
    long long Now() const { return now_; }

private:
    long long now_ = 0;
    long long due_ = 0;
    bool pending_ = false;
    std::function<void()> onTimeout_;
};

// Installs a reporter that records the failure's what() text and the sender; the default one is
// back when the guard goes.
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

// Waits until widget's window is QApplication's active window. (QTest::qWaitForWindowActive
// counts a window as active while a window transient for it has the focus.)
inline bool WaitUntilActive(QWidget* widget) {
    return QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget->window(); });
}

// Base of the test classes: every test function runs with a watchdog, so a modal window that the
// test did not announce with Watchdog().Expect is closed and fails the test instead of hanging it.
class GuardedTest : public QObject {
    Q_OBJECT
protected:
    ModalWatchdog& Watchdog() { return *watchdog_; }

private slots:
    void init() {
        watchdog_ = std::make_unique<ModalWatchdog>();
        watchdog_->Attach();
    }
    void cleanup() {
        watchdog_->Settle();
        const QStringList problems = watchdog_->Problems();
        watchdog_.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

private:
    std::unique_ptr<ModalWatchdog> watchdog_;
};
