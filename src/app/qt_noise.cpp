/*
 * Filters out two known Qt warnings by category and opening words; the handler forwards the rest
 * to the one it replaced, while the start-up handler applies the same test directly.
 */
#include "app/qt_noise.h"

#include <cstring>

namespace {

QtMessageHandler g_previous = nullptr;

void DropNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!IsQtNoise(type, context, text))
        g_previous(type, context, text);
}

} // namespace

bool IsQtNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtWarningMsg || !context.category)
        return false;
    // The bridge streams the method's name and the object's path, each in quotes.
    if (std::strcmp(context.category, "qt.accessibility.atspi") == 0)
        return text.startsWith(QLatin1String(
            R"(AtSpiAdaptor::applicationInterface does not implement "GetApplicationBusAddress")"));
    if (std::strcmp(context.category, "qt.qpa.wayland") == 0)
        return text.startsWith(
            QLatin1String("wl_output.name received after output has been initialized"));
    return false;
}

void DropQtNoise() {
    // The static's initializer runs once, so a second call cannot save DropNoise as its own
    // predecessor, which would make it call itself without end.
    static const bool installed = (g_previous = qInstallMessageHandler(DropNoise), true);
    Q_UNUSED(installed);
}
