#pragma once

#include "controls/input/repeat_clock.h"
#include "controls/tedit.h"

class QAbstractButton;
class QMenu;
class SpinButton;

// The term field: an edit holding a decimal integer, with a pair of arrow buttons (up above down,
// 15 pixels wide) inside its right end; the text area ends left of them. The text is changed only
// by stepping (and by SetText); the user cannot type into it (EditorEnabled is always false):
// - Refused with a beep, text unchanged: every character key (codes 32 and up), Backspace, Enter,
//   Delete, undo and redo, paste and cut (Ctrl+V, Shift+Insert, Ctrl+X, Shift+Delete, the middle
//   button), input-method text. Drops are not accepted.
// - Left, Right, Home and End, with or without Shift, move the caret or the selection; copying
//   works; the context menu offers only Copy and Select All.
// - Up and Down make a step and then go on to the ordinary key handling.
// - Arrow buttons: the press gives the field the focus (selecting the whole text when it lacked
//   it) and shows the button pressed; the release over the button makes one step. While it is
//   held, a first automatic step comes 400 ms after the press and then one every 100 ms, each only
//   while the pointer is over the button (moving off shows it released and suspends the steps,
//   moving back resumes them). The release ends the repetition; a release off the button adds no
//   step. Each step runs inside Dispatch. CancelMode() releases a held button without a step, and
//   so does any modal window that opens while it is held (a message of a failing step, the rate
//   dialog opened from the keyboard): the repetition ends there, and only a new press steps again.
// - Leaving the field for another control: when Value lies outside MinValue..MaxValue, the
//   clamped value is written (which notifies); a text that is no integer stays.
// Notification, focus and selection otherwise as TEdit.
class TSpinEdit : public TEdit {
    Q_OBJECT
public:
    TSpinEdit(QWidget* parent, const QString& name, const QRect& geometry, int value, int minValue,
              int maxValue, int increment = 1);
    ~TSpinEdit() override;

    // The text read as a decimal 32-bit integer (optional leading blanks, an optional sign, then
    // digits only); minValue when it is not one.
    int Value() const;
    // The designed limits and step, as assistive technology reads them.
    int MinValue() const;
    int MaxValue() const;
    int Increment() const;

    // Value plus (minus) increment, clamped to minValue..maxValue unless the two are equal,
    // written with SetText: at a limit nothing changes and nothing fires.
    void StepUp();
    void StepDown();
    // The value clamped to MinValue..MaxValue (unless the two are equal), written with SetText
    // like a step.
    void SetValue(int value);

    QAbstractButton* UpButton() const;
    QAbstractButton* DownButton() const;

    // The clock of the automatic steps; not owned, it must outlive the field or be replaced first.
    // nullptr restores the built-in QTimer clock.
    void SetRepeatClock(RepeatClock* clock);
    RepeatClock* Clock() const;

    // The context menu: Copy and Select All only. Parented to the field; the caller deletes it.
    QMenu* CreateEditMenu();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class SpinButton;
    int Clamped(int value) const;
    // A press on an arrow button: the field takes the focus as if entered.
    void EnterFromButton();

    int minValue_;
    int maxValue_;
    int increment_;
    SpinButton* up_;
    SpinButton* down_;
    TimerRepeatClock timerClock_;
    RepeatClock* clock_;
    // The focus came with a mouse press that has not reached the text area: a press on an arrow
    // button, which must select the whole text like any other entry.
    bool mouseFocusPending_ = false;
};
