#include "controls/input/navigation.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

#include "controls/tbutton.h"
#include "controls/tform.h"
#include "controls/tradiogroup.h"

QList<QWidget*> TabCycleOf(QWidget* window) {
    if (const auto* form = qobject_cast<const TForm*>(window)) {
        const QList<QWidget*> cycle = form->TabCycle();
        if (!cycle.isEmpty())
            return cycle;
    }
    QList<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        chain.append(w);
    return chain;
}

bool IsTabStop(const QWidget* control) {
    return control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus);
}

QWidget* FocusTargetOf(QWidget* control, const QList<QWidget*>& cycle) {
    if (!control->isVisible() || !control->isEnabled())
        return nullptr;
    if (auto* group = qobject_cast<TRadioGroup*>(control)) {
        if (QAbstractButton* selected = group->Item(group->ItemIndex());
            selected && selected->isVisible() && selected->isEnabled())
            return selected;
        for (int i = 0; QAbstractButton* item = group->Item(i); ++i)
            if (item->isVisible() && item->isEnabled())
                return item;
        return nullptr;
    }
    if (control->focusPolicy() != Qt::NoFocus)
        return control;
    for (QWidget* candidate : cycle)
        if (control->isAncestorOf(candidate) && IsTabStop(candidate))
            return candidate;
    return nullptr;
}

bool MoveFocusAmongSiblings(QWidget* from, bool forward) {
    QWidget* const parent = from->parentWidget();
    if (!parent)
        return false;
    const QList<QWidget*> cycle = TabCycleOf(from->window());
    // The parent's children in tab order: each entry of the cycle stands for its ancestor that is
    // a child of parent (an edit inside a group box stands for the group box).
    QList<QWidget*> siblings;
    for (QWidget* entry : cycle) {
        QWidget* child = entry;
        while (child && child->parentWidget() != parent)
            child = child->parentWidget();
        if (child && !siblings.contains(child))
            siblings.append(child);
    }
    const qsizetype count = siblings.size();
    const qsizetype at = siblings.indexOf(from);
    if (at < 0)
        return false;
    for (qsizetype step = 1; step < count; ++step) {
        const qsizetype index = (at + (forward ? step : count - step)) % count;
        if (QWidget* target = FocusTargetOf(siblings.at(index), cycle)) {
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

QChar AcceleratorOf(const QString& caption) {
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= caption.size())
        return {};
    return caption.at(amp + 1);
}

bool PressAccelerator(QWidget* window, QChar key) {
    const QString wanted(key);
    const QList<TButton*> buttons = window->findChildren<TButton*>();
    for (TButton* button : buttons) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        const QChar accelerator = AcceleratorOf(button->text());
        if (!accelerator.isNull() &&
            QString(accelerator).compare(wanted, Qt::CaseInsensitive) == 0) {
            button->Press();
            return true;
        }
    }
    return false;
}

bool HandleDialogKey(QWidget* control, QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    bool forward = true;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        forward = false;
        [[fallthrough]];
    case Qt::Key_Right:
    case Qt::Key_Down:
        // With Alt the key is not ours; Qt's own arrow handling (a move along the whole focus
        // chain) must not run either way.
        if (modifiers & Qt::AltModifier) {
            event->ignore();
            return true;
        }
        MoveFocusAmongSiblings(control, forward);
        event->accept();
        return true;
    default:
        break;
    }
    const QString text = event->text();
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace() &&
        PressAccelerator(control->window(), text.at(0))) {
        event->accept();
        return true;
    }
    return false;
}
