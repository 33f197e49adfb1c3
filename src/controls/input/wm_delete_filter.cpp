/*
 * Recognises one X11 message, the close request for the main form while another window is modal,
 * and runs the close action in Qt's place. Install creates the filter and registers it with the
 * application, which must already exist; nativeEventFilter then checks each native event from the
 * cheapest test to the most specific.
 */
#include "controls/input/wm_delete_filter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <utility>

#include "controls/x11_connection.h"

WmDeleteFilter::WmDeleteFilter(std::uint32_t wmProtocols, std::uint32_t wmDeleteWindow,
                               MainWindow mainWindow, CloseAction close)
    : wmProtocols_(wmProtocols), wmDeleteWindow_(wmDeleteWindow),
      mainWindow_(std::move(mainWindow)), close_(std::move(close)) {}

bool WmDeleteFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as a window manager's are, so it is masked
    // off before the comparison.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != wmProtocols_ ||
        client->data.data32[0] != wmDeleteWindow_)
        return false;
    QWidget* const mainForm = mainWindow_ ? mainWindow_() : nullptr;
    // internalWinId only reads the id, whereas winId would create a native window as a side
    // effect.
    if (!mainForm || !mainForm->internalWinId() || client->window != mainForm->internalWinId())
        return false;
    QWidget* const modal = QApplication::activeModalWidget();
    if (!modal || modal == mainForm)
        return false; // not blocked: Qt delivers the close event itself
    if (close_)
        close_();
    // True ends the processing of the message, so Qt does not see this request as well.
    return true;
}

void WmDeleteFilter::Install(MainWindow mainWindow, CloseAction close) {
    // Lives as long as the process: it must not go away while Qt may still call it.
    static WmDeleteFilter* installed = nullptr;
    // Without a connection installed stays null, so a later call may still succeed.
    xcb_connection_t* const connection = installed ? nullptr : X11Connection();
    if (!connection)
        return;
    installed = new WmDeleteFilter(InternX11Atom(connection, "WM_PROTOCOLS"),
                                   InternX11Atom(connection, "WM_DELETE_WINDOW"),
                                   std::move(mainWindow), std::move(close));
    QCoreApplication::instance()->installNativeEventFilter(installed);
}
