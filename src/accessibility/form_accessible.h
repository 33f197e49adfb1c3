#pragma once

#include <QAccessibleWidget>

class TForm;

// What assistive technology sees of a TForm. Qt would report a plain QWidget window as a filler;
// a screen reader expects a frame for the main form and a dialog for a form opened from it,
// named by the window's caption. While a form is shown modally it reports the modal state.
//
// A window's name is its caption as the program set it (unless an accessible name was given),
// also before the window is first shown and after it was hidden: Qt 6.4 and 6.8 name a window
// by its caption, Qt 6.11 by the title its platform window carries, which is empty while there
// is no platform window and on some platforms has the application's name added.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm* form);

    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    TForm* Form() const;
};

// What assistive technology sees of a dialog window of Qt (QDialog and QMessageBox, the boxes of
// this program): a dialog whose description is its message (the text of its labels that name no
// field), named by its caption as a form is, a message box as an alert named by its caption
// (by its text when it has none) whose value and description are its text, both reporting
// the modal state while they are shown modally. Their labels and buttons stay
// children as Qt exposes them (a default button reports itself as the default).
class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* dialog, QAccessible::Role role);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
};
