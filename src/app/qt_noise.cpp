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
    // The bridge streams the method's name and the object's path, each in quotes.
    return type == QtWarningMsg && context.category &&
           std::strcmp(context.category, "qt.accessibility.atspi") == 0 &&
           text.startsWith(QLatin1String(
               R"(AtSpiAdaptor::applicationInterface does not implement "GetApplicationBusAddress")"));
}

void DropQtNoise() {
    static const bool installed = (g_previous = qInstallMessageHandler(DropNoise), true);
    Q_UNUSED(installed);
}
