#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>

class QWidget;

// Qt drops a close request that the window manager sends to a window blocked by a modal window.
// The main form must still end the application then (the modal loop ends as cancelled and the
// main loop ends), so this filter takes the X11 close request (a WM_PROTOCOLS client message
// carrying WM_DELETE_WINDOW) addressed to the main form's window while a modal window blocks it,
// and hands it to the main form's close operation. Every other event goes on to Qt.
class WmDeleteFilter : public QAbstractNativeEventFilter {
public:
    // The main form's window at the moment (nullptr while there is none) ...
    using MainWindow = std::function<QWidget*()>;
    // ... and its close operation, both given by the form class.
    using CloseAction = std::function<void()>;

    // wmProtocols, wmDeleteWindow: the atoms of the display, as interned by the X server.
    WmDeleteFilter(std::uint32_t wmProtocols, std::uint32_t wmDeleteWindow, MainWindow mainWindow,
                   CloseAction close);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // On the xcb platform: interns the atoms and installs one filter for the application's
    // lifetime (the first call's; later calls do nothing). Elsewhere (offscreen, Wayland)
    // nothing.
    static void Install(MainWindow mainWindow, CloseAction close);

private:
    std::uint32_t wmProtocols_;
    std::uint32_t wmDeleteWindow_;
    MainWindow mainWindow_;
    CloseAction close_;
};
