#pragma once
// Start-up without a display. Qt ends the process with abort(), and so with a core dump, when it
// can start no platform plugin, after several lines of its own on standard error. While the
// application object is made, a PlatformStartGuard holds Qt's messages back. Should Qt give up,
// the program prints one line that says which display it could not reach and ends with exit code
// 1, like every other start-up failure. Once the application object exists, Release passes the
// held messages on as Qt would have printed them.

#include <QString>
#include <QtMessageHandler>

class PlatformStartGuard {
public:
    // title: the program's name at the start of the line.
    explicit PlatformStartGuard(const QString& title);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

    // The application object exists: Qt's own handling of messages again, with the held ones.
    void Release();

private:
    QtMessageHandler previous_;
    bool released_ = false;
};

// The line for a failed start, from the settings that choose the display: QT_QPA_PLATFORM,
// DISPLAY and WAYLAND_DISPLAY (nullptr when unset). Control characters in them show as "?", so
// the line stays one line and sends no terminal controls.
QString FehlendeAnzeigeText(const QString& title, const char* platform, const char* display,
                            const char* wayland);
