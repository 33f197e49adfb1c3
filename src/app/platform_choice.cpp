#include "app/platform_choice.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <QtGlobal>

namespace {

bool WaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

// Qt's wayland platform plugins: libqwayland-generic.so, libqwayland-egl.so.
bool WaylandPluginIn(const QString& platformsFolder) {
    return !QDir(platformsFolder)
                .entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files)
                .isEmpty();
}

} // namespace

QByteArray PlatformPluginChoice(const QString& platformsFolder) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !WaylandSession())
        return {};
    return WaylandPluginIn(platformsFolder) ? QByteArrayLiteral("wayland;xcb")
                                            : QByteArrayLiteral("xcb");
}

void ChoosePlatformPlugin() {
    const QByteArray choice = PlatformPluginChoice(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                                   QLatin1String("/platforms"));
    if (!choice.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice);
}
