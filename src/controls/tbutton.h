#pragma once

#include <QPushButton>

#include "controls/dispatch.h"
#include "controls/input/navigation.h"

// A push button. It is pressed by a left click (press and release over it; the press gives it the
// focus), by Space or Enter while it has the focus, or by its accelerator, the character after the
// first '&' of the caption compared without regard to case: Alt with that letter anywhere in its
// window, or the letter alone while the focus is on a control that takes no typed characters (check
// box, radio item, push button). A press runs OnClick inside Dispatch; Esc does nothing. The arrow
// keys move the focus among the controls of the same parent (controls/input/navigation.h).
// Never the cancel button of its window, and not its default button unless made one (setDefault).
class TButton : public QPushButton, public AcceleratorTarget {
    Q_OBJECT
public:
    TButton(QWidget* parent, const QString& name, const QRect& geometry, const QString& caption);

    // Presses the button as Enter or its accelerator does: at once, without showing it pressed.
    // Does nothing while it is disabled.
    void Press();

    TNotifyEvent OnClick;

protected:
    // What a press does; TButton runs OnClick.
    virtual void Pressed();

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
