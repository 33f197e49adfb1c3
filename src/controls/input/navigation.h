#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QKeyEvent;
class QWidget;

// Keyboard navigation shared by the controls: the Tab cycle of a window, the arrow keys on the
// controls that take no typed characters (check box, push buttons) and the accelerators of the
// push buttons. It knows the controls only through the two interfaces below and the cycles the
// windows hand to it.

// A push button that its accelerator presses: its caption (QAbstractButton::text) names the
// accelerator, and press is what the accelerator does.
class AcceleratorTarget {
public:
    explicit AcceleratorTarget(std::function<void()> press) : press_(std::move(press)) {}

    void PressByAccelerator() const { press_(); }

protected:
    ~AcceleratorTarget() = default;

private:
    std::function<void()> press_;
};

// A control that stands for items of its own (a radio group): the focus sent to it goes to the
// item FocusItem() names, nullptr when none can take it.
class FocusGroup {
public:
    virtual QWidget* FocusItem() const = 0;

protected:
    ~FocusGroup() = default;
};

// Gives window a Tab cycle of its own (a form hands over its tab order, radio groups replaced by
// their items); controls destroyed later drop out of it. An empty cycle takes it back.
void SetTabCycle(QWidget* window, const QList<QWidget*>& cycle);

// The Tab cycle of a window: the one it was given (SetTabCycle), or Qt's focus chain for any
// other window.
QList<QWidget*> TabCycleOf(QWidget* window);

// Tab and Shift+Tab along cycle: the focus moves to the next (next) or previous control in it
// after the focused one that is a tab stop, wrapping around; without a focused control of the
// cycle it starts at the first or the last. Returns false when no control of the cycle is a tab
// stop.
bool MoveFocusInCycle(const QList<QWidget*>& cycle, bool next);

// Visible, enabled and a tab stop.
bool IsTabStop(const QWidget* control);

// Where the focus goes when it is sent to control: a focus group's item, a focusable
// control itself, or a container's first tab stop in the cycle. nullptr when there is none.
QWidget* FocusTargetOf(QWidget* control, const QList<QWidget*>& cycle);

// Arrow keys on a check box or push button: the focus moves to the next (forward) or previous
// enabled, visible control of the same parent in tab order, wrapping around; a container passes it
// on to its FocusTargetOf. Returns false when no other control can take it.
bool MoveFocusAmongSiblings(QWidget* from, bool forward);

// The character after the first '&' of a caption, or a null QChar.
QChar AcceleratorOf(const QString& caption);

// Presses the first visible, enabled AcceleratorTarget of window whose accelerator equals key
// without regard to case. Returns whether one was pressed.
bool PressAccelerator(QWidget* window, QChar key);

// The keys that a control taking no typed characters passes to its form: the arrow keys (without
// Alt) move the focus among its siblings; a printable character without Ctrl, Alt or Meta presses
// the button with that accelerator. Returns true when the control must not handle the key itself:
// the key was used (event accepted) or it is an arrow key with Alt (event ignored, for the parent).
bool HandleDialogKey(QWidget* control, QKeyEvent* event);
