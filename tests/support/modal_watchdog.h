#pragma once
// Answers the modal windows a test expects and deals with every other one, so that no test hangs
// on a box and no box goes unseen.
//
// Attach() it once the application object exists. Every top-level window that is shown modally
// (a message box, a dialog, a form shown with ShowModal) is handed, from inside its own modal loop
// once it is the active window, to the next answer queued with Expect(). The answer inspects the
// window and closes it the way the test wants.
//
// With no answer queued:
// - by default the window is recorded in Unexpected() and closed, so the test fails;
// - after AnswerEveryBox() the box is answered as a user would (its default button, or its only
//   one) and what it showed is recorded as "<caption>: <text>" in Seen(); the test takes it with
//   Take() and compares. A box shown that the test never took is one it did not expect: cleanup
//   checks CheckedClean().
// Boxes are known only by what is on screen (caption, label texts, buttons), never by the class
// that built them.
//
// A window that an answer leaves open is recorded in Unexpected() and closed, unless Expect() was
// told that the answer only sets off the closing.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>

class ModalWatchdog : public QObject {
public:
    using Answer = std::function<void(QWidget* window)>;

    ModalWatchdog() = default;
    ~ModalWatchdog() override;
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    void Attach();
    // leftOpen: the answer only sets off the closing (an end request that takes effect after the
    // current event), so an open window after it is no failure.
    void Expect(Answer answer, bool leftOpen = false);
    // Boxes with no answer queued are answered by their default button and recorded in Seen().
    void AnswerEveryBox() { answerEveryBox_ = true; }

    // Modal windows handled since the last Reset(), answered or not.
    int Shown() const { return shown_; }
    // Modal windows handed to a queued answer since the last Reset().
    int Answered() const { return answered_; }
    // Answers queued but not used.
    int Pending() const { return static_cast<int>(answers_.size()); }
    const QStringList& Unexpected() const { return unexpected_; }
    // "<caption>: <text>" of each box answered by AnswerEveryBox() and not taken yet.
    const QStringList& Seen() const { return seen_; }
    // What Seen() held, which is then forgotten: the test has looked at these boxes.
    QStringList Take();

    // Empty when every window was expected, every queued answer used and every recorded box
    // taken; otherwise what went wrong, one line each.
    QStringList Problems() const;

    void Reset();

    // The one way a test finishes with the watchdog: settles it (see Settle) and returns its
    // Problems(), which the test then fails on (SPARBUCH_VERIFY_NO_UNEXPECTED_BOX, GuardedTest,
    // FormTest).
    QStringList Finish() {
        Settle();
        return Problems();
    }

    // Runs the events queued so far and those arriving within a short moment, and waits until
    // no modal window is open, so that a box set off late (by a queued call or a zero timer) is
    // handled and counted in the test that set it off.
    void Settle();

    // "<caption>: <text>", the text being the message of the box: the texts of its labels that
    // show text, in the order they were created, joined by a space.
    static QString Describe(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Handle(const QPointer<QWidget>& window);
    void AnswerAsUser(QWidget* window);

    struct Expected {
        Answer answer;
        bool leftOpen;
    };
    std::deque<Expected> answers_;
    QStringList unexpected_;
    QStringList seen_;
    int shown_ = 0;
    int answered_ = 0;
    bool attached_ = false;
    bool answerEveryBox_ = false;
};

// Finishes the watchdog and fails the running test with its problems, if any.
#define SPARBUCH_VERIFY_NO_UNEXPECTED_BOX(watchdog) SPARBUCH_VERIFY_NO_PROBLEMS((watchdog).Finish())

// Fails the running test with the problems a finished watchdog gave, if any.
#define SPARBUCH_VERIFY_NO_PROBLEMS(problems)                                                      \
    do {                                                                                           \
        const QStringList sparbuchProblems = (problems);                                           \
        QVERIFY2(sparbuchProblems.isEmpty(),                                                       \
                 qPrintable(sparbuchProblems.join(QStringLiteral("; "))));                         \
    } while (false)
