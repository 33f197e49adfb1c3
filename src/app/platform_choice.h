#pragma once
// The platform plugin on a Wayland session. Qt tries its wayland plugin first whenever the
// session is a Wayland one and prints a warning when that plugin is not installed, before it
// falls back to XWayland through xcb. The program makes the same choice quietly: on a Wayland
// session (WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland) without QT_QPA_PLATFORM it sets
// QT_QPA_PLATFORM to "wayland;xcb" where Qt's wayland plugin is installed and to "xcb" where it
// is not. A QT_QPA_PLATFORM the user set, and every X11 session, are left as they are.

#include <QByteArray>
#include <QString>

// What QT_QPA_PLATFORM becomes under the current environment, given the folder Qt loads its
// platform plugins from; empty when it is left alone.
QByteArray PlatformPluginChoice(const QString& platformsFolder);

// Sets QT_QPA_PLATFORM as PlatformPluginChoice says, for Qt's own plugin folder. Called before
// the application object is made.
void ChoosePlatformPlugin();
