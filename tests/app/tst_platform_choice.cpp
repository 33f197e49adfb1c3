/*
 * Checks the decisions about Qt's platform and input plugins that depend on the environment, the
 * command line and the plugin folder, without starting a GUI. Each test function takes its rows
 * from the data function of the same name, turns the texts into what the tested function reads,
 * and compares one result. choice() works on the real process environment and so holds a guard
 * that restores it, while the other tests hand over all their input as arguments. Where a variable
 * is involved, unset is kept apart from empty, as the two can lead to different results.
 */
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "app/platform_choice.h"

namespace {

// Sets or unsets the variables that decide the platform and puts the old values back.
class EnvironmentGuard {
public:
    // An unset variable is saved as nullopt and a set but empty one as an empty QByteArray, so the
    // destructor can restore either state exactly.
    EnvironmentGuard() {
        for (const char* name : kNames)
            saved_.append(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                          : std::nullopt);
    }
    // Runs also when a QCOMPARE fails, which returns early from the test function, so no row's
    // settings reach the next row.
    ~EnvironmentGuard() {
        for (int i = 0; i < saved_.size(); ++i)
            Set(kNames[i], saved_[i]);
    }
    // A copy would put the old values back a second time, whenever it happened to be destroyed.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    static void Set(const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    // Every variable set under a guard has to be listed here; one that is missing would keep its
    // changed value after the test.
    static constexpr const char* kNames[] = {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                             "QT_QPA_PLATFORM"};

private:
    // Entry i belongs to kNames[i]; the constructor fills the list in that order and the
    // destructor relies on it.
    QList<std::optional<QByteArray>> saved_;
};

// The tables need a marker for "not set", as an empty cell already means "set to an empty text".
// The marker gives nullopt, "" gives an empty QByteArray, and "x11" gives its three bytes.
std::optional<QByteArray> Value(const QString& text) {
    return text == QLatin1String("<unset>") ? std::nullopt
                                            : std::optional<QByteArray>(text.toUtf8());
}

// A command line as main() receives it: the program, the arguments, a null pointer.
class CommandLine {
public:
    // The values are all stored before the first pointer is taken, and pointers_ leads into the
    // bytes that values_ owns. What Values() returns is good only as long as this object lives, so
    // the tests keep the object in a local variable.
    explicit CommandLine(const QStringList& arguments) {
        values_.append(QByteArrayLiteral("Sparbuch"));
        for (const QString& argument : arguments)
            values_.append(argument.toLocal8Bit());
        for (const QByteArray& value : values_)
            pointers_.push_back(value.constData());
        pointers_.push_back(nullptr);
    }

    // Leaves out the closing null pointer: for "-platform" and "vnc", pointers_ holds four entries
    // and Count() is 3, the program name included.
    int Count() const { return static_cast<int>(pointers_.size()) - 1; }
    const char* const* Values() const { return pointers_.data(); }

private:
    QList<QByteArray> values_;
    std::vector<const char*> pointers_;
};

} // namespace

class TestPlatformChoice : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void listening_data();
    void listening();
    void listeningInput_data();
    void listeningInput();
    void platformArgument_data();
    void platformArgument();
    void showsNoWidgets_data();
    void showsNoWidgets();
};

// An empty expected text stands for "left alone". In a list such as "wayland;xcb" Qt tries the
// entries from left to right, so xcb is the fallback there.
void TestPlatformChoice::choice_data() {
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("userPlatform");
    QTest::addColumn<QString>("waylandPlugin");
    QTest::addColumn<QString>("expected");
    const QString unset = QStringLiteral("<unset>");
    const QString none; // no wayland plugin in the folder
    const QString generic = QStringLiteral("libqwayland-generic.so");
    // A Wayland session: the wayland plugin first where it is installed, else xcb alone.
    QTest::newRow("WAYLAND_DISPLAY, plugin -> wayland;xcb")
        << "wayland-0" << unset << unset << generic << "wayland;xcb";
    QTest::newRow("WAYLAND_DISPLAY, no plugin -> xcb")
        << "wayland-0" << unset << unset << none << "xcb";
    QTest::newRow("session type wayland, plugin -> wayland;xcb")
        << unset << "wayland" << unset << generic << "wayland;xcb";
    QTest::newRow("session type wayland, no plugin -> xcb")
        << unset << "wayland" << unset << none << "xcb";
    // The plugin under each name Qt has given it: qtwayland's generic and egl plugins (Qt 6.4,
    // 6.8), qtbase's one plugin (Qt 6.11); a file that only begins like one is none of them.
    QTest::newRow("libqwayland-generic.so -> wayland;xcb")
        << "wayland-0" << unset << unset << "libqwayland-generic.so"
        << "wayland;xcb";
    QTest::newRow("libqwayland-egl.so -> wayland;xcb")
        << "wayland-0" << unset << unset << "libqwayland-egl.so"
        << "wayland;xcb";
    QTest::newRow("libqwayland.so -> wayland;xcb")
        << "wayland-0" << unset << unset << "libqwayland.so"
        << "wayland;xcb";
    QTest::newRow("libqwayland.so.debug (not a plugin) -> xcb")
        << "wayland-0" << unset << unset << "libqwayland.so.debug"
        << "xcb";
    QTest::newRow("libqwaylandfoo.so (not Qt's name) -> xcb")
        << "wayland-0" << unset << unset << "libqwaylandfoo.so"
        << "xcb";
    // Left alone: the user's choice, an X11 session, an empty WAYLAND_DISPLAY.
    QTest::newRow("user's QT_QPA_PLATFORM kept") << "wayland-0"
                                                 << "wayland"
                                                 << "offscreen" << none << "";
    // An empty value counts as a choice too. With the variable unset instead, the same
    // WAYLAND_DISPLAY and plugin give "wayland;xcb" in the first row.
    QTest::newRow("user's empty QT_QPA_PLATFORM kept")
        << "wayland-0" << unset << "" << generic << "";
    // The plugin is installed here, which shows that the session has to call for Wayland and that
    // the plugin file alone is not enough.
    QTest::newRow("X11 session -> left alone") << unset << "x11" << unset << generic << "";
    QTest::newRow("no session type, no Wayland -> left alone")
        << unset << unset << unset << none << "";
    QTest::newRow("empty WAYLAND_DISPLAY -> left alone") << "" << unset << unset << generic << "";
}

void TestPlatformChoice::choice() {
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, sessionType);
    QFETCH(QString, userPlatform);
    QFETCH(QString, waylandPlugin);
    QFETCH(QString, expected);
    // A fresh folder for each row takes the place of Qt's plugin folder. The files put into it are
    // empty, so the choice can rest on their names alone.
    QTemporaryDir platforms;
    QVERIFY(platforms.isValid());
    // Qt's other platform plugins are there either way.
    QFile xcb(platforms.filePath(QStringLiteral("libqxcb.so")));
    QVERIFY(xcb.open(QIODevice::WriteOnly));
    if (!waylandPlugin.isEmpty()) {
        QFile wayland(platforms.filePath(waylandPlugin));
        QVERIFY(wayland.open(QIODevice::WriteOnly));
    }
    // Built before the first Set(), or it would save the row's values as the old ones. Every row
    // then sets or unsets all three variables, so the session in which the test runs has no
    // influence on the result.
    const EnvironmentGuard guard;
    EnvironmentGuard::Set("WAYLAND_DISPLAY", Value(waylandDisplay));
    EnvironmentGuard::Set("XDG_SESSION_TYPE", Value(sessionType));
    EnvironmentGuard::Set("QT_QPA_PLATFORM", Value(userPlatform));
    QCOMPARE(QString::fromUtf8(PlatformPluginChoice(platforms.path())), expected);
}

// The result is the plugin's key in lower case, however the input spells it, and empty if none of
// the places names one.
void TestPlatformChoice::listening_data() {
    QTest::addColumn<QString>("qtPlatform");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    const QString unset = QStringLiteral("<unset>");
    const QStringList none;
    const QString vnc = QStringLiteral("vnc");
    // QT_QPA_PLATFORM as Qt reads it: ';'-separated entries, a key with ':' options, any case.
    QTest::newRow("vnc -> vnc") << "vnc" << none << vnc;
    QTest::newRow("VNC -> vnc") << "VNC" << none << vnc;
    QTest::newRow("vNc -> vnc") << "vNc" << none << vnc;
    QTest::newRow("vnc:size=800x600 -> vnc") << "vnc:size=800x600" << none << vnc;
    QTest::newRow("VNC:port=5901:size=640x480 -> vnc")
        << "VNC:port=5901:size=640x480" << none << vnc;
    QTest::newRow("xcb;vnc -> vnc") << "xcb;vnc" << none << vnc;
    QTest::newRow("wayland;xcb;vnc:depth=16 -> vnc") << "wayland;xcb;vnc:depth=16" << none << vnc;
    QTest::newRow(";;vnc; (empty entries skipped) -> vnc") << ";;vnc;" << none << vnc;
    QTest::newRow(":vnc (empty parts skipped) -> vnc") << ":vnc" << none << vnc;
    // Splitting at ":" and dropping the empty parts leaves "VNC" and "size=8x8"; the first part is
    // the key, compared without regard to case.
    QTest::newRow("::VNC::size=8x8 -> vnc") << "::VNC::size=8x8" << none << vnc;
    // The -platform argument, also as --platform, wherever it stands.
    QTest::newRow("-platform vnc -> vnc") << unset << QStringList{"-platform", "vnc"} << vnc;
    QTest::newRow("--platform VNC -> vnc") << unset << QStringList{"--platform", "VNC"} << vnc;
    QTest::newRow("-platform xcb;vnc:size=1x1 -> vnc")
        << unset << QStringList{"-platform", "xcb;vnc:size=1x1"} << vnc;
    QTest::newRow("other arguments, then -platform vnc -> vnc")
        << unset << QStringList{"file", "-style", "fusion", "-platform", "vnc"} << vnc;
    QTest::newRow("-platform xcb -platform vnc -> vnc")
        << unset << QStringList{"-platform", "xcb", "-platform", "vnc"} << vnc;
    // Every place counts, also one that another setting would override.
    QTest::newRow("QT_QPA_PLATFORM xcb, -platform vnc -> vnc")
        << "xcb" << QStringList{"-platform", "vnc"} << vnc;
    QTest::newRow("QT_QPA_PLATFORM vnc, -platform xcb -> vnc")
        << "vnc" << QStringList{"-platform", "xcb"} << vnc;
    // Not a listening plugin, or no key of Qt's.
    QTest::newRow("unset -> none") << unset << none << "";
    QTest::newRow("empty -> none") << "" << none << "";
    QTest::newRow("xcb -> none") << "xcb" << none << "";
    QTest::newRow("wayland;xcb -> none") << "wayland;xcb" << none << "";
    QTest::newRow("offscreen -> none") << "offscreen" << none << "";
    QTest::newRow("minimal -> none") << "minimal" << none << "";
    QTest::newRow("linuxfb:fb=/dev/fb0 -> none") << "linuxfb:fb=/dev/fb0" << none << "";
    QTest::newRow("eglfs;minimalegl;vkkhrdisplay -> none")
        << "eglfs;minimalegl;vkkhrdisplay" << none << "";
    QTest::newRow("vncx -> none") << "vncx" << none << "";
    QTest::newRow("xvnc -> none") << "xvnc" << none << "";
    QTest::newRow("minimal:vnc (an option, not a key) -> none") << "minimal:vnc" << none << "";
    QTest::newRow("'vnc ' (Qt matches no key with a space) -> none") << "vnc " << none << "";
    QTest::newRow("-platform xcb -> none") << unset << QStringList{"-platform", "xcb"} << "";
    QTest::newRow("vnc as a plain argument -> none") << unset << QStringList{"vnc"} << "";
    // The plain "vnc" that stands before -platform must not be taken for its value, and the search
    // must not read past the last argument to find one.
    QTest::newRow("-platform at the end, no value -> none")
        << unset << QStringList{"vnc", "-platform"} << "";
    QTest::newRow("-platform=vnc (not Qt's form) -> none")
        << unset << QStringList{"-platform=vnc"} << "";
    QTest::newRow("---platform vnc (Qt drops one dash only) -> none")
        << unset << QStringList{"---platform", "vnc"} << "";
    QTest::newRow("-platformtheme vnc -> none")
        << unset << QStringList{"-platformtheme", "vnc"} << "";
}

void TestPlatformChoice::listening() {
    QFETCH(QString, qtPlatform);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const CommandLine commandLine(arguments);
    // Kept in a local variable because ListeningPlatform() gets a pointer into its bytes. An unset
    // variable becomes a null pointer, as getenv() would return it.
    const std::optional<QByteArray> platform = Value(qtPlatform);
    QCOMPARE(ListeningPlatform(platform ? platform->constData() : nullptr, commandLine.Count(),
                               commandLine.Values()),
             expected);
}

void TestPlatformChoice::listeningInput_data() {
    QTest::addColumn<QString>("genericPlugins");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    const QString unset = QStringLiteral("<unset>");
    const QStringList none;
    const QString tuio = QStringLiteral("tuiotouch");
    // QT_QPA_GENERIC_PLUGINS as Qt reads it: ','-separated entries, the key before the first ':'.
    QTest::newRow("tuiotouch -> tuiotouch") << "tuiotouch" << none << tuio;
    QTest::newRow("TuioTouch -> tuiotouch") << "TuioTouch" << none << tuio;
    QTest::newRow("TUIOTOUCH:udp=4444 -> tuiotouch") << "TUIOTOUCH:udp=4444" << none << tuio;
    QTest::newRow("evdevkeyboard,tuiotouch:udp=4444:rotate=90 -> tuiotouch")
        << "evdevkeyboard,tuiotouch:udp=4444:rotate=90" << none << tuio;
    QTest::newRow(",,tuiotouch, -> tuiotouch") << ",,tuiotouch," << none << tuio;
    // The -plugin argument, also as --plugin, wherever it stands.
    QTest::newRow("-plugin tuiotouch -> tuiotouch")
        << unset << QStringList{"-plugin", "tuiotouch"} << tuio;
    QTest::newRow("--plugin TuioTouch:udp=1 -> tuiotouch")
        << unset << QStringList{"--plugin", "TuioTouch:udp=1"} << tuio;
    // The variable and both arguments are searched: the match is found although evdevkeyboard and
    // evdevmouse come before it.
    QTest::newRow("-plugin evdevmouse -plugin tuiotouch -> tuiotouch")
        << "evdevkeyboard" << QStringList{"-plugin", "evdevmouse", "-plugin", "tuiotouch"} << tuio;
    // Not a listening plugin, or no key of Qt's.
    QTest::newRow("unset -> none") << unset << none << "";
    QTest::newRow("empty -> none") << "" << none << "";
    QTest::newRow("evdevkeyboard,evdevmouse,libinput -> none")
        << "evdevkeyboard,evdevmouse,libinput" << none << "";
    // Unlike in the platform list, where ":vnc" counts as vnc, an empty part is not skipped here:
    // the key is whatever stands before the first ":", in this row nothing.
    QTest::newRow(":tuiotouch (the key is empty) -> none") << ":tuiotouch" << none << "";
    QTest::newRow("evdevtouch:tuiotouch (an option) -> none")
        << "evdevtouch:tuiotouch" << none << "";
    // Without a comma the whole text is one entry and, having no ":", also one key, which is not
    // equal to "tuiotouch".
    QTest::newRow("tuiotouch;evdevmouse (';' is no separator here) -> none")
        << "tuiotouch;evdevmouse" << none << "";
    QTest::newRow("tuiotouchx -> none") << "tuiotouchx" << none << "";
    QTest::newRow("tuiotouch as a plain argument -> none")
        << unset << QStringList{"tuiotouch"} << "";
    QTest::newRow("-plugin at the end, no value -> none")
        << unset << QStringList{"tuiotouch", "-plugin"} << "";
    QTest::newRow("-platform tuiotouch (not a generic plugin) -> none")
        << unset << QStringList{"-platform", "tuiotouch"} << "";
}

void TestPlatformChoice::listeningInput() {
    QFETCH(QString, genericPlugins);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const CommandLine commandLine(arguments);
    // As in listening(), the local variable keeps the bytes alive during the call, and nullopt is
    // passed as a null pointer.
    const std::optional<QByteArray> plugins = Value(genericPlugins);
    QCOMPARE(ListeningInputPlugin(plugins ? plugins->constData() : nullptr, commandLine.Count(),
                                  commandLine.Values()),
             expected);
}

void TestPlatformChoice::platformArgument_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none -> empty") << QStringList{} << "";
    QTest::newRow("-platform linuxfb:fb=/x -> linuxfb:fb=/x")
        << QStringList{"-platform", "linuxfb:fb=/x"} << "linuxfb:fb=/x";
    QTest::newRow("--platform xcb -> xcb") << QStringList{"--platform", "xcb"} << "xcb";
    // Only the last -platform counts here, whereas ListeningPlatform() also reports a vnc that
    // another setting overrides. The two must not be made to share one rule.
    QTest::newRow("the last one counts, as for Qt -> eglfs")
        << QStringList{"-platform", "xcb", "file", "-platform", "eglfs"} << "eglfs";
    QTest::newRow("-platform at the end, no value -> empty") << QStringList{"-platform"} << "";
    QTest::newRow("-platformtheme gtk3 -> empty") << QStringList{"-platformtheme", "gtk3"} << "";
    QTest::newRow("-platform=xcb -> empty") << QStringList{"-platform=xcb"} << "";
}

void TestPlatformChoice::platformArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const CommandLine commandLine(arguments);
    // The argument comes back in the local 8-bit encoding in which CommandLine stored it, so it is
    // decoded the same way.
    QCOMPARE(QString::fromLocal8Bit(PlatformArgument(commandLine.Count(), commandLine.Values())),
             expected);
}

void TestPlatformChoice::showsNoWidgets_data() {
    QTest::addColumn<QString>("platformName");
    QTest::addColumn<bool>("expected");
    QTest::newRow("vkkhrdisplay -> shows none") << "vkkhrdisplay" << true;
    QTest::newRow("VkKhrDisplay -> shows none") << "VkKhrDisplay" << true;
    // Each name gives a row of its own, and addRow() builds the row's name in printf style so that
    // a failure can be told apart in the report. "vkkhrdisplayx" rules out a match by prefix, and
    // an empty name counts as a platform that shows widgets.
    for (const char* shows : {"xcb", "wayland", "wayland-egl", "offscreen", "minimal", "linuxfb",
                              "eglfs", "minimalegl", "vkkhrdisplayx", ""})
        QTest::addRow("%s -> shows widgets", shows) << QString::fromLatin1(shows) << false;
}

void TestPlatformChoice::showsNoWidgets() {
    QFETCH(QString, platformName);
    QFETCH(bool, expected);
    QCOMPARE(ShowsNoWidgets(platformName), expected);
}

// Creates only a QCoreApplication, so no platform plugin is loaded: the test needs no display, and
// the platform variables it is started with cannot keep it from running.
QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platform_choice.moc"
