/*
 * Works out name, role, modal state and description from the window at each query, storing
 * nothing. Both classes share WindowName and leave other questions to QAccessibleWidget. A form is
 * asked for its own modal flag, while a Qt dialog is judged by its visibility and window modality.
 */
#include "accessibility/form_accessible.h"

#include <QLabel>
#include <QMessageBox>

#include "controls/tform.h"

namespace {

// The name of a window: the accessible name given to it, else its caption.
QString WindowName(const QWidget* window) {
    return window->accessibleName().isEmpty() ? window->windowTitle() : window->accessibleName();
}

} // namespace

FormAccessible::FormAccessible(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

TForm* FormAccessible::Form() const {
    return static_cast<TForm*>(widget());
}

QString FormAccessible::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? WindowName(Form()) : QAccessibleWidget::text(t);
}

QAccessible::Role FormAccessible::role() const {
    // Decided at each query, so the role handed to the base constructor does not settle the
    // answer.
    return Form() == TForm::MainForm() ? QAccessible::Window : QAccessible::Dialog;
}

QAccessible::State FormAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = Form()->IsShownModal();
    return state;
}

DialogAccessible::DialogAccessible(QWidget* dialog, QAccessible::Role role)
    : QAccessibleWidget(dialog, role) {}

QString DialogAccessible::text(QAccessible::Text t) const {
    // Message boxes are handled first, as their text is available directly without a search
    // through labels.
    if (auto* box = qobject_cast<QMessageBox*>(widget())) {
        switch (t) {
        case QAccessible::Name:
            return WindowName(box).isEmpty() ? box->text() : WindowName(box);
        case QAccessible::Value:
        case QAccessible::Description:
            return box->text();
        default:
            break;
        }
    } else if (t == QAccessible::Name) {
        return WindowName(widget());
    } else if (t == QAccessible::Description) {
        // A dialog's message is the text of its labels that name no field.
        QStringList message;
        // isVisibleTo tells whether a label would show once the dialog does, so the message is
        // also found before the dialog opens, and labels hidden on their own are left out.
        for (const QLabel* label : widget()->findChildren<QLabel*>())
            if (!label->buddy() && !label->text().isEmpty() && label->isVisibleTo(widget()))
                message << label->text();
        if (!message.isEmpty())
            return message.join(QLatin1Char(' '));
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State DialogAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // Window modality can be set on a hidden dialog, hence the visibility test.
    state.modal = widget()->isVisible() && widget()->windowModality() != Qt::NonModal;
    return state;
}
