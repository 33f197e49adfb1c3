#pragma once
// A window of the program destroyed by another X client (XDestroyWindow, which "xdotool
// windowclose" sends) counts as closed. Qt's xcb platform selects the DestroyNotify of its
// top-level windows but tells nobody: a box or dialog whose X window is gone would stay open for
// Qt, unseen, and its modality would go on blocking every other window of the program.
//
// The filter takes the DestroyNotify of a top-level window of the program other than the main
// window (whose loss ends the program: app/lost_display.h) and
// - at once puts an unmapped stand-in window with the same id in its place (the id is still the
//   program's to use), so that every request Qt still makes of that id (drawing, hiding,
//   properties, its destruction) succeeds; the X errors of requests that reached the server
//   between the destruction and the stand-in are taken out of Qt's error stream. Where the window
//   manager asks for it, Qt gives each top-level window a child window that carries its user time
//   (_NET_WM_USER_TIME_WINDOW); the destruction took that one too, so it gets a stand-in of its
//   own inside the first;
// - right after, closes a window that is shown as its close box does: a QCloseEvent to its
//   QWindow, which hands the widget the spontaneous close event of a WM_DELETE_WINDOW. A form
//   shown modally ends with mrCancel, a message box with its close box's answer (OK where OK is
//   its only button). Unlike the close box this also reaches a window that a box standing on it
//   blocks; its modal loop then ends once that box has been answered;
// - gives up the native window once the window is hidden (RenewDestroyedWindow), so that the next
//   show makes a new one.
//
// Keys typed after the close reach the window that gets the activation back; texts, position
// and size of a form survive as after any close.

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <cstdint>
#include <functional>

class QWidget;

class DestroyedWindowFilter : public QAbstractNativeEventFilter {
public:
    // Puts a stand-in window with the id window in the place of a destroyed top-level window and,
    // when userTime is not 0, one with that id inside it.
    using StandIn = std::function<void(std::uint32_t window, std::uint32_t userTime)>;
    // The user-time window that window names in its _NET_WM_USER_TIME_WINDOW property, 0 for none.
    using UserTimeWindow = std::function<std::uint32_t(std::uint32_t window)>;

    // userTimeAtom: the atom _NET_WM_USER_TIME_WINDOW of the display.
    DestroyedWindowFilter(StandIn standIn, std::uint32_t userTimeAtom, UserTimeWindow userTime);

    // Takes the DestroyNotify of such a window (and lets it go on to Qt), notes the user-time
    // window of each top-level window when Qt names it (a PropertyNotify), and swallows the
    // BadWindow and BadDrawable errors about an id that a stand-in took over. Everything else
    // goes on to Qt untouched, and so does every event another client sent (SendEvent): only the
    // X server's own word counts.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // On the xcb platform: installs one filter for the application's lifetime, whose stand-ins
    // are X windows of the default screen (the first call's; later calls do nothing). Elsewhere
    // (offscreen, Wayland) nothing. Called once, after the application object exists.
    static void Install();

private:
    StandIn standIn_;
    std::uint32_t userTimeAtom_;
    UserTimeWindow userTime_;
    // The user-time window of each top-level window that has one, by the top-level window's id.
    QHash<std::uint32_t, std::uint32_t> userTimeWindows_;
};

// When window is hidden and its native window was destroyed by another client, gives that one up
// (QWindow::destroy, as Qt does after a close box's accepted close), so that the next show makes
// a new native window. Returns whether it did. Called by a form before it is shown and after it is
// hidden; the filter calls it itself after its close.
bool RenewDestroyedWindow(QWidget* window);
