#pragma once
// Answers the modal boxes a test expects and closes every other one, so that no test hangs on a
// box.
//
// Attach() it once the application object exists. Each top-level QDialog that is shown is handed,
// from inside its own modal loop (once the box's window events have arrived), to the next answer
// queued with Expect(). The answer inspects the box and closes it the way the test wants. A box
// with no answer queued, or one an answer leaves open, is recorded in Unexpected() and closed, so
// the test fails instead of hanging.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <functional>

class ModalWatchdog : public QObject {
public:
    using Answer = std::function<void(QDialog* box)>;

    ModalWatchdog() = default;
    ~ModalWatchdog() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    void Attach() { QCoreApplication::instance()->installEventFilter(this); }
    void Expect(Answer answer) { answers_.push_back(std::move(answer)); }

    // Boxes shown since the last Reset().
    int Shown() const { return shown_; }
    // Answers queued but not used.
    int Pending() const { return static_cast<int>(answers_.size()); }
    const QStringList& Unexpected() const { return unexpected_; }

    void Reset() {
        shown_ = 0;
        answers_.clear();
        unexpected_.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* box = qobject_cast<QDialog*>(watched);
            if (box && box->isWindow()) {
                QPointer<QDialog> guarded(box);
                QMetaObject::invokeMethod(
                    this, [this, guarded] { Handle(guarded); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static QString Describe(QDialog* box) {
        QString text = box->windowTitle();
        if (auto* message = qobject_cast<QMessageBox*>(box))
            text += QStringLiteral(": ") + message->text();
        return text;
    }

    void Handle(const QPointer<QDialog>& box) {
        if (!box || !box->isVisible())
            return;
        // Window-system events (activation, exposure) queued by the show come before the answer.
        QCoreApplication::processEvents();
        if (!box || !box->isVisible())
            return;
        ++shown_;
        if (answers_.empty()) {
            unexpected_ << QStringLiteral("unexpected box ") + Describe(box);
            box->done(QDialog::Rejected);
            return;
        }
        const Answer answer = std::move(answers_.front());
        answers_.pop_front();
        answer(box);
        if (box && box->isVisible()) {
            unexpected_ << QStringLiteral("box left open ") + Describe(box);
            box->done(QDialog::Rejected);
        }
    }

    std::deque<Answer> answers_;
    QStringList unexpected_;
    int shown_ = 0;
};
