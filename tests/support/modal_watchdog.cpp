/*
 * Watches the application for modal windows and answers them so that a test cannot hang. The event
 * filter notices a window being shown and queues Handle(), which then runs in the window's own
 * event loop. There the first queued answer is used; with none left, the box is either answered as
 * a user would or dismissed as unexpected. What was seen and what went wrong collects until
 * Take(), Problems() or Reset().
 */
#include "support/modal_watchdog.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "controls/tform.h"

namespace {

// A QDialog counts even when its modality is not set, so dialogs shown without blocking are
// handled too.
bool IsModalWindow(QObject* watched) {
    if (!watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    return window->isWindow() &&
           (window->windowModality() != Qt::NonModal || qobject_cast<QDialog*>(window));
}

void Dismiss(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);
    else if (auto* form = qobject_cast<TForm*>(window))
        form->Close();
    else
        window->close();
}

// A TForm leaves its loop only once the current event is done, so its result tells.
bool StillOpen(QWidget* window) {
    // The answer may have closed and destroyed the window, in which case the guarded pointer
    // arrives here as null.
    if (!window)
        return false;
    if (auto* form = qobject_cast<TForm*>(window))
        return form->IsShownModal() && form->ModalResult() == mrNone;
    return window->isVisible();
}

// The button a user's Return would press: the default one, else the only one.
QPushButton* DefaultButton(QWidget* window) {
    QList<QPushButton*> shown;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        // Checked relative to the window, so a button counts unless it or a parent within the
        // window is hidden.
        if (!button->isVisibleTo(window))
            continue;
        if (button->isDefault())
            return button;
        shown << button;
    }
    // With two buttons and no default there is no clear choice, and null is returned.
    return shown.size() == 1 ? shown.front() : nullptr;
}

} // namespace

ModalWatchdog::~ModalWatchdog() {
    // The application may already be gone when the watchdog is destroyed.
    if (attached_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void ModalWatchdog::Attach() {
    if (attached_)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    attached_ = true;
}

void ModalWatchdog::Expect(Answer answer, bool leftOpen) {
    // Answers are used in the order of the calls, one for each window.
    answers_.push_back({std::move(answer), leftOpen});
}

QStringList ModalWatchdog::Take() {
    QStringList taken;
    // The swap empties the list, so each box is handed out once and only boxes not taken remain
    // for Problems().
    taken.swap(seen_);
    return taken;
}

QStringList ModalWatchdog::Problems() const {
    QStringList problems = unexpected_;
    for (const QString& box : seen_)
        problems << QStringLiteral("box shown that the test did not check: ") + box;
    if (!answers_.empty())
        problems << QStringLiteral("%1 expected modal window(s) never shown").arg(answers_.size());
    return problems;
}

// The event filter and answerEveryBox_ stay as they are; only the expectations and results of the
// last test go.
void ModalWatchdog::Reset() {
    answers_.clear();
    unexpected_.clear();
    seen_.clear();
    shown_ = 0;
    answered_ = 0;
}

void ModalWatchdog::Settle() {
    constexpr int kLate = 20; // milliseconds a late box is given to show up
    // The fixed wait gives a box that is not open yet the chance to appear; the wait after it lets
    // an open one be dealt with.
    QTest::qWait(kLate);
    (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; });
}

QString ModalWatchdog::Describe(QWidget* window) {
    QStringList texts;
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        texts << box->text();
    } else {
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisibleTo(window) && !label->text().isEmpty())
                texts << label->text();
    }
    return window->windowTitle() + QStringLiteral(": ") + texts.join(u' ');
}

bool ModalWatchdog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && IsModalWindow(watched)) {
        // The window can be destroyed before the queued call runs; the guarded pointer is then
        // null.
        const QPointer<QWidget> guarded(static_cast<QWidget*>(watched));
        const auto handle = [this, guarded] { Handle(guarded); };
        // At the Show event the window is still being shown, so closing or clicking it has to wait
        // until control is back in an event loop.
        QMetaObject::invokeMethod(this, handle, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void ModalWatchdog::Handle(const QPointer<QWidget>& window) {
    if (!window || !window->isVisible())
        return;
    // qWaitForWindowActive would not wait: Qt counts a window transient for the active one as
    // active already.
    (void)QTest::qWaitFor([&] { return !window || QApplication::activeWindow() == window; });
    // The wait above processes events, so the window may have been closed or destroyed in the
    // meantime.
    if (!window || !window->isVisible())
        return;
    ++shown_;
    if (answers_.empty()) {
        // Reached only with no answer queued, so Expect() takes precedence over the general mode.
        if (answerEveryBox_) {
            AnswerAsUser(window);
        } else {
            unexpected_ << QStringLiteral("unexpected modal window ") + Describe(window);
            Dismiss(window);
        }
        return;
    }
    // The answer leaves the queue before it runs. If it opens another modal window, that one gets
    // the next answer and not the same again.
    const Expected expected = std::move(answers_.front());
    answers_.pop_front();
    ++answered_;
    expected.answer(window);
    // An answer that fails a check returns early and may leave the window open, which would block
    // the test.
    if (!expected.leftOpen && StillOpen(window)) {
        unexpected_ << QStringLiteral("modal window left open ") + Describe(window);
        Dismiss(window);
    }
}

void ModalWatchdog::AnswerAsUser(QWidget* window) {
    // The texts are read before the click, which may destroy the window.
    seen_ << Describe(window);
    if (QPushButton* button = DefaultButton(window))
        button->click();
    if (StillOpen(window)) {
        unexpected_ << QStringLiteral("box with no button to answer it ") + Describe(window);
        Dismiss(window);
    }
}
