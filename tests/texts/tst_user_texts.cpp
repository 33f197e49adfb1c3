// The rules that turn a failure into the text of its box: which message a failure carries, the
// full stop of the error box and the text of the fatal error box.

#include <QtTest>

#include <stdexcept>

#include "texts/user_texts.h"

Q_DECLARE_METATYPE(std::exception_ptr)

class TstUserTexts : public QObject {
    Q_OBJECT

private slots:
    void fehlermeldung_data();
    void fehlermeldung();
    void fehlerboxText_data();
    void fehlerboxText();
    void fatalerFehlerText_data();
    void fatalerFehlerText();
};

void TstUserTexts::fehlermeldung_data() {
    QTest::addColumn<std::exception_ptr>("fehler");
    // "Meldung <text>" for a message, "keine" for none.
    QTest::addColumn<QByteArray>("ergebnis");

    QTest::newRow("std::runtime_error Datei fehlt -> Datei fehlt")
        << std::make_exception_ptr(std::runtime_error("Datei fehlt"))
        << QByteArray("Meldung Datei fehlt");
    QTest::newRow("std::logic_error with empty message -> empty message")
        << std::make_exception_ptr(std::logic_error("")) << QByteArray("Meldung ");
    QTest::newRow("int 42 -> none") << std::make_exception_ptr(42) << QByteArray("keine");
    QTest::newRow("no failure -> none") << std::exception_ptr() << QByteArray("keine");
}

void TstUserTexts::fehlermeldung() {
    QFETCH(std::exception_ptr, fehler);
    QFETCH(QByteArray, ergebnis);

    const std::optional<std::string> meldung = Fehlermeldung(fehler);
    QCOMPARE(meldung ? "Meldung " + QByteArray::fromStdString(*meldung) : QByteArray("keine"),
             ergebnis);
}

void TstUserTexts::fehlerboxText_data() {
    QTest::addColumn<QByteArray>("meldung");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("letter -> full stop appended")
        << QByteArray("Gleitkommaüberlauf") << QByteArray("Gleitkommaüberlauf.");
    QTest::newRow("conversion message -> full stop appended")
        << QByteArray("'abc' ist kein gültiger Gleitkommawert")
        << QByteArray("'abc' ist kein gültiger Gleitkommawert.");
    QTest::newRow("empty -> empty") << QByteArray("") << QByteArray("");
    QTest::newRow("ends in '.' -> unchanged") << QByteArray("Fertig.") << QByteArray("Fertig.");
    QTest::newRow("ends in '!' -> unchanged")
        << QByteArray("Ungültiger Wert!") << QByteArray("Ungültiger Wert!");
    QTest::newRow("ends in ',' -> unchanged") << QByteArray("a,") << QByteArray("a,");
    QTest::newRow("ends in '-' (45) -> unchanged") << QByteArray("a-") << QByteArray("a-");
    QTest::newRow("ends in ')' -> unchanged") << QByteArray("a)") << QByteArray("a)");
    QTest::newRow("ends in '\"' -> unchanged") << QByteArray("a\"") << QByteArray("a\"");
    QTest::newRow("ends in apostrophe -> unchanged") << QByteArray("a'") << QByteArray("a'");
    QTest::newRow("ends in blank -> unchanged") << QByteArray("a ") << QByteArray("a ");
    QTest::newRow("ends in '/' (47) -> full stop") << QByteArray("a/") << QByteArray("a/.");
    QTest::newRow("ends in digit -> full stop") << QByteArray("a1") << QByteArray("a1.");
    QTest::newRow("ends in ':' -> full stop") << QByteArray("a:") << QByteArray("a:.");
    QTest::newRow("ends in '?' -> full stop") << QByteArray("a?") << QByteArray("a?.");
    QTest::newRow("ends in umlaut (UTF-8) -> full stop") << QByteArray("Maß") << QByteArray("Maß.");
}

void TstUserTexts::fehlerboxText() {
    QFETCH(QByteArray, meldung);
    QFETCH(QByteArray, text);

    QCOMPARE(QByteArray::fromStdString(FehlerboxText(meldung.toStdString())), text);
}

void TstUserTexts::fatalerFehlerText_data() {
    QTest::addColumn<QByteArray>("klasse");
    QTest::addColumn<QByteArray>("modul");
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<QByteArray>("meldung");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("letter -> full stop, offset eight hex digits")
        << QByteArray("EConvertError") << QByteArray("Sparbuch") << quint64(0x1234)
        << QByteArray("'abc' ist kein gültiger Gleitkommawert")
        << QByteArray("Exception EConvertError in Modul Sparbuch bei 00001234.\n"
                      "'abc' ist kein gültiger Gleitkommawert.");
    QTest::newRow("'!' -> full stop as well")
        << QByteArray("Exception") << QByteArray("Sparbuch") << quint64(0xABCDEF01)
        << QByteArray("Fehler!")
        << QByteArray("Exception Exception in Modul Sparbuch bei ABCDEF01.\nFehler!.");
    QTest::newRow("'.' -> unchanged")
        << QByteArray("EOverflow") << QByteArray("libsparbuch.so") << quint64(0)
        << QByteArray("Fertig.")
        << QByteArray("Exception EOverflow in Modul libsparbuch.so bei 00000000.\nFertig.");
    QTest::newRow("empty -> nothing appended")
        << QByteArray("EInvalidOp") << QByteArray("Sparbuch") << quint64(0xfe) << QByteArray("")
        << QByteArray("Exception EInvalidOp in Modul Sparbuch bei 000000FE.\n");
    QTest::newRow("offset above 32 bits -> all its digits")
        << QByteArray("EZeroDivide") << QByteArray("Sparbuch") << quint64(0x123456789)
        << QByteArray("Gleitkommadivision durch Null")
        << QByteArray("Exception EZeroDivide in Modul Sparbuch bei 123456789.\n"
                      "Gleitkommadivision durch Null.");
}

void TstUserTexts::fatalerFehlerText() {
    QFETCH(QByteArray, klasse);
    QFETCH(QByteArray, modul);
    QFETCH(quint64, offset);
    QFETCH(QByteArray, meldung);
    QFETCH(QByteArray, text);

    QCOMPARE(QByteArray::fromStdString(FatalerFehlerText(klasse.toStdString(), modul.toStdString(),
                                                         static_cast<uintptr_t>(offset),
                                                         meldung.toStdString())),
             text);
}

QTEST_APPLESS_MAIN(TstUserTexts)
#include "tst_user_texts.moc"
