#include "app/platform_start.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "app/qt_noise.h"
#include "texts/user_texts.h"

namespace {

// A message Qt gave while the start was under way, with its context copied.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

std::vector<HeldMessage>& Held() {
    static std::vector<HeldMessage> held;
    return held;
}

std::string& Title() {
    static std::string title;
    return title;
}

// The user's -platform value, empty when none.
std::string& PlatformAsked() {
    static std::string platform;
    return platform;
}

// Standard error while the start is under way: a file in memory, and the real one kept aside.
struct Capture {
    int file = -1;
    int saved = -1;
};

Capture& Captured() {
    static Capture capture;
    return capture;
}

void StartCapture() {
    Capture& capture = Captured();
    capture.file = memfd_create("sparbuch-start", MFD_CLOEXEC);
    if (capture.file < 0)
        return;
    capture.saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (capture.saved < 0 || dup2(capture.file, STDERR_FILENO) < 0) {
        if (capture.saved >= 0)
            close(capture.saved);
        close(capture.file);
        capture = Capture();
    }
}

// Puts the real standard error back and returns what the capture received.
std::string EndCapture() {
    Capture& capture = Captured();
    if (capture.file < 0)
        return std::string();
    std::fflush(stderr);
    dup2(capture.saved, STDERR_FILENO);
    close(capture.saved);
    std::string received;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(capture.file, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    close(capture.file);
    capture = Capture();
    return received;
}

// A message as Qt's default pattern prints it: "category: text", the category left out when it is
// the default one. Only its first line.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::string AsPrinted(const std::string& category, const QString& text) {
    const std::string message = FirstLine(text.toStdString());
    if (category.empty() || category == "default")
        return message;
    return category + ": " + message;
}

// Each reason without its closing full stop: they are joined with "; " and the line ends with one.
void AddReason(std::vector<std::string>& reasons, std::string reason) {
    const std::string::size_type end = reason.find_last_not_of(" \t\r.");
    reason.erase(end == std::string::npos ? 0 : end + 1);
    const std::string::size_type start = reason.find_first_not_of(" \t");
    reason.erase(0, start == std::string::npos ? reason.size() : start);
    if (reason.empty())
        return;
    for (const std::string& known : reasons)
        if (known == reason)
            return;
    reasons.push_back(reason);
}

// Qt's closing words when no platform plugin could be loaded at all ("This application failed to
// start because no Qt platform plugin could be initialized. ..."): they add nothing to the warnings
// that name the plugin and why it failed.
bool GeneralPluginFailure(const QString& text) {
    return text.startsWith(QLatin1String("This application failed to start because"));
}

// What was reported, in order: each line standard error received (the X library writes a refusing
// server's reason there), then Qt's warnings, then Qt's final message, which is the reason of a
// plugin that gives up (eglfs: "Could not find DRM device!") also when a warning that is none came
// before it; Qt's general closing words only when nothing else was said.
std::string Reasons(const std::string& received, const HeldMessage* fatal) {
    std::vector<std::string> reasons;
    std::string::size_type at = 0;
    while (at <= received.size()) {
        const std::string::size_type end = std::min(received.find('\n', at), received.size());
        AddReason(reasons, received.substr(at, end - at));
        at = end + 1;
    }
    for (const HeldMessage& message : Held())
        if (message.type == QtWarningMsg || message.type == QtCriticalMsg)
            AddReason(reasons, AsPrinted(message.category, message.text));
    if (fatal && (reasons.empty() || !GeneralPluginFailure(fatal->text)))
        AddReason(reasons, AsPrinted(fatal->category, fatal->text));
    std::string joined;
    for (const std::string& reason : reasons)
        joined += (joined.empty() ? "" : "; ") + reason;
    return joined;
}

// The one line for a start that failed, and exit code 1. Nothing may run any more, neither
// destructors nor the handlers registered with atexit: Qt may be half-way through making the
// application object or a window.
[[noreturn]] void EndStart(const HeldMessage* fatal) {
    const std::string reasons = Reasons(EndCapture(), fatal);
    const std::string line =
        (PlatformAsked().empty()
             ? NoDisplayText(Title(), std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                             std::getenv("WAYLAND_DISPLAY"), reasons)
             : PlatformArgumentText(Title(), PlatformAsked(), reasons)) +
        "\n";
    const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    (void)written;
    _exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Noise is no reason of a failed start either.
    if (IsQtNoise(type, context, text))
        return;
    HeldMessage message{type,
                        context.file ? context.file : "",
                        context.line,
                        context.function ? context.function : "",
                        context.category ? context.category : "",
                        text};
    if (type != QtFatalMsg) {
        Held().push_back(std::move(message));
        return;
    }
    // Qt would abort after this message: the window system could not be reached, or it can make
    // no window.
    EndStart(&message);
}

} // namespace

PlatformStartGuard::PlatformStartGuard(const QString& title, const QByteArray& platformArgument) {
    Title() = title.toStdString();
    PlatformAsked() = platformArgument.toStdString();
    Held().clear();
    StartCapture();
    previous_ = qInstallMessageHandler(HoldMessage);
}

PlatformStartGuard::~PlatformStartGuard() {
    Release();
}

void PlatformStartGuard::Fail() {
    EndStart(nullptr);
}

void PlatformStartGuard::Release() {
    if (released_)
        return;
    released_ = true;
    qInstallMessageHandler(previous_);
    const std::string received = EndCapture();
    if (!received.empty()) {
        const ssize_t written = write(STDERR_FILENO, received.data(), received.size());
        (void)written;
    }
    std::vector<HeldMessage> held;
    held.swap(Held());
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
}
