#include "controls/boxes/modal_return.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <xcb/xcb.h>

#include "controls/x11_connection.h"

namespace {
QPointer<QWidget> g_givenBack;

// Under X11 the activation of the window given back is also asked of the window manager as EWMH
// has it: a _NET_ACTIVE_WINDOW message from an application (source 1) to the root window. Qt
// 6.4's own request for it was seen not to go out after a box closed (under the XWayland of sway
// and of weston), and a window manager that does not move the focus back on its own when a
// transient window closes then leaves the keyboard with the closed box.
void RequestActivationOnX11(QWindow* window) {
    xcb_connection_t* const connection = X11Connection();
    if (!connection)
        return;
    const std::uint32_t activeWindow = InternX11Atom(connection, "_NET_ACTIVE_WINDOW");
    if (activeWindow == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = activeWindow;
    event.data.data32[0] = 1; // from an application
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}
} // namespace

ModalReturn::ModalReturn() : window_(QApplication::activeWindow()) {
    if (!window_ && g_givenBack && g_givenBack->isVisible())
        window_ = g_givenBack.data();
    if (window_)
        focus_ = window_->focusWidget();
}

void ModalReturn::Restore() {
    g_givenBack = window_;
    if (!window_ || !window_->isVisible())
        return;
    // QWidget::activateWindow() does nothing for a window that Qt counts as active already (one
    // that a transient window of it had), so the request goes to the window itself.
    if (QWindow* handle = window_->windowHandle()) {
        handle->requestActivate();
        RequestActivationOnX11(handle);
    }
    if (focus_ && focus_->window() == window_ && window_->focusWidget() != focus_)
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

namespace {
// Whether `window` is the modal window or stands on it (a transient of it, such as a box it
// opened), so that Qt's modality lets it take input.
bool OnModal(const QWindow* window, const QWindow* modal) {
    for (const QWindow* step = window; step; step = step->transientParent()) {
        if (step == modal)
            return true;
    }
    return false;
}
} // namespace

void KeepActivationWithModal() {
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* focused) {
        QWindow* modal = QGuiApplication::modalWindow();
        if (focused && modal && modal->isVisible() && !OnModal(focused, modal))
            modal->requestActivate();
    });
}
