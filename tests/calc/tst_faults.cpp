// The failure classes and their messages.

#include <QtTest>

#include <memory>

#include "calc/faults.h"

class TstFaults : public QObject {
    Q_OBJECT

private slots:
    void klassen_data();
    void klassen();
    void konvertierungsfehler_data();
    void konvertierungsfehler();
    void konvertierungsfehlerMitNul();
    void adresseDesAusloesers();
};

Q_DECLARE_METATYPE(std::shared_ptr<Exception>)

void TstFaults::klassen_data() {
    QTest::addColumn<std::shared_ptr<Exception>>("fehler");
    QTest::addColumn<QByteArray>("klasse");
    QTest::addColumn<QByteArray>("meldung");
    QTest::addColumn<bool>("istMathe");

    QTest::newRow("EInvalidOp -> Ungültige Gleitkommaoperation")
        << std::shared_ptr<Exception>(std::make_shared<EInvalidOp>()) << QByteArray("EInvalidOp")
        << QByteArray("Ungültige Gleitkommaoperation") << true;
    QTest::newRow("EZeroDivide -> Gleitkommadivision durch Null")
        << std::shared_ptr<Exception>(std::make_shared<EZeroDivide>()) << QByteArray("EZeroDivide")
        << QByteArray("Gleitkommadivision durch Null") << true;
    QTest::newRow("EOverflow -> Gleitkommaüberlauf")
        << std::shared_ptr<Exception>(std::make_shared<EOverflow>()) << QByteArray("EOverflow")
        << QByteArray("Gleitkommaüberlauf") << true;
    QTest::newRow("EUnderflow -> Gleitkommaunterlauf")
        << std::shared_ptr<Exception>(std::make_shared<EUnderflow>()) << QByteArray("EUnderflow")
        << QByteArray("Gleitkommaunterlauf") << true;
    QTest::newRow("EConvertError of abc")
        << std::shared_ptr<Exception>(std::make_shared<EConvertError>("abc", nullptr))
        << QByteArray("EConvertError") << QByteArray("'abc' ist kein gültiger Gleitkommawert")
        << false;
}

void TstFaults::klassen() {
    QFETCH(std::shared_ptr<Exception>, fehler);
    QFETCH(QByteArray, klasse);
    QFETCH(QByteArray, meldung);
    QFETCH(bool, istMathe);

    QCOMPARE(QByteArray(fehler->ClassName()), klasse);
    QCOMPARE(QByteArray::fromStdString(fehler->Message()), meldung);
    QCOMPARE(QByteArray(fehler->what()), meldung);
    // The floating-point failures sit below EMathError and EExternal; the conversion error does
    // not, so a handler for math errors never swallows it.
    QCOMPARE(dynamic_cast<EMathError*>(fehler.get()) != nullptr, istMathe);
    QCOMPARE(dynamic_cast<EExternal*>(fehler.get()) != nullptr, istMathe);
    QVERIFY(dynamic_cast<std::exception*>(fehler.get()) != nullptr);
}

void TstFaults::konvertierungsfehler_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("meldung");

    QTest::newRow("abc -> 'abc' ist ...")
        << QByteArray("abc") << QByteArray("'abc' ist kein gültiger Gleitkommawert");
    QTest::newRow("empty -> '' ist ...")
        << QByteArray("") << QByteArray("'' ist kein gültiger Gleitkommawert");
    QTest::newRow("' 1x' keeps its blank")
        << QByteArray(" 1x") << QByteArray("' 1x' ist kein gültiger Gleitkommawert");
    QTest::newRow("umlaut text kept as bytes")
        << QByteArray("Zinsä") << QByteArray("'Zinsä' ist kein gültiger Gleitkommawert");
}

void TstFaults::konvertierungsfehler() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, meldung);

    QVERIFY_THROWS_EXCEPTION(EConvertError, KonvertierungsfehlerAusloesen(text.toStdString()));
    try {
        KonvertierungsfehlerAusloesen(text.toStdString());
    } catch (const EConvertError& e) {
        QCOMPARE(QByteArray::fromStdString(e.Message()), meldung);
    }
}

void TstFaults::konvertierungsfehlerMitNul() {
    // The message holds the whole text as passed in, bytes after an embedded NUL included.
    const std::string text("1\0x", 3);
    const EConvertError fehler(text, nullptr);
    QCOMPARE(fehler.Message(), "'" + text + "' ist kein gültiger Gleitkommawert");
    QCOMPARE(fehler.Message().size(), text.size() + 36);
}

void TstFaults::adresseDesAusloesers() {
    const void* adresse = nullptr;
    try {
        KonvertierungsfehlerAusloesen("abc");
    } catch (const Exception& e) {
        adresse = e.Address();
    }
    // The raising helper records where it was called from: code of this function.
    QVERIFY(adresse != nullptr);
    QVERIFY(adresse != reinterpret_cast<const void*>(&KonvertierungsfehlerAusloesen));
}

QTEST_APPLESS_MAIN(TstFaults)
#include "tst_faults.moc"
