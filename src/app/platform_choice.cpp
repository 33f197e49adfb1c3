#include "app/platform_choice.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <QtGlobal>
#include <cstring>

namespace {

bool WaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

// Qt's wayland platform plugins: libqwayland-generic.so and libqwayland-egl.so from the
// qtwayland module (Qt 6.4 of Debian 12, 6.8 of Debian 13), one libqwayland.so where the Wayland
// client is part of qtbase (Qt 6.11 of Debian unstable).
bool WaylandPluginIn(const QString& platformsFolder) {
    return !QDir(platformsFolder)
                .entryList({QStringLiteral("libqwayland.so"), QStringLiteral("libqwayland-*.so")},
                           QDir::Files)
                .isEmpty();
}

// Qt's plugins that listen on the network, by key.
constexpr const char* kListeningPlugins[] = {"vnc"};

// The listening plugin one platform list names, read as Qt reads it.
QString ListeningPlatformIn(const QString& list) {
    for (const QString& entry : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        for (const char* key : kListeningPlugins)
            if (parts.first().compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(key);
    }
    return {};
}

// Qt's generic plugins that listen on the network, by key.
constexpr const char* kListeningInputPlugins[] = {"tuiotouch"};

// The listening generic plugin one entry names: the key before the first ':', as Qt reads it.
QString ListeningInputPluginIn(const QString& entry) {
    const QString key = entry.left(entry.indexOf(QLatin1Char(':')));
    for (const char* listening : kListeningInputPlugins)
        if (key.compare(QLatin1String(listening), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(listening);
    return {};
}

// Whether argument is Qt's option "-<name>", also when it is given as "--<name>".
bool QtOption(const char* argument, const char* name) {
    if (!argument || argument[0] != '-')
        return false;
    if (argument[1] == '-')
        ++argument;
    return std::strcmp(argument + 1, name) == 0;
}

bool PlatformOption(const char* argument) {
    return QtOption(argument, "platform");
}

} // namespace

QByteArray PlatformPluginChoice(const QString& platformsFolder) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !WaylandSession())
        return {};
    return WaylandPluginIn(platformsFolder) ? QByteArrayLiteral("wayland;xcb")
                                            : QByteArrayLiteral("xcb");
}

QString ListeningPlatform(const char* qtPlatform, int argc, const char* const* argv) {
    if (qtPlatform) {
        const QString named = ListeningPlatformIn(QString::fromLocal8Bit(qtPlatform));
        if (!named.isEmpty())
            return named;
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (!PlatformOption(argv[i]) || !argv[i + 1])
            continue;
        const QString named = ListeningPlatformIn(QString::fromLocal8Bit(argv[i + 1]));
        if (!named.isEmpty())
            return named;
    }
    return {};
}

QString ListeningInputPlugin(const char* qtGenericPlugins, int argc, const char* const* argv) {
    if (qtGenericPlugins) {
        const QString list = QString::fromLocal8Bit(qtGenericPlugins);
        for (const QString& entry : list.split(QLatin1Char(','))) {
            const QString named = ListeningInputPluginIn(entry);
            if (!named.isEmpty())
                return named;
        }
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (!QtOption(argv[i], "plugin") || !argv[i + 1])
            continue;
        const QString named = ListeningInputPluginIn(QString::fromLocal8Bit(argv[i + 1]));
        if (!named.isEmpty())
            return named;
    }
    return {};
}

QByteArray PlatformArgument(int argc, const char* const* argv) {
    QByteArray value;
    for (int i = 1; i + 1 < argc; ++i)
        if (PlatformOption(argv[i]) && argv[i + 1])
            value = argv[++i];
    return value;
}

bool ShowsNoWidgets(const QString& platformName) {
    return platformName.compare(QLatin1String("vkkhrdisplay"), Qt::CaseInsensitive) == 0;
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
