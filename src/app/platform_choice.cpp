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

PlatformArguments::PlatformArguments(int argc, char** argv)
    : choice_(PlatformPluginChoice(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                   QLatin1String("/platforms"))) {
    for (int i = 0; i < argc; ++i) {
        values_.push_back(argv[i]);
        if (i == 0 && !choice_.isEmpty()) {
            values_.push_back(option_.data());
            values_.push_back(choice_.data());
        }
    }
    count_ = static_cast<int>(values_.size());
    // Like the C runtime's argv, the list ends with a null pointer.
    values_.push_back(nullptr);
}
