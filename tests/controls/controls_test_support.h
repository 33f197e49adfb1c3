#pragma once
// Shared helpers of the control-layer tests: a hand-driven repeat clock, guards that install and
// put back the failure reporter and the beep hook, and a watchdog for modal windows.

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

// Hands every application-modal window (a TForm shown with ShowModal, a message box) to the next
// answer queued with Expect, from inside the window's own modal loop once its window events have
// arrived. A window with no answer queued, or one that an answer leaves open, is recorded and
// closed, so a test fails instead of hanging.
class ModalWatchdog : public QObject {
public:
    using Answer = std::function<void(QWidget* window)>;

    ModalWatchdog() { QCoreApplication::instance()->installEventFilter(this); }
    ~ModalWatchdog() override { QCoreApplication::instance()->removeEventFilter(this); }

    // leftOpen: the answer only sets off the closing (an end request), so an open window after
    // it is no failure.
    void Expect(Answer answer, bool leftOpen = false) {
        answers_.push_back({std::move(answer), leftOpen});
    }
    int Answered() const { return answered_; }
    const QStringList& Unexpected() const { return unexpected_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window->windowModality() == Qt::ApplicationModal) {
                const QPointer<QWidget> guarded(window);
                QMetaObject::invokeMethod(
                    this, [this, guarded] { Handle(guarded); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void Dismiss(QWidget* window) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->done(QDialog::Rejected);
        else if (auto* form = qobject_cast<TForm*>(window))
            form->Close();
        else
            window->close();
    }

    // A TForm leaves its loop only once the current event is done, so its result tells.
    static bool StillOpen(QWidget* window) {
        if (!window)
            return false;
        if (auto* form = qobject_cast<TForm*>(window))
            return form->IsShownModal() && form->ModalResult() == mrNone;
        return window->isVisible();
    }

    void Handle(const QPointer<QWidget>& window) {
        if (!window || !window->isVisible())
            return;
        // qWaitForWindowActive would not wait: Qt counts a window transient for the active one
        // as active already.
        (void)QTest::qWaitFor([&] { return !window || QApplication::activeWindow() == window; });
        if (!window || !window->isVisible())
            return;
        if (answers_.empty()) {
            unexpected_
                << QStringLiteral("unexpected modal window '%1'").arg(window->windowTitle());
            Dismiss(window);
            return;
        }
        const Expected expected = std::move(answers_.front());
        answers_.pop_front();
        ++answered_;
        expected.answer(window);
        if (!expected.leftOpen && StillOpen(window)) {
            unexpected_ << QStringLiteral("modal window '%1' left open").arg(window->windowTitle());
            Dismiss(window);
        }
    }

    struct Expected {
        Answer answer;
        bool leftOpen;
    };
    std::deque<Expected> answers_;
    QStringList unexpected_;
    int answered_ = 0;
};

// Base of the test classes: every test function runs with a watchdog, so a modal window that the
// test did not announce with Watchdog().Expect is closed and fails the test instead of hanging it.
class GuardedTest : public QObject {
    Q_OBJECT
protected:
    ModalWatchdog& Watchdog() { return *watchdog_; }

private slots:
    void init() { watchdog_ = std::make_unique<ModalWatchdog>(); }
    void cleanup() {
        const QStringList unexpected = watchdog_->Unexpected();
        watchdog_.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QStringLiteral("; "))));
    }

private:
    std::unique_ptr<ModalWatchdog> watchdog_;
};
