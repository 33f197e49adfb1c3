#include <QtTest>

#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "app/platform_choice.h"

namespace {

// Sets or unsets the variables that decide the platform and puts the old values back.
class EnvironmentGuard {
public:
    EnvironmentGuard() {
        for (const char* name : kNames)
            saved_.append(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                          : std::nullopt);
    }
    ~EnvironmentGuard() {
        for (int i = 0; i < saved_.size(); ++i)
            Set(kNames[i], saved_[i]);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    static void Set(const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    static constexpr const char* kNames[] = {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                             "QT_QPA_PLATFORM"};

private:
    QList<std::optional<QByteArray>> saved_;
};

std::optional<QByteArray> Value(const QString& text) {
    return text == QLatin1String("<unset>") ? std::nullopt
                                            : std::optional<QByteArray>(text.toUtf8());
}

} // namespace

class TestPlatformChoice : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
};

void TestPlatformChoice::choice_data() {
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("userPlatform");
    QTest::addColumn<bool>("pluginInstalled");
    QTest::addColumn<QString>("expected");
    const QString unset = QStringLiteral("<unset>");
    // A Wayland session: the wayland plugin first where it is installed, else xcb alone.
    QTest::newRow("WAYLAND_DISPLAY, plugin -> wayland;xcb")
        << "wayland-0" << unset << unset << true << "wayland;xcb";
    QTest::newRow("WAYLAND_DISPLAY, no plugin -> xcb")
        << "wayland-0" << unset << unset << false << "xcb";
    QTest::newRow("session type wayland, plugin -> wayland;xcb")
        << unset << "wayland" << unset << true << "wayland;xcb";
    QTest::newRow("session type wayland, no plugin -> xcb")
        << unset << "wayland" << unset << false << "xcb";
    // Left alone: the user's choice, an X11 session, an empty WAYLAND_DISPLAY.
    QTest::newRow("user's QT_QPA_PLATFORM kept") << "wayland-0"
                                                 << "wayland"
                                                 << "offscreen" << false << "";
    QTest::newRow("user's empty QT_QPA_PLATFORM kept") << "wayland-0" << unset << "" << true << "";
    QTest::newRow("X11 session -> left alone") << unset << "x11" << unset << true << "";
    QTest::newRow("no session type, no Wayland -> left alone")
        << unset << unset << unset << false << "";
    QTest::newRow("empty WAYLAND_DISPLAY -> left alone") << "" << unset << unset << true << "";
}

void TestPlatformChoice::choice() {
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, sessionType);
    QFETCH(QString, userPlatform);
    QFETCH(bool, pluginInstalled);
    QFETCH(QString, expected);
    QTemporaryDir platforms;
    QVERIFY(platforms.isValid());
    // Qt's other platform plugins are there either way.
    QFile xcb(platforms.filePath(QStringLiteral("libqxcb.so")));
    QVERIFY(xcb.open(QIODevice::WriteOnly));
    if (pluginInstalled) {
        QFile wayland(platforms.filePath(QStringLiteral("libqwayland-generic.so")));
        QVERIFY(wayland.open(QIODevice::WriteOnly));
    }
    const EnvironmentGuard guard;
    EnvironmentGuard::Set("WAYLAND_DISPLAY", Value(waylandDisplay));
    EnvironmentGuard::Set("XDG_SESSION_TYPE", Value(sessionType));
    EnvironmentGuard::Set("QT_QPA_PLATFORM", Value(userPlatform));
    QCOMPARE(QString::fromUtf8(PlatformPluginChoice(platforms.path())), expected);
}

QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platform_choice.moc"
