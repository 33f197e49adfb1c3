#include "app/lost_display.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <unistd.h>
#include <xcb/xcb.h>

#include "controls/x11_connection.h"
#include "texts/user_texts.h"

namespace {

// What the message handler needs, which Qt may call on any thread.
std::atomic<xcb_connection_t*> g_connection{nullptr};
std::string g_title;
QtMessageHandler g_previous = nullptr;

void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Qt's xcb platform warns once when it finds its connection broken, and exits after that.
    xcb_connection_t* const connection = g_connection.load();
    if (connection && xcb_connection_has_error(connection))
        EndForLostDisplay(g_title, kConnectionBrokenCause);
    g_previous(type, context, text);
}

class DestroyFilter : public QAbstractNativeEventFilter {
public:
    explicit DestroyFilter(QWidget* mainForm) : mainForm_(mainForm) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (!armed_ || eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Only the server's own notice counts: any client may send an event saying a window
        // was destroyed (the top bit of the type marks an event sent that way).
        if (event->response_type != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // The form's current window: one that the program replaced itself no longer counts.
        if (mainForm_ && mainForm_->internalWinId() &&
            destroyed->window == static_cast<xcb_window_t>(mainForm_->internalWinId()))
            EndForLostDisplay(g_title, kMainWindowDestroyedCause);
        return false;
    }

    void Disarm() { armed_ = false; }

private:
    // Becomes null when the form is deleted, so the filter never follows a dangling pointer.
    QPointer<QWidget> mainForm_;
    bool armed_ = true;
};

DestroyFilter* g_filter = nullptr;

} // namespace

void EndForLostDisplay(const std::string& title, const char* cause) {
    const std::string line = DisplayLostText(title, cause) + "\n";
    // One write, no buffering: the line is out before the process ends.
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
    // Skips destructors and exit handlers, which could use the dead display or run on the wrong
    // thread.
    _exit(1);
}

LostDisplayWatch::LostDisplayWatch(QWidget* mainForm, const std::string& title) {
    xcb_connection_t* const connection = X11Connection();
    if (!connection || !mainForm || g_filter)
        return;
    g_title = title;
    g_filter = new DestroyFilter(mainForm);
    QCoreApplication::instance()->installNativeEventFilter(g_filter);
    g_previous = qInstallMessageHandler(WatchMessages);
    g_connection = connection;
}

LostDisplayWatch::~LostDisplayWatch() {
    Disarm();
}

void LostDisplayWatch::Disarm() {
    // Makes a repeated call harmless, such as the destructor's after an explicit Disarm.
    if (!g_filter)
        return;
    g_connection = nullptr;
    qInstallMessageHandler(g_previous);
    g_filter->Disarm();
    QCoreApplication::instance()->removeNativeEventFilter(g_filter);
    delete g_filter;
    g_filter = nullptr;
}
