// Amount text: ZahlAusText, AufCentRunden, ZahlAlsText, BetragText and TrennzeichenLesen.
//
// Expected values come from tools/gen_calc_expectations.py (exact rational arithmetic, checked
// in as calc_expectations.inc) and from the worked examples; every text row runs with ',' and
// with '.' as the separator.

#include <QtTest>

#include "calc_test_support.h"

namespace {

#include "calc_expectations.inc"

const char kTrennzeichen[] = {',', '.'};

// Row tag "'text' -> expected [sep]".
QByteArray Tag(const QByteArray& text, const QByteArray& erwartet, char sep) {
    return "'" + text + "' -> " + erwartet + " [" + sep + "]";
}

// "'<text>' ist kein gültiger Gleitkommawert"
QByteArray Meldung(const QByteArray& text) {
    return "'" + text + "' ist kein gültiger Gleitkommawert";
}

Extended ExtendedQuotient(int32_t a, float b) {
    return x87::Div(x87::Fild(a), LoadSingle(b));
}

} // namespace

class TstAmountText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void zahlAusText_data();
    void zahlAusText();
    void zahlAusTextUngueltig_data();
    void zahlAusTextUngueltig();
    void nulBeendetDenText();
    void vieleNachkommastellen();
    void steuerwortDesAufrufers_data();
    void steuerwortDesAufrufers();
    void ueberlaufBleibtKonvertierungsfehler();

    void aufCentRunden_data();
    void aufCentRunden();
    void aufCentRundenFehler_data();
    void aufCentRundenFehler();
    void betragTextExtended();

    void zahlAlsText_data();
    void zahlAlsText();

    void trennzeichenLesen_data();
    void trennzeichenLesen();
};

void TstAmountText::initTestCase() {
    FpuInitialisieren();
}

void TstAmountText::zahlAusText_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("bits");

    for (char sep : kTrennzeichen)
        for (const ParseErwartung& e : kParseErwartungen) {
            const QByteArray text = MitTrennzeichen(e.text, sep);
            QTest::newRow(Tag(text, e.bits, sep).constData()) << sep << text << QString(e.bits);
        }
}

void TstAmountText::zahlAusText() {
    QFETCH(char, sep);
    QFETCH(QByteArray, text);
    QFETCH(QString, bits);

    TrennzeichenWaechter trennzeichen(sep);
    QCOMPARE(ExtHex(ZahlAusText(text.toStdString())), bits);
    CALC_VERIFY_FPU_SAUBER();
}

void TstAmountText::zahlAusTextUngueltig_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<QByteArray>("text");

    const QByteArray ungueltig[] = {
        "",
        "   ",
        "\t1",
        "1\t",
        "\xC2\xA0"
        "1",
        "1\xC2\xA0",
        "++5",
        "- 5",
        "5-",
        "+-1",
        "-",
        "+",
        "1.5",
        "0.00",
        "1.000,50",
        "1 000",
        "1,2,3",
        ",,",
        "1,5,",
        "12a",
        "abc",
        " 1x",
        "E7",
        "e",
        "-E7",
        "1E--5",
        "1E+-5",
        "1e5 5",
        "1e3.5",
        "0x10",
        "1E4933",
        "1E4999",
        "1E5000",
        "1E-5119",
        "1E500000",
        "9,99999999999999999999E4932",
        QByteArray("1") + QByteArray(4933, '0'),
    };
    for (char sep : kTrennzeichen)
        for (const QByteArray& roh : ungueltig) {
            const QByteArray text = MitTrennzeichen(roh, sep);
            QTest::newRow(Tag(text.left(40), "EConvertError", sep).constData()) << sep << text;
        }
}

void TstAmountText::zahlAusTextUngueltig() {
    QFETCH(char, sep);
    QFETCH(QByteArray, text);

    TrennzeichenWaechter trennzeichen(sep);
    QVERIFY_THROWS_EXCEPTION(EConvertError, ZahlAusText(text.toStdString()));
    CALC_VERIFY_FPU_SAUBER();
    try {
        ZahlAusText(text.toStdString());
    } catch (const EConvertError& e) {
        QCOMPARE(QByteArray::fromStdString(e.Message()), Meldung(text));
    }
}

void TstAmountText::nulBeendetDenText() {
    TrennzeichenWaechter trennzeichen(',');
    // Bytes after an embedded NUL are not read ...
    QCOMPARE(ExtHex(ZahlAusText(std::string("12\0x", 4))), "4002:C000000000000000");
    // ... but an invalid text is quoted whole, as passed in.
    const std::string text("a\0b", 3);
    try {
        ZahlAusText(text);
        QFAIL("'a' is no number");
    } catch (const EConvertError& e) {
        QCOMPARE(e.Message(), "'" + text + "' ist kein gültiger Gleitkommawert");
    }
}

void TstAmountText::vieleNachkommastellen() {
    TrennzeichenWaechter trennzeichen(',');
    // Any number of digits is read: 5000 fraction zeros before a 1 scale by 10^-5001, which
    // underflows to 0; more than 5120 give 0 by rule.
    const std::string klein = "0," + std::string(5000, '0') + "1";
    QCOMPARE(ExtHex(ZahlAusText(klein)), "0000:0000000000000000");
    const std::string winzig = "-0," + std::string(6000, '0') + "7E3";
    QCOMPARE(ExtHex(ZahlAusText(winzig)), "8000:0000000000000000");
    // 4932 digits stay in range, the accumulation overflows one digit later.
    QVERIFY(ZahlAusText("1" + std::string(4931, '0')) > 0);
    QVERIFY_THROWS_EXCEPTION(EConvertError, ZahlAusText("1" + std::string(4933, '0')));
    CALC_VERIFY_FPU_SAUBER();
}

void TstAmountText::steuerwortDesAufrufers_data() {
    QTest::addColumn<quint16>("wort");

    QTest::newRow("round down 0x173F") << quint16(0x173F);
    QTest::newRow("round toward zero 0x1F3F") << quint16(0x1F3F);
    QTest::newRow("53-bit precision 0x123F") << quint16(0x123F);
}

void TstAmountText::steuerwortDesAufrufers() {
    QFETCH(quint16, wort);

    TrennzeichenWaechter trennzeichen(',');
    FpuWaechter waechter;
    FpuSteuerwortSetzen(wort);
    // The scanner rounds to nearest at 64 bits whatever the caller set ...
    const QString wert = ExtHex(ZahlAusText("0,1"));
    const uint16_t danach = FpuSteuerwort();
    const uint16_t status = FpuStatus() & x87::kExceptionFlags;
    bool gefangen = false;
    try {
        ZahlAusText("1E4933");
    } catch (const EConvertError&) {
        gefangen = true;
    }
    const uint16_t nachFehler = FpuSteuerwort();
    FpuSteuerwortSetzen(kSteuerwort);
    QCOMPARE(wert, "3FFB:CCCCCCCCCCCCCCCD");
    // ... and gives the caller's word back, with its own flags cleared, on both paths.
    QCOMPARE(danach, wort);
    QCOMPARE(status, 0);
    QVERIFY(gefangen);
    QCOMPARE(nachFehler, wort);
}

void TstAmountText::ueberlaufBleibtKonvertierungsfehler() {
    // Even under a word with unmasked traps, the scanner's overflow stays a conversion error: it
    // runs masked and clears its flags before the caller's word returns.
    TrennzeichenWaechter trennzeichen(',');
    FpuWaechter waechter;
    bool konvertierungsfehler = false;
    uint16_t danach = 0;
    {
        FpuSteuerwortSetzen(0x1332);
        try {
            ZahlAusText("1E4999");
        } catch (const EConvertError&) {
            konvertierungsfehler = true;
        }
        danach = FpuSteuerwort();
        FpuSteuerwortSetzen(kSteuerwort);
    }
    QVERIFY(konvertierungsfehler);
    QCOMPARE(danach, uint16_t(0x1332));
}

void TstAmountText::aufCentRunden_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<quint32>("single");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QByteArray>("text");

    for (char sep : kTrennzeichen)
        for (const CentErwartung& e : kCentErwartungen) {
            if (e.text[0] == '\0')
                continue; // a failure row
            const QByteArray text = MitTrennzeichen(e.text, sep);
            QTest::newRow(Tag(e.name, text, sep).constData())
                << sep << quint32(e.single) << QString(e.bits) << text;
        }
}

void TstAmountText::aufCentRunden() {
    QFETCH(char, sep);
    QFETCH(quint32, single);
    QFETCH(QString, bits);
    QFETCH(QByteArray, text);

    TrennzeichenWaechter trennzeichen(sep);
    const Extended x = LoadSingle(SingleFromBits(single));
    QCOMPARE(ExtHex(AufCentRunden(x)), bits);
    QCOMPARE(QByteArray::fromStdString(BetragText(x)), text);
}

void TstAmountText::aufCentRundenFehler_data() {
    QTest::addColumn<QString>("wert");
    QTest::addColumn<Fehler>("fehler");

    for (const CentErwartung& e : kCentErwartungen)
        if (e.text[0] == '\0')
            QTest::newRow(QByteArray(e.name).append(" -> ").append(e.bits).constData())
                << ExtHex(LoadSingle(SingleFromBits(e.single))) << FehlerAusName(e.bits);
    QTest::newRow("+inf -> EInvalidOp") << "7FFF:8000000000000000" << Fehler::InvalidOp;
    QTest::newRow("-inf -> EInvalidOp") << "FFFF:8000000000000000" << Fehler::InvalidOp;
    QTest::newRow("NaN -> EInvalidOp") << "7FFF:C000000000000000" << Fehler::InvalidOp;
    // x * 100 leaves the extended range before the rounding to an integer is reached.
    QTest::newRow("1E4931 -> EOverflow") << "7FFB:AC23C22116CBF8A3" << Fehler::Overflow;
}

void TstAmountText::aufCentRundenFehler() {
    QFETCH(QString, wert);
    QFETCH(Fehler, fehler);

    FpuWaechter waechter;
    CALC_VERIFY_THROWS(fehler, AufCentRunden(ExtAusHex(wert)));
    CALC_VERIFY_FPU_SAUBER();
    CALC_VERIFY_THROWS(fehler, BetragText(ExtAusHex(wert)));
    CALC_VERIFY_FPU_SAUBER();
}

void TstAmountText::betragTextExtended() {
    // An unstored quotient: 1000 / 0.3f = 3333.33320087857... -> "3333,33".
    TrennzeichenWaechter trennzeichen(',');
    QCOMPARE(BetragText(ExtendedQuotient(1000, 0.3f)), "3333,33");
    Dezimaltrennzeichen = '.';
    QCOMPARE(BetragText(ExtendedQuotient(1000, 0.3f)), "3333.33");
}

void TstAmountText::zahlAlsText_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QByteArray>("text");

    struct Zusatz {
        const char* name;
        const char* bits;
        const char* text;
    };
    const Zusatz zusatz[] = {
        {"+inf", "7FFF:8000000000000000", "INF"},
        {"-inf", "FFFF:8000000000000000", "INF"},
        {"qNaN", "7FFF:C000000000000000", "NAN"},
        {"-qNaN", "FFFF:C000000000000000", "NAN"},
        {"pseudo-infinity", "7FFF:0000000000000000", "NAN"},
        {"unnormal", "4000:4000000000000000", "NAN"},
        {"1.5", "3FFF:C000000000000000", "1,5"},
    };
    for (char sep : kTrennzeichen) {
        for (const FormatErwartung& e : kFormatErwartungen) {
            const QByteArray text = MitTrennzeichen(e.text, sep);
            QTest::newRow(Tag(e.name, text, sep).constData()) << sep << QString(e.bits) << text;
        }
        for (const Zusatz& e : zusatz) {
            const QByteArray text = MitTrennzeichen(e.text, sep);
            QTest::newRow(Tag(e.name, text, sep).constData()) << sep << QString(e.bits) << text;
        }
    }
}

void TstAmountText::zahlAlsText() {
    QFETCH(char, sep);
    QFETCH(QString, bits);
    QFETCH(QByteArray, text);

    TrennzeichenWaechter trennzeichen(sep);
    const std::string ergebnis = ZahlAlsText(ExtAusHex(bits));
    QCOMPARE(QByteArray::fromStdString(ergebnis), text);
    QVERIFY(ergebnis.size() <= 23);
}

void TstAmountText::trennzeichenLesen_data() {
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcNumeric");
    QTest::addColumn<char>("erwartet");

    QTest::newRow("LC_ALL=de_DE.UTF-8 -> ','") << QByteArray("de_DE.UTF-8") << QByteArray() << ',';
    QTest::newRow("LC_ALL=C -> '.'") << QByteArray("C") << QByteArray() << '.';
    QTest::newRow("LC_ALL=POSIX -> '.'") << QByteArray("POSIX") << QByteArray() << '.';
    QTest::newRow("LC_ALL=C.UTF-8 -> '.'") << QByteArray("C.UTF-8") << QByteArray() << '.';
    QTest::newRow("unknown locale -> fallback '.'")
        << QByteArray("xx_NOWHERE.UTF-8") << QByteArray() << '.';
    QTest::newRow("LC_NUMERIC=de_DE.UTF-8 alone -> ','")
        << QByteArray() << QByteArray("de_DE.UTF-8") << ',';
    QTest::newRow("LC_ALL=C beats LC_NUMERIC=de_DE.UTF-8 -> '.'")
        << QByteArray("C") << QByteArray("de_DE.UTF-8") << '.';
}

void TstAmountText::trennzeichenLesen() {
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcNumeric);
    QFETCH(char, erwartet);

    auto wert = [](const QByteArray& v) {
        return v.isNull() ? std::nullopt : std::optional<std::string>(v.toStdString());
    };
    TrennzeichenWaechter trennzeichen('#');
    UmgebungWaechter all("LC_ALL", wert(lcAll));
    UmgebungWaechter numeric("LC_NUMERIC", wert(lcNumeric));
    UmgebungWaechter lang("LANG", std::nullopt);
    TrennzeichenLesen();
    QCOMPARE(Dezimaltrennzeichen, erwartet);
}

QTEST_APPLESS_MAIN(TstAmountText)
#include "tst_amount_text.moc"
