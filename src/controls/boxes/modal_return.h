#pragma once

#include <QPointer>
#include <QWidget>

// The window that was active before a modal box or dialog opened, given back the activation and
// its focus widget (with the edit's selection untouched) once the box has closed.
//
// Qt activates windows asynchronously: right after one box has closed, the window it gave back
// may not be active yet when the next box opens (a recalculation can show two messages in a
// row). The window given back most recently then counts as the active one, so every box in a
// row returns to the same form.
class ModalReturn {
public:
    ModalReturn();
    ModalReturn(const ModalReturn&) = delete;
    ModalReturn& operator=(const ModalReturn&) = delete;

    QWidget* Window() const { return window_; }
    // Requests the activation of the noted window and gives its focus widget the focus back.
    void Restore();

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

// Keeps the activation with the open modal box or dialog. When the window system activates a
// window that the modal one blocks (a click on it, the compositor's window switcher), the modal
// window asks for the activation back at once. X11 window managers keep a transient modal
// window above and active themselves; a Wayland compositor knows nothing of Qt's modality, so
// without this the blocked window would show as active and swallow the keys typed into it.
// Called once, after the application object exists.
void KeepActivationWithModal();
