// The growth factors and the forward and backward forms, end to end from field texts:
// StoreSingle(ZahlAusText(text)) for each input, then the factor and the form.
//
// Simple-interest expectations come from tools/gen_calc_expectations.py (exact rationals, checked
// in as calc_expectations.inc). Compound-interest expectations are the worked examples of the
// savings calculator (stored results as single bit patterns and display texts), since their
// logarithm and exponential come from the unit's own fyl2x and f2xm1.

#include <QtTest>

#include "calc/interest.h"
#include "calc_test_support.h"

namespace {

#include "calc_expectations.inc"

const char kTrennzeichen[] = {',', '.'};

enum class Richtung { Auf, Ab };

float Lesen(const QByteArray& text) {
    const float wert = StoreSingle(ZahlAusText(text.toStdString()));
    return wert;
}

float Zinseszins(Richtung richtung, float betrag, float zins, int32_t n) {
    const Extended faktor = FaktorZinseszins(n, zins);
    return richtung == Richtung::Auf ? Aufzinsen(faktor, betrag) : Abzinsen(faktor, betrag);
}

// Row tag "A '1000' Z '5' n 10 -> 44CB9CA1 [,]".
QByteArray Tag(Richtung r, const QByteArray& betrag, const QByteArray& zins, int n,
               const QByteArray& erwartet, char sep) {
    return (r == Richtung::Auf ? "A '" : "E '") + betrag + "' Z '" + zins + "' n " +
           QByteArray::number(n) + " -> " + erwartet + " [" + sep + "]";
}

} // namespace

Q_DECLARE_METATYPE(Richtung)

class TstInterest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void einfach_data();
    void einfach();
    void einfachFehler_data();
    void einfachFehler();
    void zinseszins_data();
    void zinseszins();
    void zinseszinsFehler_data();
    void zinseszinsFehler();
    void faktorEinsExakt_data();
    void faktorEinsExakt();
    void speichernDesTextes_data();
    void speichernDesTextes();
};

void TstInterest::initTestCase() {
    FpuInitialisieren();
}

void TstInterest::einfach_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<Richtung>("richtung");
    QTest::addColumn<QByteArray>("betrag");
    QTest::addColumn<QByteArray>("zins");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("faktor");
    QTest::addColumn<QString>("ergebnis");

    for (char sep : kTrennzeichen)
        for (const EinfachErwartung& e : kEinfachErwartungen) {
            const QByteArray betrag = MitTrennzeichen(e.betrag, sep);
            const QByteArray zins = MitTrennzeichen(e.zins, sep);
            for (Richtung r : {Richtung::Auf, Richtung::Ab}) {
                const char* ergebnis = r == Richtung::Auf ? e.auf : e.ab;
                if (ergebnis[0] == 'E')
                    continue; // a failure row
                QTest::newRow(Tag(r, betrag, zins, e.laufzeit, ergebnis, sep).constData())
                    << sep << r << betrag << zins << e.laufzeit << QString(e.faktor)
                    << QString(ergebnis);
            }
        }
}

void TstInterest::einfach() {
    QFETCH(char, sep);
    QFETCH(Richtung, richtung);
    QFETCH(QByteArray, betrag);
    QFETCH(QByteArray, zins);
    QFETCH(int, n);
    QFETCH(QString, faktor);
    QFETCH(QString, ergebnis);

    TrennzeichenWaechter trennzeichen(sep);
    const float a = Lesen(betrag);
    const float z = Lesen(zins);
    const Extended f = FaktorEinfach(n, z);
    QCOMPARE(ExtHex(f), faktor);
    const float e = richtung == Richtung::Auf ? Aufzinsen(f, a) : Abzinsen(f, a);
    QCOMPARE(SingleHex(e), ergebnis);
}

void TstInterest::einfachFehler_data() {
    QTest::addColumn<Richtung>("richtung");
    QTest::addColumn<QByteArray>("betrag");
    QTest::addColumn<QByteArray>("zins");
    QTest::addColumn<int>("n");
    QTest::addColumn<Fehler>("fehler");

    for (const EinfachErwartung& e : kEinfachErwartungen)
        for (Richtung r : {Richtung::Auf, Richtung::Ab}) {
            const char* ergebnis = r == Richtung::Auf ? e.auf : e.ab;
            if (ergebnis[0] != 'E')
                continue;
            QTest::newRow(Tag(r, e.betrag, e.zins, e.laufzeit, ergebnis, ',').constData())
                << r << QByteArray(e.betrag) << QByteArray(e.zins) << e.laufzeit
                << FehlerAusName(ergebnis);
        }
}

void TstInterest::einfachFehler() {
    QFETCH(Richtung, richtung);
    QFETCH(QByteArray, betrag);
    QFETCH(QByteArray, zins);
    QFETCH(int, n);
    QFETCH(Fehler, fehler);

    TrennzeichenWaechter trennzeichen(',');
    FpuWaechter waechter;
    const float a = Lesen(betrag);
    const Extended f = FaktorEinfach(n, Lesen(zins));
    if (richtung == Richtung::Auf)
        CALC_VERIFY_THROWS(fehler, Aufzinsen(f, a));
    else
        CALC_VERIFY_THROWS(fehler, Abzinsen(f, a));
    CALC_VERIFY_FPU_SAUBER();
}

void TstInterest::zinseszins_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<Richtung>("richtung");
    QTest::addColumn<QByteArray>("betrag");
    QTest::addColumn<QByteArray>("zins");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("ergebnis");
    QTest::addColumn<QByteArray>("text"); // empty: the cents rounding raises EInvalidOp

    struct Beispiel {
        Richtung richtung;
        const char* betrag;
        const char* zins;
        int n;
        const char* ergebnis;
        const char* text;
    };
    const Beispiel beispiele[] = {
        {Richtung::Auf, "1000", "5", 10, "44CB9CA1", "1628,89"},
        {Richtung::Ab, "1628,89", "5", 10, "4479FFD2", "1000"},
        {Richtung::Auf, "1000", "5", 1, "44834000", "1050"},
        {Richtung::Auf, "1000", "5", 2, "4489D000", "1102,5"}, // 1102.5
        {Richtung::Ab, "1000", "50", 1, "4426AAAB", "666,67"},
        {Richtung::Ab, "1000", "5", 10, "44197A73", "613,91"},
        {Richtung::Auf, "100", "3", 30, "4372B9EB", "242,73"},   // 242.7262420654296875
        {Richtung::Auf, "1000", "-5", 10, "4415AF2A", "598,74"}, // 598.7369384765625
        {Richtung::Auf, "1000", "5", 0, "447A0000", "1000"},
        {Richtung::Auf, "1000", "0", 500, "447A0000", "1000"},
        {Richtung::Auf, "1000", "-99,99999", 500, "00000000", "0"},
        {Richtung::Ab, "0", "-99,99999", 500, "00000000", "0"},
        {Richtung::Auf, "1", "100", 127, "7F000000", ""}, // 2^127
        {Richtung::Auf, "1000", "10", 337, "5B9E1361", "8,89887073060782E16"},
        {Richtung::Auf, "1000", "10", 338, "5BADE21E", ""}, // 97887578895679488
        {Richtung::Auf, "1000", "10", 500, "66D27B22", ""}, // the single nearest 4.9698418E23
    };
    for (char sep : kTrennzeichen)
        for (const Beispiel& b : beispiele) {
            const QByteArray betrag = MitTrennzeichen(b.betrag, sep);
            const QByteArray zins = MitTrennzeichen(b.zins, sep);
            const QByteArray text = MitTrennzeichen(b.text, sep);
            QTest::newRow(
                Tag(b.richtung, betrag, zins, b.n, QByteArray(b.ergebnis) + " '" + text + "'", sep)
                    .constData())
                << sep << b.richtung << betrag << zins << b.n << QString(b.ergebnis) << text;
        }
}

void TstInterest::zinseszins() {
    QFETCH(char, sep);
    QFETCH(Richtung, richtung);
    QFETCH(QByteArray, betrag);
    QFETCH(QByteArray, zins);
    QFETCH(int, n);
    QFETCH(QString, ergebnis);
    QFETCH(QByteArray, text);

    TrennzeichenWaechter trennzeichen(sep);
    FpuWaechter waechter;
    const float e = Zinseszins(richtung, Lesen(betrag), Lesen(zins), n);
    QCOMPARE(SingleHex(e), ergebnis);
    if (text.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(EInvalidOp, BetragText(e));
        CALC_VERIFY_FPU_SAUBER();
    } else {
        QCOMPARE(QByteArray::fromStdString(BetragText(e)), text);
    }
}

void TstInterest::zinseszinsFehler_data() {
    QTest::addColumn<Richtung>("richtung");
    QTest::addColumn<QByteArray>("betrag");
    QTest::addColumn<QByteArray>("zins");
    QTest::addColumn<int>("n");
    QTest::addColumn<Fehler>("fehler");

    // The logarithm comes before the multiplication by n, so it faults for n = 0 as well.
    QTest::newRow("Z -100 n 0 -> EZeroDivide (logarithm of 0)")
        << Richtung::Auf << QByteArray("1000") << QByteArray("-100") << 0 << Fehler::ZeroDivide;
    QTest::newRow("Z -100 n 10 -> EZeroDivide")
        << Richtung::Ab << QByteArray("1000") << QByteArray("-100") << 10 << Fehler::ZeroDivide;
    QTest::newRow("Z -150 n 0 -> EInvalidOp (logarithm of -0.5)")
        << Richtung::Auf << QByteArray("1000") << QByteArray("-150") << 0 << Fehler::InvalidOp;
    QTest::newRow("Z -150 n 1 -> EInvalidOp")
        << Richtung::Ab << QByteArray("1000") << QByteArray("-150") << 1 << Fehler::InvalidOp;
    QTest::newRow("Z 1E36 n 500 -> EOverflow inside the exponential")
        << Richtung::Auf << QByteArray("1000") << QByteArray("1E36") << 500 << Fehler::Overflow;
    QTest::newRow("A 1 Z 100 n 128 -> EOverflow at the store (2^128)")
        << Richtung::Auf << QByteArray("1") << QByteArray("100") << 128 << Fehler::Overflow;
    QTest::newRow("E 1000 Z -99,99999 n 500 -> EOverflow at the store")
        << Richtung::Ab << QByteArray("1000") << QByteArray("-99,99999") << 500 << Fehler::Overflow;
}

void TstInterest::zinseszinsFehler() {
    QFETCH(Richtung, richtung);
    QFETCH(QByteArray, betrag);
    QFETCH(QByteArray, zins);
    QFETCH(int, n);
    QFETCH(Fehler, fehler);

    TrennzeichenWaechter trennzeichen(',');
    FpuWaechter waechter;
    const float a = Lesen(betrag);
    const float z = Lesen(zins);
    CALC_VERIFY_THROWS(fehler, Zinseszins(richtung, a, z, n));
    CALC_VERIFY_FPU_SAUBER();
}

void TstInterest::faktorEinsExakt_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<quint32>("zins");

    QTest::newRow("n 0, Z 5 -> 1") << 0 << quint32(0x40A00000);
    QTest::newRow("n 0, Z -99.99999 -> 1") << 0 << BitsOfSingle(-99.99999f);
    QTest::newRow("n 0, Z 3E38 -> 1") << 0 << quint32(0x7F61B1E6);
    QTest::newRow("n 1, Z 0 -> 1") << 1 << quint32(0);
    QTest::newRow("n 500, Z 0 -> 1") << 500 << quint32(0);
    QTest::newRow("n 500, Z -0 -> 1") << 500 << quint32(0x80000000);
}

void TstInterest::faktorEinsExakt() {
    QFETCH(int, n);
    QFETCH(quint32, zins);

    QCOMPARE(ExtHex(FaktorZinseszins(n, SingleFromBits(zins))), "3FFF:8000000000000000");
}

void TstInterest::speichernDesTextes_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("single"); // or the failure class
    QTest::addColumn<QByteArray>("betragText");

    struct Zeile {
        const char* text;
        const char* single;
        const char* betragText;
    };
    const Zeile zeilen[] = {
        {"1234567,89", "4996B43F", "1234567,88"}, // 1234567.875, a cents tie to even
        {"12345678,91", "4B3C614F", "12345679"},
        {"16777217", "4B800000", "16777216"},
        {"0,1", "3DCCCCCD", "0,1"},
        {"3,4028235E38", "7F7FFFFF", ""},
        {"1E-40", "000116C2", "0"},
        {"1E-50", "00000000", "0"},
        {"-1E-50", "80000000", "0"},
        {"1E39", "EOverflow", ""},
        {"-1E39", "EOverflow", ""},
        {"1E50", "EOverflow", ""},
    };
    for (char sep : kTrennzeichen)
        for (const Zeile& z : zeilen) {
            const QByteArray text = MitTrennzeichen(z.text, sep);
            const QByteArray betragText = MitTrennzeichen(z.betragText, sep);
            QTest::newRow(("'" + text + "' -> " + z.single + " [" + sep + "]").constData())
                << sep << text << QString(z.single) << betragText;
        }
}

void TstInterest::speichernDesTextes() {
    QFETCH(char, sep);
    QFETCH(QByteArray, text);
    QFETCH(QString, single);
    QFETCH(QByteArray, betragText);

    TrennzeichenWaechter trennzeichen(sep);
    FpuWaechter waechter;
    if (single.startsWith('E')) {
        // The text converts (1E39 is a valid number); only the store overflows.
        const Extended wert = ZahlAusText(text.toStdString());
        CALC_VERIFY_THROWS(FehlerAusName(qPrintable(single)), StoreSingle(wert));
        CALC_VERIFY_FPU_SAUBER();
        return;
    }
    const float wert = Lesen(text);
    QCOMPARE(SingleHex(wert), single);
    if (!betragText.isEmpty())
        QCOMPARE(QByteArray::fromStdString(BetragText(wert)), betragText);
}

QTEST_APPLESS_MAIN(TstInterest)
#include "tst_interest.moc"
