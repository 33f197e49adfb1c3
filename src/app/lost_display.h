#pragma once
// The end of the program when it loses its display while it runs: the X server went away or
// dropped the connection, or another program destroyed the main form's window (XDestroyWindow,
// which "xdotool windowclose" sends). Either way nothing of the program can show any more and
// nobody can reach it, so it writes one line (DisplayLostText) to standard error and ends at once
// with exit code 1. The exit sequence does not run: its window operations would only fail.
//
// A LostDisplayWatch arms this for the main form while it lives, on the xcb platform only
// (elsewhere it does nothing):
// - a native event filter takes the DestroyNotify of the main form's own window;
// - a message handler sees the warning with which Qt's xcb platform reports a broken connection
//   (it would then call exit(1) after one line of its own) and ends the program first, by the same
//   road; every other message goes on to the handler that was installed before.
// The program's own exit disarms the watch (Disarm, or the destructor) before it destroys the
// forms, so the windows it destroys itself never count.

#include <string>

class QWidget;

class LostDisplayWatch {
public:
    // mainForm: the form whose window must stay; title: the program's name that starts the line.
    LostDisplayWatch(QWidget* mainForm, const std::string& title);
    ~LostDisplayWatch();
    LostDisplayWatch(const LostDisplayWatch&) = delete;
    LostDisplayWatch& operator=(const LostDisplayWatch&) = delete;

    void Disarm();
};

// Writes "<title>: Beendet, weil <cause>." and one line break to standard error and ends the
// process with exit code 1 at once (no destructors, no atexit handlers: the display is gone).
[[noreturn]] void EndForLostDisplay(const std::string& title, const char* cause);
