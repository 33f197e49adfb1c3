/*
 * Brings the ways of pressing a button together: Enter, the Alt shortcut and the accelerator call
 * Press, whose click() emits clicked just as a mouse click does, and that signal leads to the
 * virtual Pressed. Mouse presses and releases are also reported to the capture functions.
 */
#include "controls/tbutton.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcutEvent>

#include "controls/input/mouse_capture.h"

TButton::TButton(QWidget* parent, const QString& name, const QRect& geometry,
                 const QString& caption)
    : QPushButton(caption, parent), AcceleratorTarget([this] { Press(); }) {
    setObjectName(name);
    setGeometry(geometry);
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Pressed(); });
}

void TButton::Press() {
    click();
}

void TButton::Pressed() {
    Dispatch(OnClick, this);
}

bool TButton::event(QEvent* event) {
    // Qt answers the Alt accelerator with an animated click that lands 100 ms later; the press
    // belongs to the key.
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->key() == QKeySequence::mnemonic(text())) {
            // A disabled or hidden button still consumes its shortcut, so Qt's delayed click never
            // starts.
            if (isEnabled() && isVisible())
                Press();
            return true;
        }
    }
    return QPushButton::event(event);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that one is tolerated; Shift+Enter or
    // Ctrl+Enter does not press.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // Qt presses a button on Enter only inside a QDialog.
        event->accept();
        Press();
        return;
    }
    if (HandleDialogKey(this, event))
        return;
    QPushButton::keyPressEvent(event);
}

void TButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        NoteMouseCapture(this);
    QPushButton::mousePressEvent(event);
}

void TButton::mouseReleaseEvent(QMouseEvent* event) {
    // Ended before the base class runs, because its release handling may emit clicked and run a
    // handler, which must not find the capture still held.
    if (event->button() == Qt::LeftButton)
        EndMouseCapture(this);
    QPushButton::mouseReleaseEvent(event);
}
