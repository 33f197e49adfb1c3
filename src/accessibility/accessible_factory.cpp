#include "accessibility/accessible_factory.h"

#include "accessibility/edit_accessible.h"
#include "accessibility/form_accessible.h"
#include "accessibility/spin_accessible.h"
#include "controls/tform.h"
#include "controls/tspinedit.h"

namespace {

// Asked with each class name of an object's class hierarchy, most derived first, before Qt's
// own interfaces; so a TSpinEdit is matched as TSpinEdit before it could be taken as a TEdit.
QAccessibleInterface* ControlAccessible(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TSpinEdit"))
        return new SpinEditAccessible(static_cast<TSpinEdit*>(object));
    if (className == QLatin1String("TEdit"))
        return new EditAccessible(static_cast<TEdit*>(object));
    if (className == QLatin1String("TForm"))
        return new FormAccessible(static_cast<TForm*>(object));
    if (className == QLatin1String("QMessageBox"))
        return new DialogAccessible(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    if (className == QLatin1String("QDialog"))
        return new DialogAccessible(static_cast<QWidget*>(object), QAccessible::Dialog);
    return nullptr;
}

} // namespace

void InstallControlAccessibility() {
    static const bool installed = (QAccessible::installFactory(ControlAccessible), true);
    Q_UNUSED(installed);
}
