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

// Qt's wayland platform plugins (libqwayland-generic.so, libqwayland-egl.so) in the folder Qt
// loads platform plugins from.
bool WaylandPluginInstalled() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QLatin1String("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty();
}

} // namespace

void ChoosePlatformPlugin() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !WaylandSession())
        return;
    qputenv("QT_QPA_PLATFORM", WaylandPluginInstalled() ? "wayland;xcb" : "xcb");
}
