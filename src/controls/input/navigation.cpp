/*
 * Moves the keyboard focus and presses buttons by letter. HandleDialogKey sorts a key: arrows go
 * to MoveFocusAmongSiblings, which reads the window's cycle through TabCycleOf and resolves each
 * stop with FocusTargetOf, while printable characters go to PressAccelerator. MoveFocusInCycle
 * walks a cycle that its caller supplies. The only stored state is the cycle that SetTabCycle
 * keeps in a child object of the window.
 */
#include "controls/input/navigation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

// The cycle a window was given, kept as a child of the window so that it goes with it.
class HandedTabCycle : public QObject {
public:
    explicit HandedTabCycle(QWidget* window) : QObject(window) {
        setObjectName(QLatin1String(kName));
    }

    // Found by its name: the class has no meta-object of its own (qobject_cast cannot tell it),
    // and only this file names a child so.
    static HandedTabCycle* Of(const QWidget* window) {
        return static_cast<HandedTabCycle*>(
            window->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }

    static constexpr char kName[] = "HandedTabCycle";

    // Guarded pointers, because a control may be destroyed while the window still holds its cycle;
    // its entry then reads as null.
    QList<QPointer<QWidget>> controls;
};

} // namespace

void SetTabCycle(QWidget* window, const QList<QWidget*>& cycle) {
    HandedTabCycle* handed = HandedTabCycle::Of(window);
    if (!handed)
        handed = new HandedTabCycle(window);
    // The holder object is reused, so a window has at most one and the lookup by name stays
    // unambiguous.
    handed->controls.clear();
    for (QWidget* control : cycle)
        handed->controls.append(control);
}

QList<QWidget*> TabCycleOf(QWidget* window) {
    if (const HandedTabCycle* handed = HandedTabCycle::Of(window)) {
        QList<QWidget*> cycle;
        for (const QPointer<QWidget>& control : handed->controls)
            if (control)
                cycle.append(control);
        // A cycle that was handed over empty, or whose controls are all gone, falls through to
        // Qt's focus chain.
        if (!cycle.isEmpty())
            return cycle;
    }
    QList<QWidget*> chain;
    // The focus chain is a ring, so the walk ends on coming back to the window, which is itself
    // left out.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        chain.append(w);
    return chain;
}

bool MoveFocusInCycle(const QList<QWidget*>& cycle, bool next) {
    const qsizetype count = cycle.size();
    qsizetype at = cycle.indexOf(QApplication::focusWidget());
    // Starts one place before the wanted end: with 4 controls, next starts at 3 and step 1 gives
    // (3 + 1) % 4 = 0, the first; backwards starts at 0 and gives (0 + 3) % 4 = 3, the last.
    if (at < 0)
        at = next ? count - 1 : 0;
    for (qsizetype step = 1; step <= count; ++step) {
        // Going back adds count - step instead of subtracting, which keeps the index from turning
        // negative. The last step, step == count, comes back to the starting control itself.
        QWidget* candidate = cycle.at((at + (next ? step : count - step)) % count);
        if (IsTabStop(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool IsTabStop(const QWidget* control) {
    return control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus);
}

QWidget* FocusTargetOf(QWidget* control, const QList<QWidget*>& cycle) {
    if (!control->isVisible() || !control->isEnabled())
        return nullptr;
    // Asked before the focus policy, so a group's own choice is final: a null item means no
    // target, and its children are not searched.
    if (const auto* group = dynamic_cast<const FocusGroup*>(control))
        return group->FocusItem();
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
        // Climbs until the parent matches; an entry that lies outside parent ends as nullptr and
        // is skipped.
        while (child && child->parentWidget() != parent)
            child = child->parentWidget();
        // Several entries inside one container yield the same child; it is kept once, at the place
        // of its first entry.
        if (child && !siblings.contains(child))
            siblings.append(child);
    }
    const qsizetype count = siblings.size();
    const qsizetype at = siblings.indexOf(from);
    if (at < 0)
        return false;
    // Stops short of count, so from is never its own target and a lone control reports false.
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
    // A caption without '&', or with its first '&' as the last character, has no accelerator.
    if (amp < 0 || amp + 1 >= caption.size())
        return {};
    return caption.at(amp + 1);
}

bool PressAccelerator(QWidget* window, QChar key) {
    const QString wanted(key);
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const auto* target = dynamic_cast<const AcceleratorTarget*>(control);
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (!target || !button || !control->isVisible() || !control->isEnabled())
            continue;
        const QChar accelerator = AcceleratorOf(button->text());
        if (!accelerator.isNull() &&
            QString(accelerator).compare(wanted, Qt::CaseInsensitive) == 0) {
            // The press may run a handler that destroys controls, so the raw pointers in the list
            // are not touched afterwards.
            target->PressByAccelerator();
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
        // The result is ignored on purpose: the arrow counts as used even when no sibling can take
        // the focus.
        MoveFocusAmongSiblings(control, forward);
        event->accept();
        return true;
    default:
        break;
    }
    const QString text = event->text();
    // Shift is allowed, since the comparison ignores case. Space is excluded, which leaves it to
    // the control's own handling.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace() &&
        PressAccelerator(control->window(), text.at(0))) {
        event->accept();
        return true;
    }
    return false;
}
