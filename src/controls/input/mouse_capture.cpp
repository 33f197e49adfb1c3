#include "controls/input/mouse_capture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& Holder() {
    static QPointer<QWidget> holder;
    return holder;
}

// Watches the window of the control that holds the capture. A modal window that opens blocks it,
// and the window system then drops the release of the button (Qt forgets its own grab), so the
// capture ends there, as if the button had come up outside the control.
class BlockedWindowWatch : public QObject {
public:
    using QObject::QObject;

    void Watch(QWidget* window) {
        if (window_ == window)
            return;
        Unwatch();
        window_ = window;
        if (window_)
            window_->installEventFilter(this);
    }

    void Unwatch() {
        if (window_)
            window_->removeEventFilter(this);
        window_ = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked && watched == window_)
            ReleaseMouseCapture();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> window_;
};

// One watch for the run, owned by the application object.
BlockedWindowWatch* Watch() {
    static QPointer<BlockedWindowWatch> watch;
    if (!watch && QCoreApplication::instance())
        watch = new BlockedWindowWatch(QCoreApplication::instance());
    return watch;
}

void Unwatch() {
    if (BlockedWindowWatch* watch = Watch())
        watch->Unwatch();
}

} // namespace

void NoteMouseCapture(QWidget* control) {
    Holder() = control;
    if (BlockedWindowWatch* watch = Watch())
        watch->Watch(control ? control->window() : nullptr);
}

void EndMouseCapture(QWidget* control) {
    if (Holder() == control) {
        Holder() = nullptr;
        Unwatch();
    }
}

QWidget* MouseCaptureHolder() {
    return Holder();
}

void ReleaseMouseCapture() {
    QWidget* const control = Holder();
    Holder() = nullptr;
    Unwatch();
    if (!control)
        return;
    // Just outside the top-left corner: every control's hit test fails there.
    const QPointF outside(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, control->mapToGlobal(outside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &release);
}
