// The power-of-ten table and the three-step scaling built on it.
//
// Independent route for the table: a small big-integer computation of 10^n in this test, rounded
// to 64 significand bits with ties to even, against the generated bit patterns. The scalings at
// the table's end come from tools/gen_calc_expectations.py (exact rationals,
// calc_expectations.inc).

#include <QtTest>

#include <vector>

#include "calc/decimal_scaling.h"
#include "calc/powers_of_ten.h"
#include "calc_test_support.h"

namespace {

#include "calc_expectations.inc"

// 10^n rounded to the nearest extended number, from exact integer arithmetic.
QString NearestPowerOfTen(int n) {
    std::vector<uint32_t> value{1}; // little-endian base 2^32
    for (int i = 0; i < n; ++i) {
        uint64_t carry = 0;
        for (uint32_t& word : value) {
            const uint64_t product = uint64_t{word} * 10 + carry;
            word = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            value.push_back(static_cast<uint32_t>(carry));
    }
    auto bit = [&](int64_t i) { return i < 0 ? 0u : (value[size_t(i / 32)] >> (i % 32)) & 1u; };
    const int64_t length = int64_t(value.size()) * 32 - __builtin_clz(value.back());
    uint64_t significand = 0;
    for (int64_t i = length - 1; i >= length - 64; --i)
        significand = (significand << 1) | bit(i);
    bool rest = false; // any bit below the rounding bit
    for (int64_t i = length - 66; i >= 0 && !rest; --i)
        rest = bit(i) != 0;
    int64_t exponent = length - 1;
    const bool roundingBit = bit(length - 65) != 0;
    if (roundingBit && (rest || (significand & 1))) {
        if (++significand == 0) {
            significand = uint64_t{1} << 63;
            ++exponent;
        }
    }
    return ExtHex(ExtendedFromBits(static_cast<uint16_t>(exponent + 16383), significand));
}

} // namespace

class TestDecimalScaling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exactUpTo27();
    void table_data();
    void table();
    void scale_data();
    void scale();
    void overflowIsNoted_data();
    void overflowIsNoted();
};

void TestDecimalScaling::initTestCase() {
    FpuInitialize();
}

void TestDecimalScaling::exactUpTo27() {
    // 10^k = 5^k * 2^k, and 5^k fits 64 bits up to k = 27: the exact significand is 5^k shifted
    // to the top, with nothing to round.
    uint64_t fiveToK = 1;
    for (unsigned k = 0; k <= 27; ++k, fiveToK *= 5) {
        const int highestBit = 63 - __builtin_clzll(fiveToK);
        const uint64_t significand = fiveToK << (63 - highestBit);
        const auto exponent = static_cast<uint16_t>(16383 + int(k) + highestBit);
        QCOMPARE(ExtHex(PowerOfTen(k)), ExtHex(ExtendedFromBits(exponent, significand)));
    }
}

void TestDecimalScaling::table_data() {
    QTest::addColumn<int>("exponent");
    QTest::addColumn<QString>("entry");

    for (unsigned i = 0; i < 32; ++i)
        QTest::addRow("10^%u", i) << int(i) << ExtHex(PowerOfTen(i));
    for (unsigned j = 1; j < 16; ++j)
        QTest::addRow("10^%u (32 j)", 32 * j) << int(32 * j) << ExtHex(PowerOfTen32(j));
    for (unsigned j = 1; j < 10; ++j)
        QTest::addRow("10^%u (512 j)", 512 * j) << int(512 * j) << ExtHex(PowerOfTen512(j));
}

void TestDecimalScaling::table() {
    QFETCH(int, exponent);
    QFETCH(QString, entry);

    QCOMPARE(entry, NearestPowerOfTen(exponent));
}

void TestDecimalScaling::scale_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("k");
    QTest::addColumn<QString>("expected");

    const QString one = "3FFF:8000000000000000";
    // Expected values: exact powers for small k; for the large ones the rounded three-step
    // products as modelled by tools/gen_calc_expectations.py ("1E4932" and friends there).
    QTest::newRow("k = 0 -> unchanged")
        << "3FFB:CCCCCCCCCCCCCCCD" << qint64(0) << "3FFB:CCCCCCCCCCCCCCCD";
    QTest::newRow("1 * 10^27 -> exact") << one << qint64(27) << "4058:CECB8F27F4200F3A";
    QTest::newRow("1 / 10^1 -> nearest 0.1") << one << qint64(-1) << "3FFB:CCCCCCCCCCCCCCCD";
    QTest::newRow("1 * 10^4932 in three steps") << one << qint64(4932) << "7FFE:D72CB2A95C7EF6CD";
    QTest::newRow("1 * 10^499 in three steps") << one << qint64(499) << "4678:C7C265EA160544AC";
    QTest::newRow("1 / 10^499 in three steps") << one << qint64(-499) << "3985:A40990A804D28120";
    QTest::newRow("1 / 10^4932 -> subnormal") << one << qint64(-4932) << "0000:261247C8F29357F0";
    QTest::newRow("1 / 10^5119 -> 0 by underflow")
        << one << qint64(-5119) << "0000:0000000000000000";
    // 1.19E4932 / 10^5119 would be 1.19E-187, but from 5120 places on the result is 0 by rule.
    QTest::newRow("largest / 10^5120 -> 0 by rule")
        << "7FFE:FFFFFFFFFFFFFFFF" << qint64(-5120) << "0000:0000000000000000";
    QTest::newRow("1 / 10^(2^40) -> 0 by rule")
        << one << qint64(-(qint64(1) << 40)) << "0000:0000000000000000";
    QTest::newRow("0 * 10^6000 -> 0")
        << "0000:0000000000000000" << qint64(6000) << "0000:0000000000000000";
    // Scales of 5119 places either way still take all three steps.
    for (const ScaleExpectation& e : kScaleExpectations)
        if (e.result[0] != 'E')
            QTest::newRow(QByteArray(e.name).append(" -> ").append(e.result).constData())
                << QString(e.value) << qint64(e.k) << QString(e.result);
}

void TestDecimalScaling::scale() {
    QFETCH(QString, value);
    QFETCH(qint64, k);
    QFETCH(QString, expected);

    uint16_t status = 0;
    QCOMPARE(ExtHex(ScaleByPowerOfTen(ExtFromHex(value), k, status)), expected);
    QCOMPARE(status & x87::kOverflow, 0);
}

void TestDecimalScaling::overflowIsNoted_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("k");

    QTest::newRow("1 * 10^4933 -> inf, OE") << "3FFF:8000000000000000" << qint64(4933);
    QTest::newRow("1 * 10^4999 -> inf, OE") << "3FFF:8000000000000000" << qint64(4999);
    QTest::newRow("1 * 10^6000 -> inf, OE") << "3FFF:8000000000000000" << qint64(6000);
    QTest::newRow("1E4931 * 10^2 -> inf, OE") << "7FFB:AC23C22116CBF8A3" << qint64(2);
    // From 5120 places on, infinite by rule, even for a value the three steps would keep finite.
    for (const ScaleExpectation& e : kScaleExpectations)
        if (e.result[0] == 'E')
            QTest::newRow(QByteArray(e.name).append(" -> inf, OE").constData())
                << QString(e.value) << qint64(e.k);
}

void TestDecimalScaling::overflowIsNoted() {
    QFETCH(QString, value);
    QFETCH(qint64, k);

    FpuGuard guard;
    uint16_t status = 0;
    QCOMPARE(ExtHex(ScaleByPowerOfTen(ExtFromHex(value), k, status)), "7FFF:8000000000000000");
    QVERIFY(status & x87::kOverflow);
}

QTEST_APPLESS_MAIN(TestDecimalScaling)
#include "tst_decimal_scaling.moc"
