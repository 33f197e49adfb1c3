#pragma once
// The platform plugin on a Wayland session. Qt tries its wayland plugin first whenever the
// session is a Wayland one and prints a warning when that plugin is not installed, before it
// falls back to XWayland through xcb. The program makes the same choice quietly: on a Wayland
// session (WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland) without QT_QPA_PLATFORM it asks for
// "wayland;xcb" where Qt's wayland plugin is installed and for "xcb" where it is not, through
// Qt's -platform argument, so the environment (and the message of a start that fails, which
// names QT_QPA_PLATFORM only when the user set it) stays as the user made it. A
// QT_QPA_PLATFORM the user set, and every X11 session, are left as they are.
//
// The plugins the program will not run with, whoever asked for them: a platform plugin that
// serves the program to the network (ListeningPlatform) and a generic plugin that takes input
// from it (ListeningInputPlugin), both refused before Qt loads them, and a platform plugin that
// can show no widgets (ShowsNoWidgets, a failed start once Qt has started it).

#include <QByteArray>
#include <QString>
#include <vector>

// The platform list asked for under the current environment, given the folder Qt loads its
// platform plugins from; empty when Qt is left to its own choice.
QByteArray PlatformPluginChoice(const QString& platformsFolder);

// The platform plugins that serve the program to the network, which the program refuses: Qt's
// vnc plugin listens on every interface with no password (no other plugin Debian ships opens a
// listening socket). The first of them named where Qt reads its platform list from: the value
// qtPlatform of QT_QPA_PLATFORM (nullptr when unset) and the value of every "-platform" or
// "--platform" argument of argv (argv[0] is the program). Each is read as Qt reads it: entries
// separated by ';', each the plugin's key with ':'-separated options after it, empty parts
// skipped, the key matched without regard to case. Every place counts, also one a later setting
// would override. The key is given as Qt names it (lower case); empty when none is named.
QString ListeningPlatform(const char* qtPlatform, int argc, const char* const* argv);

// The generic plugins that take input from the network, which the program refuses: Qt's
// tuiotouch plugin reads touch events from anyone on a UDP port (3333 unless its options say
// otherwise) of every interface; no other generic plugin Debian ships opens a socket. The first
// of them named where Qt reads its generic plugins from: the value qtGenericPlugins of
// QT_QPA_GENERIC_PLUGINS (nullptr when unset), entries separated by ',', and the value of every
// "-plugin" or "--plugin" argument of argv (argv[0] is the program). Each entry is read as Qt
// reads it: the plugin's key before the first ':', its options after it, the key matched without
// regard to case. The key is given as Qt names it (lower case); empty when none is named.
QString ListeningInputPlugin(const char* qtGenericPlugins, int argc, const char* const* argv);

// The platform list the user asked for with the last "-platform" or "--platform" argument of
// argv (argv[0] is the program), which Qt takes before QT_QPA_PLATFORM; empty when none.
QByteArray PlatformArgument(int argc, const char* const* argv);

// Whether the platform plugin Qt started (its key, as QGuiApplication::platformName gives it)
// can show no window of widgets: vkkhrdisplay draws Vulkan surfaces only and says so when the
// main window is made, then runs on with nothing shown while it reads the console's keyboard.
// The program counts such a start as failed.
bool ShowsNoWidgets(const QString& platformName);

// The command line for the application object: the program's own, with "-platform CHOICE"
// after the program's name when PlatformPluginChoice made one for Qt's plugin folder. It must
// outlive the application object, which keeps the count and the values.
class PlatformArguments {
public:
    PlatformArguments(int argc, char** argv);
    PlatformArguments(const PlatformArguments&) = delete;
    PlatformArguments& operator=(const PlatformArguments&) = delete;

    int& Count() { return count_; }
    char** Values() { return values_.data(); }

private:
    QByteArray option_ = QByteArrayLiteral("-platform");
    QByteArray choice_;
    std::vector<char*> values_;
    int count_ = 0;
};
