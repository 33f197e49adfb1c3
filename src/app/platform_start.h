#pragma once
// Start-up without a working window system. Qt ends the process with abort(), and so with a core
// dump, when it can start no platform plugin, after several lines of its own on standard error,
// and so it does when the plugin started but gives up later, when the first window is made
// (linuxfb without a framebuffer: "Cannot create window: no screens available"); the X library
// writes a server's refusal there too, raw and without a line break. From before the application
// object is made until the main window is shown, a PlatformStartGuard holds Qt's messages back
// and keeps what is written to standard error. Should Qt give up in that time, or the program
// find that the start failed although Qt went on (Fail), the program prints one line that names
// the settings that chose the display (PlatformArgumentText for the user's -platform, otherwise
// NoDisplayText) and gives the reasons reported (what standard error received, then Qt's
// warnings, each as Qt would have printed it, then Qt's final message, its general closing words
// for a plugin that could not be loaded only when nothing else was said), and ends with exit code
// 1, like every other start-up failure. Once the main window is shown, Release passes on what was
// kept: first what standard error received, then the held messages as Qt would have printed them.

#include <QByteArray>
#include <QString>
#include <QtMessageHandler>

class PlatformStartGuard {
public:
    // title: the program's name at the start of the line; platformArgument: the platform list the
    // user gave with -platform (PlatformArgument), which the line names when there is one.
    PlatformStartGuard(const QString& title, const QByteArray& platformArgument);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

    // The start succeeded (the main window is shown): standard error and Qt's own handling of
    // messages again, with what was kept.
    void Release();

    // The start failed although Qt went on (a plugin that shows no widgets): the one line, with
    // what Qt said so far as the reasons, and exit code 1, at once. Only before Release.
    [[noreturn]] void Fail();

private:
    QtMessageHandler previous_;
    bool released_ = false;
};
