/*
 * Keeps a set of radio items in step with one index, itemIndex_. The mouse and Space reach
 * UserSelected through an item's clicked signal; an arrow key goes to MoveFocusFrom, which moves
 * the focus and then calls UserSelected as well. Check writes the index, the checked states and
 * the items' focus policies together. The constructor calls Check directly, so OnClick stays out
 * of it.
 */
#include "controls/tradiogroup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>

#include "controls/input/mouse_capture.h"

// One option button of a TRadioGroup. The group decides what is checked: Qt's own toggling on
// click and its geometric, non-wrapping arrow-key handling stay out.
class RadioItem : public QRadioButton {
public:
    RadioItem(TRadioGroup* group, int index, const QString& caption)
        : QRadioButton(caption, group), group_(group), index_(index) {
        setAutoExclusive(true); // also what makes accessibility report a radio button
        connect(this, &QAbstractButton::clicked, this, [this] { group_->UserSelected(index_); });
    }

protected:
    // A click calls this before it emits clicked, so the empty body leaves the old item checked
    // until UserSelected runs Check.
    void nextCheckState() override {}

    // Qt's radio button reacts only on its indicator and label; here the blank space beside a
    // short caption counts as well.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void keyPressEvent(QKeyEvent* event) override {
        const bool alt = event->modifiers() & Qt::AltModifier;
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (alt) {
                event->ignore();
            } else {
                event->accept();
                const bool forward = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
                group_->MoveFocusFrom(index_, forward);
            }
            return;
        default:
            break;
        }
        if (HandleDialogKey(this, event))
            return;
        QRadioButton::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            NoteMouseCapture(this);
        QRadioButton::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // The capture ends before the base call, because that call can emit clicked and so run
        // OnClick.
        if (event->button() == Qt::LeftButton)
            EndMouseCapture(this);
        QRadioButton::mouseReleaseEvent(event);
    }

private:
    TRadioGroup* group_;
    int index_;
};

TRadioGroup::TRadioGroup(QWidget* parent, const QString& name, const QRect& geometry,
                         const QString& caption, const QStringList& items, int itemIndex)
    : QGroupBox(caption, parent) {
    setObjectName(name);
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new RadioItem(this, i, items.at(i));
        item->setGeometry(8, 14 + 23 * i, geometry.width() - 10, 23);
        items_.append(item);
    }
    Check(itemIndex >= 0 && itemIndex < items_.size() ? itemIndex : -1);
}

int TRadioGroup::ItemIndex() const {
    return itemIndex_;
}

QAbstractButton* TRadioGroup::Item(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

int TRadioGroup::Count() const {
    return int(items_.size());
}

void TRadioGroup::Check(int index) {
    for (int i = 0; i < items_.size(); ++i) {
        if (i != index)
            items_.at(i)->setChecked(false);
    }
    // Set before setChecked(true), which emits toggled at once: a slot that reads ItemIndex() then
    // gets the new index.
    itemIndex_ = index;
    for (int i = 0; i < items_.size(); ++i) {
        if (i == index)
            items_.at(i)->setChecked(true);
        // Only the selected item is a tab stop; the others still take the focus on a click.
        items_.at(i)->setFocusPolicy(i == index ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TRadioGroup::UserSelected(int index) {
    if (index == itemIndex_)
        return;
    Check(index);
    Dispatch(OnClick, this);
}

void TRadioGroup::MoveFocusFrom(int index, bool forward) {
    const int count = int(items_.size());
    for (int step = 1; step < count; ++step) {
        // Adding count - step, rather than subtracting step, keeps the sum from going negative:
        // with 3 items, going back from 0 tries (0 + 2) % 3 = 2, then 1. The starting item is
        // never tried, so without another usable item nothing happens.
        const int next = (index + (forward ? step : count - step)) % count;
        QRadioButton* item = items_.at(next);
        if (!item->isVisible() || !item->isEnabled())
            continue;
        // The focus moves first, so OnClick finds it on the new item.
        item->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        UserSelected(next);
        return;
    }
}

QWidget* TRadioGroup::FocusItem() const {
    if (QAbstractButton* selected = Item(ItemIndex());
        selected && selected->isVisible() && selected->isEnabled())
        return selected;
    // Item() gives nullptr past the last index, which ends the loop.
    for (int i = 0; QAbstractButton* item = Item(i); ++i)
        if (item->isVisible() && item->isEnabled())
            return item;
    return nullptr;
}
