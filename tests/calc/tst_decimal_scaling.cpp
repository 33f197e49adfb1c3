// The power-of-ten table and the three-step scaling built on it.
//
// Independent route for the table: a small big-integer computation of 10^n in this test, rounded
// to 64 significand bits with ties to even, against the generated bit patterns.

#include <QtTest>

#include <vector>

#include "calc/decimal_scaling.h"
#include "calc/powers_of_ten.h"
#include "calc_test_support.h"

namespace {

// 10^n rounded to the nearest extended number, from exact integer arithmetic.
QString NaechsteZehnerpotenz(int n) {
    std::vector<uint32_t> wert{1}; // little-endian base 2^32
    for (int i = 0; i < n; ++i) {
        uint64_t uebertrag = 0;
        for (uint32_t& wort : wert) {
            const uint64_t produkt = uint64_t{wort} * 10 + uebertrag;
            wort = static_cast<uint32_t>(produkt);
            uebertrag = produkt >> 32;
        }
        if (uebertrag != 0)
            wert.push_back(static_cast<uint32_t>(uebertrag));
    }
    auto bit = [&](int64_t i) { return i < 0 ? 0u : (wert[size_t(i / 32)] >> (i % 32)) & 1u; };
    const int64_t laenge = int64_t(wert.size()) * 32 - __builtin_clz(wert.back());
    uint64_t signifikand = 0;
    for (int64_t i = laenge - 1; i >= laenge - 64; --i)
        signifikand = (signifikand << 1) | bit(i);
    bool rest = false; // any bit below the rounding bit
    for (int64_t i = laenge - 66; i >= 0 && !rest; --i)
        rest = bit(i) != 0;
    int64_t exponent = laenge - 1;
    const bool rundungsbit = bit(laenge - 65) != 0;
    if (rundungsbit && (rest || (signifikand & 1))) {
        if (++signifikand == 0) {
            signifikand = uint64_t{1} << 63;
            ++exponent;
        }
    }
    return ExtHex(ExtendedFromBits(static_cast<uint16_t>(exponent + 16383), signifikand));
}

} // namespace

class TstDecimalScaling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bis27Exakt();
    void tabelle_data();
    void tabelle();
    void skalieren_data();
    void skalieren();
    void ueberlaufWirdVermerkt_data();
    void ueberlaufWirdVermerkt();
};

void TstDecimalScaling::initTestCase() {
    FpuInitialisieren();
}

void TstDecimalScaling::bis27Exakt() {
    // 10^k = 5^k * 2^k, and 5^k fits 64 bits up to k = 27: the exact significand is 5^k shifted
    // to the top, with nothing to round.
    uint64_t fuenfHochK = 1;
    for (unsigned k = 0; k <= 27; ++k, fuenfHochK *= 5) {
        const int hoechstesBit = 63 - __builtin_clzll(fuenfHochK);
        const uint64_t signifikand = fuenfHochK << (63 - hoechstesBit);
        const auto exponent = static_cast<uint16_t>(16383 + int(k) + hoechstesBit);
        QCOMPARE(ExtHex(ZehnerEinzeln(k)), ExtHex(ExtendedFromBits(exponent, signifikand)));
    }
}

void TstDecimalScaling::tabelle_data() {
    QTest::addColumn<int>("exponent");
    QTest::addColumn<QString>("eintrag");

    for (unsigned i = 0; i < 32; ++i)
        QTest::addRow("10^%u", i) << int(i) << ExtHex(ZehnerEinzeln(i));
    for (unsigned j = 1; j < 16; ++j)
        QTest::addRow("10^%u (32 j)", 32 * j) << int(32 * j) << ExtHex(ZehnerMal32(j));
    for (unsigned j = 1; j < 10; ++j)
        QTest::addRow("10^%u (512 j)", 512 * j) << int(512 * j) << ExtHex(ZehnerMal512(j));
}

void TstDecimalScaling::tabelle() {
    QFETCH(int, exponent);
    QFETCH(QString, eintrag);

    QCOMPARE(eintrag, NaechsteZehnerpotenz(exponent));
}

void TstDecimalScaling::skalieren_data() {
    QTest::addColumn<QString>("wert");
    QTest::addColumn<qint64>("k");
    QTest::addColumn<QString>("erwartet");

    const QString eins = "3FFF:8000000000000000";
    // Expected values: exact powers for small k; for the large ones the rounded three-step
    // products as modelled by tools/gen_calc_expectations.py ("1E4932" and friends there).
    QTest::newRow("k = 0 -> unchanged")
        << "3FFB:CCCCCCCCCCCCCCCD" << qint64(0) << "3FFB:CCCCCCCCCCCCCCCD";
    QTest::newRow("1 * 10^27 -> exact") << eins << qint64(27) << "4058:CECB8F27F4200F3A";
    QTest::newRow("1 / 10^1 -> nearest 0.1") << eins << qint64(-1) << "3FFB:CCCCCCCCCCCCCCCD";
    QTest::newRow("1 * 10^4932 in three steps") << eins << qint64(4932) << "7FFE:D72CB2A95C7EF6CD";
    QTest::newRow("1 * 10^499 in three steps") << eins << qint64(499) << "4678:C7C265EA160544AC";
    QTest::newRow("1 / 10^499 in three steps") << eins << qint64(-499) << "3985:A40990A804D28120";
    QTest::newRow("1 / 10^4932 -> subnormal") << eins << qint64(-4932) << "0000:261247C8F29357F0";
    QTest::newRow("1 / 10^5119 -> 0 by underflow")
        << eins << qint64(-5119) << "0000:0000000000000000";
    // 1.19E4932 / 10^5119 would be 1.19E-187, but from 5120 places on the result is 0 by rule.
    QTest::newRow("largest / 10^5120 -> 0 by rule")
        << "7FFE:FFFFFFFFFFFFFFFF" << qint64(-5120) << "0000:0000000000000000";
    QTest::newRow("1 / 10^(2^40) -> 0 by rule")
        << eins << qint64(-(qint64(1) << 40)) << "0000:0000000000000000";
    QTest::newRow("0 * 10^6000 -> 0")
        << "0000:0000000000000000" << qint64(6000) << "0000:0000000000000000";
}

void TstDecimalScaling::skalieren() {
    QFETCH(QString, wert);
    QFETCH(qint64, k);
    QFETCH(QString, erwartet);

    uint16_t status = 0;
    QCOMPARE(ExtHex(ZehnerSkalieren(ExtAusHex(wert), k, status)), erwartet);
    QCOMPARE(status & x87::kOverflow, 0);
}

void TstDecimalScaling::ueberlaufWirdVermerkt_data() {
    QTest::addColumn<QString>("wert");
    QTest::addColumn<qint64>("k");

    QTest::newRow("1 * 10^4933 -> inf, OE") << "3FFF:8000000000000000" << qint64(4933);
    QTest::newRow("1 * 10^4999 -> inf, OE") << "3FFF:8000000000000000" << qint64(4999);
    QTest::newRow("1 * 10^6000 -> inf, OE") << "3FFF:8000000000000000" << qint64(6000);
    QTest::newRow("1E4931 * 10^2 -> inf, OE") << "7FFB:AC23C22116CBF8A3" << qint64(2);
}

void TstDecimalScaling::ueberlaufWirdVermerkt() {
    QFETCH(QString, wert);
    QFETCH(qint64, k);

    FpuWaechter waechter;
    uint16_t status = 0;
    QCOMPARE(ExtHex(ZehnerSkalieren(ExtAusHex(wert), k, status)), "7FFF:8000000000000000");
    QVERIFY(status & x87::kOverflow);
}

QTEST_APPLESS_MAIN(TstDecimalScaling)
#include "tst_decimal_scaling.moc"
