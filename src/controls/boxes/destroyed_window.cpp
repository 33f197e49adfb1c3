#include "controls/boxes/destroyed_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <xcb/xcb.h>

#include "controls/boxes/main_window.h"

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
// Override-redirect keeps any window manager away from it.
void CreateStandIn(xcb_connection_t* connection, xcb_window_t root, std::uint32_t id) {
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    xcb_flush(connection);
}

} // namespace

DestroyedWindowFilter::DestroyedWindowFilter(StandIn standIn) : standIn_(std::move(standIn)) {}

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
    if (type != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    const std::uint32_t id = destroyed->window;
    QWidget* const window = TopLevelWithWindow(id);
    if (!window || window == MainWindow() || StandInIds().contains(id))
        return false;
    if (standIn_)
        standIn_(id);
    StandInIds().insert(id);
    // Outside the platform's event handling: the close may run a good deal of widget code.
    const QPointer<QWidget> target(window);
    QMetaObject::invokeMethod(
        window, [target] { CloseDestroyed(target); }, Qt::QueuedConnection);
    return false;
}

void DestroyedWindowFilter::Install() {
    // Lives as long as the process: it must not go away while Qt may still call it.
    static DestroyedWindowFilter* installed = nullptr;
    if (installed || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    installed = new DestroyedWindowFilter(
        [connection, root](std::uint32_t id) { CreateStandIn(connection, root, id); });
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
