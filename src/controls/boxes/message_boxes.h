#pragma once
// The program's boxes: the message box and the message dialogs that are built like one (the
// invalid-value dialog). This is the one place that picks the screen a box opens on, centres the
// box there, shows it application-modal and, once it has closed, gives the activation and the
// focus back to the window that had them.
//
// A box is application-modal: no other window of the program takes keyboard or mouse input while
// it is open, though all of them go on repainting. Like every window of the program but the main
// form, it is transient for the main form's window (KeepWithMainWindow,
// controls/boxes/main_window.h), so a taskbar lists no entry of its own for it. It opens with its
// whole frame centred on the available area of its screen, and is never placed relative to another
// window. After it closes, the window that was active is activated again and its focus widget gets
// the focus back with Qt::ActiveWindowFocusReason, which leaves an edit's selection as it was
// (ModalReturn).

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "controls/boxes/modal_result.h"

class QCloseEvent;
class QKeyEvent;
class QScreen;
class QShowEvent;

// The screen the next box opens on: that of the active window (or of the window the last box gave
// the activation back to, while that one is not active yet), else the primary screen.
QScreen* BoxScreen();

// Shows the box that make builds for the screen it is given (BoxScreen()), application-modal, and
// waits until it closes. Then destroys it, gives the activation and focus back, and returns the
// box's result.
int ShowModalBox(const std::function<std::unique_ptr<QDialog>(QScreen* screen)>& make);

// The message box of the program, with one OK button as the default; returns when it is closed.
// The text is plain text, never rich text, laid out left to right. The box is reachable through
// accessibility: its caption is its accessible name, the text and the button are its children.
void MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon);

// The frame of a message dialog: a fixed-size dialog with a title bar and a close box but no
// minimise or maximise box, in the desktop's message font (the application font where the platform
// names none), centred on its screen when it opens. Esc does nothing, since a message dialog has no
// cancel button; the close box and Alt+F4 (also where no window manager translates it) close it
// with mrCancel. A dialog below it adds its controls and ends with done(result).
class MessageDialog : public QDialog {
    Q_OBJECT

public:
    explicit MessageDialog(QScreen* screen);

    // The screen the dialog opens on.
    QScreen* Screen() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QScreen> screen_;
};
