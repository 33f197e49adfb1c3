#include "app/platform_start.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A message Qt gave while the application object was made, with its context copied.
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

QString& Title() {
    static QString title;
    return title;
}

QString Printable(const char* value) {
    QString text = QString::fromLocal8Bit(value);
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return text;
}

bool Empty(const char* value) {
    return !value || !*value;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        Held().push_back({type, context.file ? context.file : "", context.line,
                          context.function ? context.function : "",
                          context.category ? context.category : "", text});
        return;
    }
    // Qt would abort after this message: no window system could be reached.
    const QByteArray line =
        FehlendeAnzeigeText(Title(), std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                            std::getenv("WAYLAND_DISPLAY"))
            .toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    // Qt is half-way through making the application object: nothing may run any more, neither
    // its destructors nor the handlers registered with atexit.
    _exit(1);
}

} // namespace

QString FehlendeAnzeigeText(const QString& title, const char* platform, const char* display,
                            const char* wayland) {
    const QString x = Empty(display)
                          ? QStringLiteral("DISPLAY ist nicht gesetzt")
                          : QStringLiteral("der X-Server \"%1\" aus DISPLAY antwortet nicht")
                                .arg(Printable(display));
    const QString w = Empty(wayland)
                          ? QStringLiteral("WAYLAND_DISPLAY ist nicht gesetzt")
                          : QStringLiteral("der Wayland-Server \"%1\" aus WAYLAND_DISPLAY "
                                           "antwortet nicht")
                                .arg(Printable(wayland));
    if (Empty(platform))
        return QStringLiteral("%1: Keine Anzeige gefunden: %2, und %3.").arg(title, x, w);
    return QStringLiteral("%1: Die Qt-Plattform \"%2\" aus QT_QPA_PLATFORM lässt sich nicht "
                          "starten (%3, %4).")
        .arg(title, Printable(platform), x, w);
}

PlatformStartGuard::PlatformStartGuard(const QString& title) {
    Title() = title;
    Held().clear();
    previous_ = qInstallMessageHandler(HoldMessage);
}

PlatformStartGuard::~PlatformStartGuard() {
    Release();
}

void PlatformStartGuard::Release() {
    if (released_)
        return;
    released_ = true;
    qInstallMessageHandler(previous_);
    std::vector<HeldMessage> held;
    held.swap(Held());
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
}
