#include "controls/boxes/destroyed_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <utility>
#include <xcb/xcb.h>

#include "controls/boxes/main_window.h"
#include "controls/x11_connection.h"

namespace {

// Every id that a stand-in took over. Qt gives each new native window a new id, so the set only
// grows by one for each window another client destroyed.
QSet<std::uint32_t>& StandInIds() {
    static QSet<std::uint32_t> ids;
    return ids;
}

QWidget* TopLevelWithWindow(std::uint32_t id) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->internalWinId() && static_cast<std::uint32_t>(widget->internalWinId()) == id)
            return widget;
    }
    return nullptr;
}

void CloseDestroyed(const QPointer<QWidget>& window) {
    if (window && window->isVisible()) {
        if (QWindow* handle = window->windowHandle()) {
            QCloseEvent close;
            QCoreApplication::sendEvent(handle, &close);
        }
    }
    // A form shown modally is hidden only when its modal loop has ended; it renews its window
    // then itself.
    RenewDestroyedWindow(window);
}

// An unmapped window of the root's depth and visual, which Qt's windows of the program have (none
// of them asks for an alpha channel), so drawing into it with Qt's graphics contexts matches.
// Override-redirect keeps any window manager away from it. The user-time window's stand-in lies
// inside it, as Qt made the original.
void CreateStandIn(xcb_connection_t* connection, xcb_window_t root, std::uint32_t id,
                   std::uint32_t userTime) {
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    if (userTime)
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, userTime, id, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection);
}

std::uint32_t ReadWindowProperty(xcb_connection_t* connection, std::uint32_t window,
                                 std::uint32_t atom) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!reply)
        return 0;
    std::uint32_t value = 0;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

} // namespace

DestroyedWindowFilter::DestroyedWindowFilter(StandIn standIn, std::uint32_t userTimeAtom,
                                             UserTimeWindow userTime)
    : standIn_(std::move(standIn)), userTimeAtom_(userTimeAtom), userTime_(std::move(userTime)) {}

bool DestroyedWindowFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                              qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == 0) {
        const auto* error = static_cast<const xcb_generic_error_t*>(message);
        return (error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE) &&
               StandInIds().contains(error->resource_id);
    }
    // What another client sends with SendEvent (the top bit set) proves nothing.
    if (event->response_type & 0x80)
        return false;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
        if (userTimeAtom_ && changed->atom == userTimeAtom_ &&
            TopLevelWithWindow(changed->window)) {
            const std::uint32_t userTime = changed->state == XCB_PROPERTY_NEW_VALUE && userTime_
                                               ? userTime_(changed->window)
                                               : 0;
            if (userTime)
                userTimeWindows_.insert(changed->window, userTime);
            else
                userTimeWindows_.remove(changed->window);
        }
        return false;
    }
    if (type != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    const std::uint32_t id = destroyed->window;
    // Whoever destroyed it, its user-time window went with it.
    const std::uint32_t userTime = userTimeWindows_.take(id);
    QWidget* const window = TopLevelWithWindow(id);
    if (!window || window == MainWindow() || StandInIds().contains(id))
        return false;
    if (standIn_)
        standIn_(id, userTime);
    StandInIds().insert(id);
    if (userTime)
        StandInIds().insert(userTime);
    // Outside the platform's event handling: the close may run a good deal of widget code.
    const QPointer<QWidget> target(window);
    const auto close = [target] { CloseDestroyed(target); };
    QMetaObject::invokeMethod(window, close, Qt::QueuedConnection);
    return false;
}

void DestroyedWindowFilter::Install() {
    // Lives as long as the process: it must not go away while Qt may still call it.
    static DestroyedWindowFilter* installed = nullptr;
    xcb_connection_t* const connection = installed ? nullptr : X11Connection();
    if (!connection)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t userTimeAtom = InternX11Atom(connection, "_NET_WM_USER_TIME_WINDOW");
    installed = new DestroyedWindowFilter(
        [connection, root](std::uint32_t id, std::uint32_t userTime) {
            CreateStandIn(connection, root, id, userTime);
        },
        userTimeAtom,
        [connection, userTimeAtom](std::uint32_t window) {
            return ReadWindowProperty(connection, window, userTimeAtom);
        });
    QCoreApplication::instance()->installNativeEventFilter(installed);
}

bool RenewDestroyedWindow(QWidget* window) {
    if (!window || window->isVisible() || !window->internalWinId() ||
        !StandInIds().contains(static_cast<std::uint32_t>(window->internalWinId())))
        return false;
    QWindow* const handle = window->windowHandle();
    if (!handle)
        return false;
    handle->destroy();
    return true;
}
