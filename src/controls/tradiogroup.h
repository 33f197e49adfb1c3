#pragma once

#include <QGroupBox>
#include <QList>

#include "controls/dispatch.h"
#include "controls/input/navigation.h"

class QAbstractButton;
class QRadioButton;

// A titled group holding one radio item per line of items; item i lies at (8, 14 + 23 i), as wide
// as the group less 10 pixels and 23 high. Exactly the item ItemIndex() names is checked.
// - The group is no tab stop; only the selected item is, so Tab into the group lands on it.
// - Mouse: pressing the left button on an item gives that item the focus without selecting it;
//   releasing over it selects it. Clicking the selected item, the frame or the caption fires
//   nothing; a double click adds nothing to the single click.
// - Keyboard: on an item, Right and Down move the focus to the next item, Left and Up to the
//   previous one, wrapping around; an unselected item that gets the focus this way is selected at
//   once. Plain-letter accelerators go to the form's buttons (controls/input/navigation.h).
// - Selecting another item unchecks the previous one, sets ItemIndex, then runs OnClick inside
//   Dispatch; a failing handler leaves the new selection in place.
// The initial itemIndex of the constructor fires nothing.
class TRadioGroup : public QGroupBox, public FocusGroup {
    Q_OBJECT
public:
    TRadioGroup(QWidget* parent, const QString& name, const QRect& geometry, const QString& caption,
                const QStringList& items, int itemIndex);

    // The selected item's index from 0, or -1 when none is selected.
    int ItemIndex() const;
    // The item with that index, or nullptr outside 0..count-1.
    QAbstractButton* Item(int index) const;
    int Count() const;

    TNotifyEvent OnClick;

    // Where the focus sent to the group goes: the selected item when it is visible and enabled,
    // else the first item that is, else nullptr.
    QWidget* FocusItem() const override;

private:
    friend class RadioItem;
    // The user selected the item (mouse release, Space, an arrow key).
    void UserSelected(int index);
    // An arrow key on the item at index.
    void MoveFocusFrom(int index, bool forward);
    void Check(int index);

    QList<QRadioButton*> items_;
    int itemIndex_ = -1;
};
