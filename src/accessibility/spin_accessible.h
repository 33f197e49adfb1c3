#pragma once

#include "accessibility/edit_accessible.h"

class TSpinEdit;

// What assistive technology sees of a TSpinEdit: a spin button with the value interface
// (current value, MinValue, MaxValue, Increment as the smallest step) beside the text
// interface of the shown text; its arrow buttons stay children under their own names.
// It offers no editable-text interface, as the field takes no typed text.
// A value set through the value interface, and the increase/decrease actions, take the road of a
// step: the value is clamped to MinValue..MaxValue and written with SetText, which notifies once
// when the text really changes. The write runs from the event loop right after the request and
// is dropped when the field is disabled or blocked by a modal window by then.
class SpinEditAccessible : public EditAccessible, public QAccessibleValueInterface {
public:
    explicit SpinEditAccessible(TSpinEdit* edit);

    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleValueInterface
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

protected:
    bool AcceptsTypedText() const override;

private:
    TSpinEdit* SpinEdit() const;
};
