// The rules that turn a failure into the text of its box: which message a failure carries, the
// full stop of the error box and the text of the fatal error box; the lines on standard error for
// a start without a display and for a lost display, and what makes outside text printable.

#include <QtTest>

#include <stdexcept>

#include "texts/user_texts.h"

// Test columns are stored by metatype; this declaration lets addColumn and QFETCH carry an
// exception_ptr, so it has to stand before both uses.
Q_DECLARE_METATYPE(std::exception_ptr)

class TestUserTexts : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two names must change together.
    void failureMessage_data();
    void failureMessage();
    void errorBoxText_data();
    void errorBoxText();
    void fatalErrorText_data();
    void fatalErrorText();
    void noDisplayText_data();
    void noDisplayText();
    void displayLostText();
    void networkPlatformText();
    void networkInputPluginText();
    void platformArgumentText();
    void printableText_data();
    void printableText();
};

// The failures are built with make_exception_ptr, so nothing is thrown here. The optional result
// is flattened to one byte array, its prefix keeping an empty message apart from no message.
void TestUserTexts::failureMessage_data() {
    QTest::addColumn<std::exception_ptr>("failure");
    // "message <text>" for a message, "none" for none.
    QTest::addColumn<QByteArray>("result");

    QTest::newRow("std::runtime_error Datei fehlt -> Datei fehlt")
        << std::make_exception_ptr(std::runtime_error("Datei fehlt"))
        << QByteArray("message Datei fehlt");
    // The blank after "message" stays in the expected value: "message " means a message of length
    // zero, not "none".
    QTest::newRow("std::logic_error with empty message -> empty message")
        << std::make_exception_ptr(std::logic_error("")) << QByteArray("message ");
    // An int does not derive from std::exception and so has no what() to read.
    QTest::newRow("int 42 -> none") << std::make_exception_ptr(42) << QByteArray("none");
    // Rethrowing a null exception_ptr is undefined behaviour, so this input needs an answer of its
    // own.
    QTest::newRow("no failure -> none") << std::exception_ptr() << QByteArray("none");
}

void TestUserTexts::failureMessage() {
    QFETCH(std::exception_ptr, failure);
    QFETCH(QByteArray, result);

    const std::optional<std::string> message = FailureMessage(failure);
    QCOMPARE(message ? "message " + QByteArray::fromStdString(*message) : QByteArray("none"),
             result);
}

// The rows fit one rule on the last byte: up to '.' (46) the text stays as it is, from '/' (47) on
// a full stop follows. Whether the character ends a sentence plays no part.
void TestUserTexts::errorBoxText_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("letter -> full stop appended")
        << QByteArray("Gleitkommaüberlauf") << QByteArray("Gleitkommaüberlauf.");
    QTest::newRow("conversion message -> full stop appended")
        << QByteArray("'abc' ist kein gültiger Gleitkommawert")
        << QByteArray("'abc' ist kein gültiger Gleitkommawert.");
    // There is no last byte to look at here, and a box without a message must not show a lone full
    // stop.
    QTest::newRow("empty -> empty") << QByteArray("") << QByteArray("");
    QTest::newRow("ends in '.' -> unchanged") << QByteArray("Fertig.") << QByteArray("Fertig.");
    QTest::newRow("ends in '!' -> unchanged")
        << QByteArray("Ungültiger Wert!") << QByteArray("Ungültiger Wert!");
    QTest::newRow("ends in ',' -> unchanged") << QByteArray("a,") << QByteArray("a,");
    // Together with '.' (46) and '/' (47) this row pins the boundary: 45 and 46 leave the text
    // alone, 47 does not.
    QTest::newRow("ends in '-' (45) -> unchanged") << QByteArray("a-") << QByteArray("a-");
    QTest::newRow("ends in ')' -> unchanged") << QByteArray("a)") << QByteArray("a)");
    QTest::newRow("ends in '\"' -> unchanged") << QByteArray("a\"") << QByteArray("a\"");
    QTest::newRow("ends in apostrophe -> unchanged") << QByteArray("a'") << QByteArray("a'");
    QTest::newRow("ends in blank -> unchanged") << QByteArray("a ") << QByteArray("a ");
    QTest::newRow("ends in '/' (47) -> full stop") << QByteArray("a/") << QByteArray("a/.");
    QTest::newRow("ends in digit -> full stop") << QByteArray("a1") << QByteArray("a1.");
    QTest::newRow("ends in ':' -> full stop") << QByteArray("a:") << QByteArray("a:.");
    // '?' is 63 and so above the boundary, which gives "a?." although '!' (33) is left alone.
    QTest::newRow("ends in '?' -> full stop") << QByteArray("a?") << QByteArray("a?.");
    // The last byte of "ß" in UTF-8 is 0x9F, 159 unsigned but -97 in a signed char. A signed
    // comparison would put it below '.' and lose the full stop.
    QTest::newRow("ends in umlaut (UTF-8) -> full stop") << QByteArray("Maß") << QByteArray("Maß.");
}

void TestUserTexts::errorBoxText() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, text);

    QCOMPARE(QByteArray::fromStdString(ErrorBoxText(message.toStdString())), text);
}

// Unlike the error box, the fatal text gets its full stop after everything but '.' and an empty
// message, as the rows show. The offset is upper-case hex, padded with zeros to at least eight
// digits.
void TestUserTexts::fatalErrorText_data() {
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QByteArray>("module");
    // The column has a fixed 64-bit type so that the table reads the same whatever the width of
    // uintptr_t; the test function casts it.
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("letter -> full stop, offset eight hex digits")
        << QByteArray("EConvertError") << QByteArray("Sparbuch") << quint64(0x1234)
        << QByteArray("'abc' ist kein gültiger Gleitkommawert")
        << QByteArray("Exception EConvertError in Modul Sparbuch bei 00001234.\n"
                      "'abc' ist kein gültiger Gleitkommawert.");
    // The same ending stays bare in errorBoxText ("Ungültiger Wert!"), so the two functions cannot
    // share one full-stop rule.
    QTest::newRow("'!' -> full stop as well")
        << QByteArray("Exception") << QByteArray("Sparbuch") << quint64(0xABCDEF01)
        << QByteArray("Fehler!")
        << QByteArray("Exception Exception in Modul Sparbuch bei ABCDEF01.\nFehler!.");
    QTest::newRow("'.' -> unchanged")
        << QByteArray("EOverflow") << QByteArray("libsparbuch.so") << quint64(0)
        << QByteArray("Fertig.")
        << QByteArray("Exception EOverflow in Modul libsparbuch.so bei 00000000.\nFertig.");
    // The line feed after the first sentence stays even with nothing behind it, and 0xfe is padded
    // to 000000FE.
    QTest::newRow("empty -> nothing appended")
        << QByteArray("EInvalidOp") << QByteArray("Sparbuch") << quint64(0xfe) << QByteArray("")
        << QByteArray("Exception EInvalidOp in Modul Sparbuch bei 000000FE.\n");
    // This value fills the eight digits exactly; the next wider one, 0x123456789, needs nine and
    // must not be cut.
    QTest::newRow("largest 32-bit offset -> eight digits")
        << QByteArray("EZeroDivide") << QByteArray("Sparbuch") << quint64(0xFFFFFFFF)
        << QByteArray("Gleitkommadivision durch Null")
        << QByteArray("Exception EZeroDivide in Modul Sparbuch bei FFFFFFFF.\n"
                      "Gleitkommadivision durch Null.");
    // An offset wider than 32 bits exists only where addresses are.
    if (sizeof(uintptr_t) > 4)
        QTest::newRow("offset above 32 bits -> all its digits")
            << QByteArray("EZeroDivide") << QByteArray("Sparbuch") << quint64(0x123456789)
            << QByteArray("Gleitkommadivision durch Null")
            << QByteArray("Exception EZeroDivide in Modul Sparbuch bei 123456789.\n"
                          "Gleitkommadivision durch Null.");
}

void TestUserTexts::fatalErrorText() {
    QFETCH(QByteArray, className);
    QFETCH(QByteArray, module);
    QFETCH(quint64, offset);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, text);

    // Where uintptr_t has 32 bits the cast would turn 0x123456789 into 23456789, hence the width
    // check around that row.
    QCOMPARE(QByteArray::fromStdString(FatalErrorText(className.toStdString(), module.toStdString(),
                                                      static_cast<uintptr_t>(offset),
                                                      message.toStdString())),
             text);
}

// The rows fix an order of precedence: a non-empty platform decides the line by itself, then a set
// DISPLAY or WAYLAND_DISPLAY gives "cannot be opened", and with none of them no display was found.
void TestUserTexts::noDisplayText_data() {
    // A null setting is written as "-" in the table.
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("reasons");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("nothing set -> no display found, with Qt's reason")
        << QByteArray("-") << QByteArray("-") << QByteArray("-")
        << QByteArray("qt.qpa.xcb: could not connect to display")
        << QByteArray("Sparbuch: Keine Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY nicht "
                      "gesetzt): qt.qpa.xcb: could not connect to display.");
    // These settings are pointers to empty strings, not null, and must read the same as unset
    // ones. With no reasons the colon goes too, and the sentence ends right after the bracket.
    QTest::newRow("empty settings count as unset")
        << QByteArray("") << QByteArray("") << QByteArray("") << QByteArray("")
        << QByteArray("Sparbuch: Keine Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY nicht "
                      "gesetzt).");
    // Only the ending of the reason is touched: its inner semicolon and the colon in ":7" pass
    // through, and a full stop closes the line.
    QTest::newRow("DISPLAY set -> its value, the reason as reported")
        << QByteArray("-") << QByteArray(":7") << QByteArray("-")
        << QByteArray("Invalid MIT-MAGIC-COOKIE-1 key; could not connect to display :7")
        << QByteArray("Sparbuch: Die Anzeige lässt sich nicht öffnen (DISPLAY \":7\", "
                      "WAYLAND_DISPLAY nicht gesetzt): Invalid MIT-MAGIC-COOKIE-1 key; could "
                      "not connect to display :7.");
    QTest::newRow("WAYLAND_DISPLAY set -> its value")
        << QByteArray("-") << QByteArray("-") << QByteArray("wayland-9") << QByteArray("")
        << QByteArray("Sparbuch: Die Anzeige lässt sich nicht öffnen (DISPLAY nicht gesetzt, "
                      "WAYLAND_DISPLAY \"wayland-9\").");
    // DISPLAY is set as well, but the line must not mention it, since the platform setting is what
    // failed.
    QTest::newRow("platform set -> the plugin, not the working display")
        << QByteArray("bogus") << QByteArray(":7") << QByteArray("-")
        << QByteArray("Could not find the Qt platform plugin \"bogus\" in \"\"")
        << QByteArray("Sparbuch: Die Qt-Plattform \"bogus\" aus QT_QPA_PLATFORM lässt sich nicht "
                      "starten: Could not find the Qt platform plugin \"bogus\" in \"\".");
    QTest::newRow("reasons ending in a full stop -> not doubled")
        << QByteArray("xcb") << QByteArray("-") << QByteArray("-")
        << QByteArray("No platform could be initialized.")
        << QByteArray("Sparbuch: Die Qt-Plattform \"xcb\" aus QT_QPA_PLATFORM lässt sich nicht "
                      "starten: No platform could be initialized.");
    QTest::newRow("controls in settings and reasons -> '?', one line")
        << QByteArray("-") << QByteArray(":1\x1b[2J") << QByteArray("-")
        << QByteArray("first\nsecond\t\r")
        << QByteArray("Sparbuch: Die Anzeige lässt sich nicht öffnen (DISPLAY \":1?[2J\", "
                      "WAYLAND_DISPLAY nicht gesetzt): first?second??.");
}

void TestUserTexts::noDisplayText() {
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, reasons);
    QFETCH(QByteArray, line);

    // The parameter is a reference because constData() points into the fetched array, which
    // outlives the call below; a copy would leave the pointer dangling.
    const auto setting = [](const QByteArray& value) {
        return value == "-" ? nullptr : value.constData();
    };
    QCOMPARE(
        QByteArray::fromStdString(NoDisplayText("Sparbuch", setting(platform), setting(display),
                                                setting(wayland), reasons.toStdString())),
        line);
}

void TestUserTexts::displayLostText() {
    QCOMPARE(QByteArray::fromStdString(DisplayLostText("Sparbuch", kConnectionBrokenCause)),
             QByteArray("Sparbuch: Beendet, weil die Verbindung zur Anzeige abgebrochen ist."));
    // The title is cleaned as well: its line feed would otherwise split the message over two lines
    // of standard error.
    QCOMPARE(QByteArray::fromStdString(DisplayLostText("Spar\nbuch", kMainWindowDestroyedCause)),
             QByteArray("Spar?buch: Beendet, weil das Hauptfenster von einem anderen Programm "
                        "zerstört wurde."));
}

// Differs from the platform rows of noDisplayText in naming the argument -platform, not the
// environment variable, as the source of the key.
void TestUserTexts::platformArgumentText() {
    // The key is quoted whole, with the options after its colon, and is not shortened to
    // "linuxfb".
    QCOMPARE(QByteArray::fromStdString(PlatformArgumentText(
                 "Sparbuch", "linuxfb:fb=/x", "linuxfb: Failed to initialize screen")),
             QByteArray("Sparbuch: Die Qt-Plattform \"linuxfb:fb=/x\" aus dem Argument -platform "
                        "lässt sich nicht starten: linuxfb: Failed to initialize screen."));
    // Empty reasons drop the colon here too, and the line feed inside the key becomes a single
    // '?'.
    QCOMPARE(QByteArray::fromStdString(PlatformArgumentText("Sparbuch", "bo\ngus", "")),
             QByteArray("Sparbuch: Die Qt-Plattform \"bo?gus\" aus dem Argument -platform lässt "
                        "sich nicht starten."));
}

void TestUserTexts::networkPlatformText() {
    // The full wording is compared once with clean input; the check below then needs just the
    // beginning, where title and key stand.
    QCOMPARE(QByteArray::fromStdString(NetworkPlatformText("Sparbuch", "vnc")),
             QByteArray("Sparbuch: Die Qt-Plattform \"vnc\" wird nicht gestartet, weil sie das "
                        "Programm ohne Kennwort im Netzwerk anbietet; ohne Anzeige zeigt "
                        "sparbuch-headless es geschützt auf einem privaten VNC-Desktop."));
    // Controls in the title and the key become '?'.
    QVERIFY(QByteArray::fromStdString(NetworkPlatformText("Spar\nbuch", "v\x1bnc"))
                .startsWith("Spar?buch: Die Qt-Plattform \"v?nc\" wird nicht gestartet"));
}

void TestUserTexts::networkInputPluginText() {
    QCOMPARE(QByteArray::fromStdString(NetworkInputPluginText("Sparbuch", "tuiotouch")),
             QByteArray("Sparbuch: Das Qt-Plugin \"tuiotouch\" wird nicht geladen, weil es "
                        "Eingaben ohne Kennwort aus dem Netzwerk annimmt."));
    // Title and plugin name each carry a control of their own, so cleaning just one of them would
    // fail.
    QVERIFY(QByteArray::fromStdString(NetworkInputPluginText("Spar\tbuch", "t\nuio"))
                .startsWith("Spar?buch: Das Qt-Plugin \"t?uio\" wird nicht geladen"));
}

// Two ways of counting apply: a control character gives one '?' however many bytes encode it,
// while malformed UTF-8 gives one '?' for each byte.
void TestUserTexts::printableText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("printable");

    QTest::newRow("ASCII and umlauts -> unchanged")
        << QByteArray("Maß :0 ü") << QByteArray("Maß :0 ü");
    QTest::newRow("tab, line feed, carriage return, escape -> '?'")
        << QByteArray("a\tb\nc\rd\x1b") << QByteArray("a?b?c?d?");
    // DEL is 0x7F, above the printable ASCII range, so a test for bytes below 0x20 alone would let
    // it through.
    QTest::newRow("DEL -> '?'") << QByteArray("a\x7f") << QByteArray("a?");
    // The two bytes C2 9B are one character and give one '?'. The literal is split because "\x9bb"
    // would be read as a single, too large hex escape.
    QTest::newRow("C1 control U+009B (CSI) -> one '?'") << QByteArray("a\xc2\x9b"
                                                                      "b")
                                                        << QByteArray("a?b");
    // C1 ends at U+009F, so this row and the one before enclose the upper edge of the replaced
    // range.
    QTest::newRow("U+00A0 (first after C1) -> kept")
        << QByteArray("a\xc2\xa0") << QByteArray("a\xc2\xa0");
    // 0x80 can only continue a sequence, and no lead byte stands before it.
    QTest::newRow("lone continuation byte -> '?'") << QByteArray("a\x80") << QByteArray("a?");
    // E2 announces three bytes but the text ends after two, so a decoder must check the length
    // before it reads on.
    QTest::newRow("truncated sequence -> '?' per byte")
        << QByteArray("a\xe2\x82") << QByteArray("a??");
    // C0 AF would decode to 0x2F, but UTF-8 allows only the shortest form of a character.
    QTest::newRow("overlong '/' -> '?' per byte") << QByteArray("\xc0\xaf") << QByteArray("??");
    // ED A0 80 has the shape of a valid three-byte sequence; it fails on its value, as surrogates
    // are not allowed in UTF-8.
    QTest::newRow("surrogate D800 -> '?' per byte")
        << QByteArray("\xed\xa0\x80") << QByteArray("???");
    QTest::newRow("four-byte U+1F600 -> kept")
        << QByteArray("\xf0\x9f\x98\x80") << QByteArray("\xf0\x9f\x98\x80");
    // F4 90 80 80 would decode to 0x110000, one above the last code point, so checking the lead
    // byte alone is not enough.
    QTest::newRow("beyond U+10FFFF -> '?' per byte")
        << QByteArray("\xf4\x90\x80\x80") << QByteArray("????");
}

void TestUserTexts::printableText() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, printable);

    // Both sides are compared as raw bytes; decoding them to QString first would hide malformed
    // output behind replacement characters.
    QCOMPARE(QByteArray::fromStdString(PrintableText(text.toStdString())), printable);
}

// The functions under test work on plain strings and need no application object, so the test runs
// without a display.
QTEST_APPLESS_MAIN(TestUserTexts)
#include "tst_user_texts.moc"
