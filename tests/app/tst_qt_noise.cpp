/*
 * Checks which Qt log messages count as noise and that the installed filter drops them while
 * letting others through. A data table feeds IsQtNoise directly with type, category and text,
 * while a second test logs through Qt after DropQtNoise and looks at what the earlier handler
 * received. That handler collects into the global g_passed, so it has to be installed before the
 * filter, and the list is emptied before the first logged message.
 */
#include <QtTest>

#include "app/qt_noise.h"

namespace {

// The messages that reach the handler installed before the noise filter.
QStringList g_passed;

// A context may carry a null category, which is recorded as an empty one. Category and text share
// one entry, such as "qt.qpa.xcb: xcb said", so a single list comparison covers both, and their
// order too.
void Record(QtMsgType, const QMessageLogContext& context, const QString& text) {
    g_passed << QString::fromLatin1(context.category ? context.category : "") +
                    QLatin1String(": ") + text;
}

const char* const kAtspi = "qt.accessibility.atspi";
const QString kBusAddressAsked = QStringLiteral(
    R"(AtSpiAdaptor::applicationInterface does not implement "GetApplicationBusAddress" "/org/a11y/atspi/accessible/root")");

const QString kOutputNamedAgain = QStringLiteral(
    "wl_output.name received after output has been initialized, this is most likely a bug in "
    "the compositor");

} // namespace

class TestQtNoise : public QObject {
    Q_OBJECT
private slots:
    void noise_data();
    void noise();
    void filterDropsNoiseAndPassesTheRest();
};

void TestQtNoise::noise_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // The column is declared as int and QtTest checks the type of each value streamed into a row,
    // so the enum is converted first; the critical and debug rows do the same with int(...).
    const int warning = QtWarningMsg;
    // The AT-SPI client asking for a bus of the program's own, as Qt 6.11 reports it.
    QTest::newRow("atspi warning, GetApplicationBusAddress -> noise")
        << warning << kAtspi << kBusAddressAsked << true;
    // Only the path differs from the row above, so the match must not depend on it.
    QTest::newRow("atspi warning, GetApplicationBusAddress on another path -> noise")
        << warning << kAtspi
        << R"(AtSpiAdaptor::applicationInterface does not implement "GetApplicationBusAddress" "/x")"
        << true;
    // The compositor naming a screen again, as Qt 6.11 reports it.
    QTest::newRow("wayland warning, wl_output.name again -> noise")
        << warning << "qt.qpa.wayland" << kOutputNamedAgain << true;
    // Everything else is said.
    QTest::newRow("wayland warning, another text -> said")
        << warning << "qt.qpa.wayland"
        << "Creating a fake screen in order for Qt not to crash" << false;
    // Same category and text as the noise row: the severity alone decides here.
    QTest::newRow("wayland critical, wl_output.name again -> said")
        << int(QtCriticalMsg) << "qt.qpa.wayland" << kOutputNamedAgain << false;
    QTest::newRow("wl_output.name again in another category -> said")
        << warning << kAtspi << kOutputNamedAgain << false;
    QTest::newRow("atspi warning, another method -> said")
        << warning << kAtspi
        << R"(AtSpiAdaptor::applicationInterface does not implement "GetSomething" "/org/a11y/atspi/accessible/root")"
        << false;
    QTest::newRow("atspi warning, another interface -> said")
        << warning << kAtspi
        << R"(AtSpiAdaptor::textInterface does not implement "GetApplicationBusAddress" "/")"
        << false;
    QTest::newRow("atspi warning, the text not at the start -> said")
        << warning << kAtspi << QLatin1String("x ") + kBusAddressAsked << false;
    QTest::newRow("atspi critical -> said")
        << int(QtCriticalMsg) << kAtspi << kBusAddressAsked << false;
    QTest::newRow("atspi debug -> said") << int(QtDebugMsg) << kAtspi << kBusAddressAsked << false;
    QTest::newRow("another category -> said")
        << warning << "qt.accessibility.atspi.x" << kBusAddressAsked << false;
    QTest::newRow("category qt.qpa.xcb -> said")
        << warning << "qt.qpa.xcb" << kBusAddressAsked << false;
    QTest::newRow("no category -> said") << warning << "" << kBusAddressAsked << false;
}

void TestQtNoise::noise() {
    QFETCH(int, type);
    QFETCH(QString, category);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    // The context keeps only the pointer to the category, so these bytes must live until IsQtNoise
    // has returned.
    const QByteArray name = category.toLatin1();
    // An empty category becomes a null pointer, so the row "no category" tests a context without
    // one.
    const QMessageLogContext context("file.cpp", 1, "function",
                                     name.isEmpty() ? nullptr : name.constData());
    QCOMPARE(IsQtNoise(static_cast<QtMsgType>(type), context, text), expected);
}

void TestQtNoise::filterDropsNoiseAndPassesTheRest() {
    const QtMessageHandler before = qInstallMessageHandler(Record);
    DropQtNoise();
    DropQtNoise(); // once: the filter does not pass messages on to itself
    g_passed.clear();
    // noquote is needed because QDebug would otherwise put the string in quotes and escape those
    // inside it; the text would then no longer start as the filter expects.
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, kAtspi).warning().noquote() << kBusAddressAsked;
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, kAtspi).warning("Bridge said %d", 1);
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "qt.qpa.wayland").warning().noquote()
        << kOutputNamedAgain;
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "qt.qpa.xcb").warning("xcb said");
    // The result is copied and the former handler put back before QCOMPARE, which returns from the
    // function on a mismatch and would leave Record and the filter installed.
    const QStringList passed = g_passed;
    qInstallMessageHandler(before);
    QCOMPARE(passed,
             (QStringList{"qt.accessibility.atspi: Bridge said 1", "qt.qpa.xcb: xcb said"}));
}

QTEST_GUILESS_MAIN(TestQtNoise)
#include "tst_qt_noise.moc"
