/*
 * Adapts QCheckBox to the form's rules: keys go to the dialog handling first, left-button presses
 * and releases are tracked as mouse capture, and clicks leave through Dispatch.
 */
#include "controls/tcheckbox.h"

#include <QMouseEvent>

#include "controls/input/mouse_capture.h"
#include "controls/input/navigation.h"

TCheckBox::TCheckBox(QWidget* parent, const QString& name, const QRect& geometry,
                     const QString& caption)
    : QCheckBox(caption, parent) {
    setObjectName(name);
    setGeometry(geometry);
    setTristate(false);
    // Unlike toggled, clicked is not emitted by setChecked, so setting the state from code does
    // not run OnClick.
    connect(this, &QAbstractButton::clicked, this, [this] { Dispatch(OnClick, this); });
}

bool TCheckBox::Checked() const {
    return isChecked();
}

// The whole control answers the mouse, not only the mark and the text.
bool TCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void TCheckBox::keyPressEvent(QKeyEvent* event) {
    if (HandleDialogKey(this, event))
        return;
    QCheckBox::keyPressEvent(event);
}

void TCheckBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        NoteMouseCapture(this);
    QCheckBox::mousePressEvent(event);
}

void TCheckBox::mouseReleaseEvent(QMouseEvent* event) {
    // Must precede the base call, which emits clicked: OnClick runs inside it, after the capture
    // has ended.
    if (event->button() == Qt::LeftButton)
        EndMouseCapture(this);
    QCheckBox::mouseReleaseEvent(event);
}
