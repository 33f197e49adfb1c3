#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

// Qt drops a close request that the window manager sends to a window blocked by a modal window.
// The main form must still end the application then (the modal loop ends as cancelled and the
// main loop ends), so this filter takes the X11 close request (a WM_PROTOCOLS client message
// carrying WM_DELETE_WINDOW) addressed to the main form's window while a modal window blocks it,
// and hands it to the main form's close operation. Every other event goes on to Qt.
class WmDeleteFilter : public QAbstractNativeEventFilter {
public:
    // The atoms of the display, as interned by the X server.
    WmDeleteFilter(std::uint32_t wmProtocols, std::uint32_t wmDeleteWindow);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // On the xcb platform: interns the atoms and installs one filter for the application's
    // lifetime. Elsewhere (offscreen, Wayland) nothing.
    static void InstallForMainForm();

private:
    std::uint32_t wmProtocols_;
    std::uint32_t wmDeleteWindow_;
};
