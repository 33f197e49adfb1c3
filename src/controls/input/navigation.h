#pragma once

#include <QChar>
#include <QList>

class QKeyEvent;
class QWidget;

// Keyboard navigation shared by the controls: the Tab cycle of a window, the arrow keys on the
// controls that take no typed characters (check box, push buttons) and the accelerators of the
// push buttons.

// The Tab cycle of a window: the order a TForm was given (radio groups stand for their items),
// or Qt's focus chain for any other window.
QList<QWidget*> TabCycleOf(QWidget* window);

// Visible, enabled and a tab stop.
bool IsTabStop(const QWidget* control);

// Where the focus goes when it is sent to control: a radio group's selected item, a focusable
// control itself, or a container's first tab stop in the cycle. nullptr when there is none.
QWidget* FocusTargetOf(QWidget* control, const QList<QWidget*>& cycle);

// Arrow keys on a check box or push button: the focus moves to the next (forward) or previous
// enabled, visible control of the same parent in tab order, wrapping around; a container passes it
// on to its FocusTargetOf. Returns false when no other control can take it.
bool MoveFocusAmongSiblings(QWidget* from, bool forward);

// The character after the first '&' of a caption, or a null QChar.
QChar AcceleratorOf(const QString& caption);

// Presses the first visible, enabled TButton of window whose accelerator equals key without
// regard to case. Returns whether one was pressed.
bool PressAccelerator(QWidget* window, QChar key);

// The keys that a control taking no typed characters passes to its form: the arrow keys (without
// Alt) move the focus among its siblings; a printable character without Ctrl, Alt or Meta presses
// the button with that accelerator. Returns true when the control must not handle the key itself:
// the key was used (event accepted) or it is an arrow key with Alt (event ignored, for the parent).
bool HandleDialogKey(QWidget* control, QKeyEvent* event);
