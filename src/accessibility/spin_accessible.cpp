/*
 * Adds a numeric value and stepping to the text field's interface. Value, limits and step size are
 * read from the control at each query. Setting a value and both step actions pass through
 * QueueWrite, so the field's state is checked at the request and again from the event loop.
 */
#include "accessibility/spin_accessible.h"

#include <cmath>

#include "controls/tspinedit.h"

SpinEditAccessible::SpinEditAccessible(TSpinEdit* edit)
    : EditAccessible(edit, QAccessible::SpinBox) {}

TSpinEdit* SpinEditAccessible::SpinEdit() const {
    return static_cast<TSpinEdit*>(widget());
}

bool SpinEditAccessible::AcceptsTypedText() const {
    // The inherited replaceText therefore returns without writing; changes go through
    // setCurrentValue or the step actions.
    return false;
}

void* SpinEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return EditAccessible::interface_cast(type);
}

QVariant SpinEditAccessible::currentValue() const {
    return SpinEdit()->Value();
}

void SpinEditAccessible::setCurrentValue(const QVariant& value) {
    bool ok = false;
    const double requested = value.toDouble(&ok);
    // NaN converts successfully and would pass through the clamp, as all its comparisons are
    // false, so it is refused here.
    if (!ok || std::isnan(requested) || !Usable())
        return;
    // Clamped while still a double, so that no value is out of the int range when converted.
    const double low = SpinEdit()->MinValue();
    const double high = SpinEdit()->MaxValue();
    // With limits 1 and 50, a request for 7.5 gives 8, since lround rounds halves away from zero,
    // and 1e12 gives 50.
    const int target = static_cast<int>(std::lround(std::clamp(requested, low, high)));
    TSpinEdit* edit = SpinEdit();
    QueueWrite(edit, [edit, target] { edit->SetValue(target); });
}

QVariant SpinEditAccessible::maximumValue() const {
    return SpinEdit()->MaxValue();
}

QVariant SpinEditAccessible::minimumValue() const {
    return SpinEdit()->MinValue();
}

QVariant SpinEditAccessible::minimumStepSize() const {
    return SpinEdit()->Increment();
}

QStringList SpinEditAccessible::actionNames() const {
    QStringList names = EditAccessible::actionNames();
    if (Usable())
        names << increaseAction() << decreaseAction();
    return names;
}

void SpinEditAccessible::doAction(const QString& actionName) {
    TSpinEdit* edit = SpinEdit();
    // Usable is asked again because a client may act on a list of names it read earlier.
    if (actionName == increaseAction() && Usable())
        QueueWrite(edit, [edit] { edit->StepUp(); });
    else if (actionName == decreaseAction() && Usable())
        QueueWrite(edit, [edit] { edit->StepDown(); });
    else
        EditAccessible::doAction(actionName);
}

QStringList SpinEditAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == increaseAction())
        return {QStringLiteral("Up")};
    if (actionName == decreaseAction())
        return {QStringLiteral("Down")};
    return EditAccessible::keyBindingsForAction(actionName);
}
