/*
 * Remembers in one guarded pointer, shared by the whole program, which control holds the mouse
 * button, and can end that hold with a made-up release event.
 */
#include "controls/mouse_capture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& Holder() {
    static QPointer<QWidget> holder;
    return holder;
}

} // namespace

void NoteMouseCapture(QWidget* control) {
    Holder() = control;
}

void EndMouseCapture(QWidget* control) {
    if (Holder() == control)
        Holder() = nullptr;
}

QWidget* MouseCaptureHolder() {
    return Holder();
}

void ReleaseMouseCapture() {
    QWidget* const control = Holder();
    // Cleared before the event is sent, so code that runs during the release already finds no
    // holder.
    Holder() = nullptr;
    if (!control)
        return;
    // Just outside the top-left corner: every control's hit test fails there.
    const QPointF outside(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, control->mapToGlobal(outside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &release);
}
