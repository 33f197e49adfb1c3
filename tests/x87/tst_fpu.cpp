// The raw steps of the unit: operand order, rounding, the flag of each kind of fault and the
// state the unit is left in afterwards. Expected values are exact rationals worked out by hand
// (stated per row) and written as bit patterns.

#include <QtTest>

#include <cfloat>
#include <functional>

#include "support/x87_test_support.h"

namespace {

// The flags the program treats as faults: IE, ZE and OE.
constexpr uint16_t kFaultFlags = x87::kInvalid | x87::kZeroDivide | x87::kOverflow;

// i, exactly (an integer load reports no flag).
Extended Int(int32_t i) {
    uint16_t status;
    return x87::raw::Fild(i, status);
}

// a / b rounded to extended, for operands whose quotient reports no fault.
Extended Quotient(int32_t a, int32_t b) {
    // The callers here ask only for halves (5/2, -7/2, 3/2, 1/2), which are exact, so the operand
    // adds no rounding error of its own to the step under test. The status is dropped.
    uint16_t status;
    return x87::raw::Div(Int(a), Int(b), status);
}

} // namespace

// One raw step: its result, and through status the flags it reports.
using Step = std::function<Extended(uint16_t& status)>;
// Lets a whole step sit in a table cell. The cells wrap their lambdas in Step(...) because the
// type of a cell has to match that of its column, and each lambda has a type of its own.
Q_DECLARE_METATYPE(Step)

class TestFpu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void initializeLoadsProgramWord();
    void steps_data();
    void steps();
    void fistpRoundsToEven_data();
    void fistpRoundsToEven();
    void faultFlags_data();
    void faultFlags();
    void quietExceptions_data();
    void quietExceptions();
    void storeSingle_data();
    void storeSingle();
    void loadSingleIsExact_data();
    void loadSingleIsExact();
};

// Qt Test calls this once before the other slots. The expected bit patterns depend on the
// precision and rounding set in the control word, and several tests compare that word with
// kControlWord, so it has to be loaded first.
void TestFpu::initTestCase() {
    FpuInitialize();
}

void TestFpu::initializeLoadsProgramWord() {
    // A failing QCOMPARE returns from the function at once. The guard's destructor still puts the
    // word back then, so truncation can't leak into the tests that follow.
    FpuGuard guard;
    FpuSetControlWord(0x0F7F); // truncation, infinity bit clear
    // Bit 6 (0040) is not among the bits read back: 0F7F & 1F3F = 0F3F.
    QCOMPARE(FpuControlWord(), uint16_t(0x0F7F & 0x1F3F));
    // The word was changed just above, so the check after this call shows that initialization
    // replaces a foreign word and doesn't merely find the right one in place.
    FpuInitialize();
    VERIFY_FPU_CLEAN();
    // 133F masks all six exceptions (3F), selects the 64-bit significand (0300) and rounding to
    // nearest or even (0C00 clear), and sets the infinity bit (1000).
    QCOMPARE(kControlWord, uint16_t(0x133F));
}

void TestFpu::steps_data() {
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("expected");

    // Operand order: the first argument is the minuend and the dividend.
    QTest::newRow("Sub(5, 3) -> 2")
        << Step([](uint16_t& s) { return x87::raw::Sub(Int(5), Int(3), s); })
        << "4000:8000000000000000";
    QTest::newRow("Sub(3, 5) -> -2")
        << Step([](uint16_t& s) { return x87::raw::Sub(Int(3), Int(5), s); })
        << "C000:8000000000000000";
    QTest::newRow("Div(6, 3) -> 2")
        << Step([](uint16_t& s) { return x87::raw::Div(Int(6), Int(3), s); })
        << "4000:8000000000000000";
    QTest::newRow("Div(3, 6) -> 0.5")
        << Step([](uint16_t& s) { return x87::raw::Div(Int(3), Int(6), s); })
        << "3FFE:8000000000000000";
    // 1/3 = 0.AAAA...(hex); the 65th bit onwards is 1010..., above half: rounds up.
    QTest::newRow("Div(1, 3) -> AAAA...AB")
        << Step([](uint16_t& s) { return x87::raw::Div(Int(1), Int(3), s); })
        << "3FFD:AAAAAAAAAAAAAAAB";
    // 1 + 2^-64 lies halfway between 1 and 1 + 2^-63: ties to even keeps 1.
    QTest::newRow("Add(1, 2^-64) -> 1 (tie to even)") << Step([](uint16_t& s) {
        return x87::raw::Add(kOne, ExtendedFromBits(0x3FBF, 0x8000000000000000u), s);
    }) << "3FFF:8000000000000000";
    // (1 + 2^-63) + 2^-64 is halfway to 1 + 2^-62, the even neighbour.
    QTest::newRow("Add(1 + 2^-63, 2^-64) -> 1 + 2^-62 (tie to even)") << Step([](uint16_t& s) {
        return x87::raw::Add(ExtendedFromBits(0x3FFF, 0x8000000000000001u),
                             ExtendedFromBits(0x3FBF, 0x8000000000000000u), s);
    }) << "3FFF:8000000000000002";
    QTest::newRow("Mul(-3, 7) -> -21")
        << Step([](uint16_t& s) { return x87::raw::Mul(Int(-3), Int(7), s); })
        << "C003:A800000000000000";
    QTest::newRow("Chs(0) -> -0") << Step([](uint16_t& s) { return x87::raw::Chs(Int(0), s); })
                                  << "8000:0000000000000000";
    QTest::newRow("Fild(int64 max) -> 2^63 - 1 exactly")
        << Step([](uint16_t& s) { return x87::raw::Fild(int64_t{INT64_MAX}, s); })
        << "403D:FFFFFFFFFFFFFFFE";
    QTest::newRow("Frndint(2.5) -> 2")
        << Step([](uint16_t& s) { return x87::raw::Frndint(Quotient(5, 2), s); })
        << "4000:8000000000000000";
    QTest::newRow("Frndint(-3.5) -> -4")
        << Step([](uint16_t& s) { return x87::raw::Frndint(Quotient(-7, 2), s); })
        << "C001:8000000000000000";
    QTest::newRow("Fscale(1.5, 10) -> 1536")
        << Step([](uint16_t& s) { return x87::raw::Fscale(Quotient(3, 2), Int(10), s); })
        << "4009:C000000000000000";
    QTest::newRow("ln 2 * log2(1) -> 0")
        << Step([](uint16_t& s) { return x87::raw::Fyl2x(kOne, x87::raw::Fldln2(), s); })
        << "0000:0000000000000000";
    // ln 2 * log2(2): the rounded constant itself, C.17217F7D1CF79AC (rounded to 64 bits).
    QTest::newRow("ln 2 * log2(2) -> ln 2 rounded")
        << Step([](uint16_t& s) { return x87::raw::Fyl2x(Int(2), x87::raw::Fldln2(), s); })
        << "3FFE:B17217F7D1CF79AC";
    QTest::newRow("F2xm1(0.5) -> sqrt(2) - 1 rounded")
        << Step([](uint16_t& s) { return x87::raw::F2xm1(Quotient(1, 2), s); })
        << "3FFD:D413CCCFE7799211";
    QTest::newRow("F2xm1(-1) -> -0.5")
        << Step([](uint16_t& s) { return x87::raw::F2xm1(Int(-1), s); }) << "BFFE:8000000000000000";
    QTest::newRow("Fldl2e -> log2(e) rounded")
        << Step([](uint16_t&) { return x87::raw::Fldl2e(); }) << "3FFF:B8AA3B295C17F0BC";
    // The top of the extended range: an ulp of the largest value is 2^16320, and
    // 2^16319 - 2^16255 lies below half of it.
    QTest::newRow("Add(largest, 2^16319 - 2^16255) -> largest (below half an ulp)")
        << Step([](uint16_t& s) {
               return x87::raw::Add(kLargestExtended, ExtendedFromBits(0x7FBD, 0xFFFFFFFFFFFFFFFFu),
                                    s);
           })
        << "7FFE:FFFFFFFFFFFFFFFF";
    QTest::newRow("Fscale(1, 16383) -> 2^16383, the largest power of two")
        << Step([](uint16_t& s) { return x87::raw::Fscale(kOne, Int(16383), s); })
        << "7FFE:8000000000000000";
}

void TestFpu::steps() {
    QFETCH(Step, step);
    QFETCH(QString, expected);

    // The zero matters for the Fldl2e row, which doesn't write status; the flag check below would
    // otherwise read an indeterminate value.
    uint16_t status = 0;
    QCOMPARE(ExtHex(step(status)), expected);
    // Only the three fault flags have to be clear. Rows such as 1/3 round, so the inexact flag may
    // well be set.
    QCOMPARE(status & kFaultFlags, 0);
}

void TestFpu::fistpRoundsToEven_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("12.5 -> 12") << "4002:C800000000000000" << qint64(12);
    QTest::newRow("37.5 -> 38") << "4004:9600000000000000" << qint64(38);
    QTest::newRow("-2.5 -> -2") << "C000:A000000000000000" << qint64(-2);
    QTest::newRow("2^63 - 1 -> itself") << "403D:FFFFFFFFFFFFFFFE" << qint64(INT64_MAX);
    QTest::newRow("-2^63 -> itself") << "C03E:8000000000000000" << qint64(INT64_MIN);
    QTest::newRow("-0 -> 0") << "8000:0000000000000000" << qint64(0);
    // Near the ends of the int64 range the unit rounds first: (2^64 - 3) / 2 and -(2^64 - 1) / 2
    // are ties.
    QTest::newRow("2^63 - 1.5 -> 2^63 - 2 (tie to even)")
        << "403D:FFFFFFFFFFFFFFFD" << qint64(INT64_MAX - 1);
    QTest::newRow("-2^63 + 0.5 -> -2^63 (tie to even), no fault")
        << "C03D:FFFFFFFFFFFFFFFF" << qint64(INT64_MIN);
}

void TestFpu::fistpRoundsToEven() {
    QFETCH(QString, value);
    QFETCH(qint64, expected);

    uint16_t status = 0;
    QCOMPARE(qint64(x87::raw::Fistp(ExtFromHex(value), status)), expected);
    QCOMPARE(status & kFaultFlags, 0);
}

void TestFpu::faultFlags_data() {
    QTest::addColumn<Step>("step");
    QTest::addColumn<quint16>("flag");

    const quint16 ie = x87::kInvalid, ze = x87::kZeroDivide, oe = x87::kOverflow;
    QTest::newRow("Div(1, 0) -> ZE")
        << Step([](uint16_t& s) { return x87::raw::Div(Int(1), Int(0), s); }) << ze;
    QTest::newRow("Div(-1, 0) -> ZE")
        << Step([](uint16_t& s) { return x87::raw::Div(Int(-1), Int(0), s); }) << ze;
    QTest::newRow("Div(0, 0) -> IE")
        << Step([](uint16_t& s) { return x87::raw::Div(Int(0), Int(0), s); }) << ie;
    QTest::newRow("ln 2 * log2(0) -> ZE")
        << Step([](uint16_t& s) { return x87::raw::Fyl2x(Int(0), x87::raw::Fldln2(), s); }) << ze;
    QTest::newRow("ln 2 * log2(-1) -> IE")
        << Step([](uint16_t& s) { return x87::raw::Fyl2x(Int(-1), x87::raw::Fldln2(), s); }) << ie;
    QTest::newRow("Mul(largest, 2) -> OE")
        << Step([](uint16_t& s) { return x87::raw::Mul(kLargestExtended, Int(2), s); }) << oe;
    // Half an ulp of the largest value, 2^16319: the tie goes to the even neighbour 2^16384.
    QTest::newRow("Add(largest, 2^16319) -> OE (the tie rounds up, out of range)")
        << Step([](uint16_t& s) {
               return x87::raw::Add(kLargestExtended, ExtendedFromBits(0x7FBE, 0x8000000000000000u),
                                    s);
           })
        << oe;
    QTest::newRow("Add(largest, largest) -> OE")
        << Step([](uint16_t& s) { return x87::raw::Add(kLargestExtended, kLargestExtended, s); })
        << oe;
    QTest::newRow("Fscale(1, 16384) -> OE")
        << Step([](uint16_t& s) { return x87::raw::Fscale(kOne, Int(16384), s); }) << oe;
    QTest::newRow("Sub(inf, inf) -> IE")
        << Step([](uint16_t& s) { return x87::raw::Sub(kInfinity, kInfinity, s); }) << ie;
    QTest::newRow("Mul(sNaN, 1) -> IE")
        << Step([](uint16_t& s) { return x87::raw::Mul(kSignalingNaN, kOne, s); }) << ie;
    QTest::newRow("Fistp(2^63) -> IE") << Step([](uint16_t& s) {
        return Extended(x87::raw::Fistp(ExtendedFromBits(0x403E, 0x8000000000000000u), s));
    }) << ie;
    QTest::newRow("Fistp(2^63 - 0.5) -> IE (the tie rounds to 2^63)") << Step([](uint16_t& s) {
        return Extended(x87::raw::Fistp(ExtendedFromBits(0x403D, 0xFFFFFFFFFFFFFFFFu), s));
    }) << ie;
    QTest::newRow("Fistp(-2^63 - 1) -> IE") << Step([](uint16_t& s) {
        return Extended(x87::raw::Fistp(ExtendedFromBits(0xC03E, 0x8000000000000001u), s));
    }) << ie;
    QTest::newRow("Fistp(inf) -> IE")
        << Step([](uint16_t& s) { return Extended(x87::raw::Fistp(kInfinity, s)); }) << ie;
    QTest::newRow("Fistp(qNaN) -> IE")
        << Step([](uint16_t& s) { return Extended(x87::raw::Fistp(kQuietNaN, s)); }) << ie;
    QTest::newRow("Fstps(2^128 - 2^103) -> OE")
        << Step([](uint16_t& s) { return Extended(x87::raw::Fstps(kSingleLimit, s)); }) << oe;
    QTest::newRow("Fstps(2^128 - 2^103 + 2^64) -> OE (just above)") << Step([](uint16_t& s) {
        return Extended(x87::raw::Fstps(ExtendedFromBits(0x407E, 0xFFFFFF8000000001u), s));
    }) << oe;
    QTest::newRow("Fstps(-(2^128 - 2^103)) -> OE")
        << Step([](uint16_t& s) { return Extended(x87::raw::Fstps(kMinusSingleLimit, s)); }) << oe;
    QTest::newRow("Fstps(largest extended) -> OE")
        << Step([](uint16_t& s) { return Extended(x87::raw::Fstps(kLargestExtended, s)); }) << oe;
    QTest::newRow("Fstps(sNaN) -> IE")
        << Step([](uint16_t& s) { return Extended(x87::raw::Fstps(kSignalingNaN, s)); }) << ie;
    QTest::newRow("Flds(sNaN 7F800001) -> IE")
        << Step([](uint16_t& s) { return x87::raw::Flds(SingleFromBits(0x7F800001u), s); }) << ie;
}

void TestFpu::faultFlags() {
    QFETCH(Step, step);
    QFETCH(quint16, flag);

    // The step reports its fault and nothing else of the three; the unit keeps the flag, masked,
    // with the control word unchanged, until the next step clears it.
    FpuGuard guard;
    uint16_t status = 0;
    step(status);
    // Compares for equality instead of testing one bit, so a second fault flag beside the expected
    // one fails the row.
    QCOMPARE(status & kFaultFlags, flag);
    // Has to be read before the division below, which clears the flag from the unit.
    QCOMPARE(FpuStatus() & kFaultFlags, flag);
    QCOMPARE(FpuControlWord(), kControlWord);
    // An exact step afterwards reports only its own flags: none.
    uint16_t next = 0;
    // The quotient must be exact: 1/4 is 2^-2, exponent 3FFD. With 1/3 the inexact flag would be
    // set and both checks after this one would fail.
    QCOMPARE(ExtHex(x87::raw::Div(Int(1), Int(4), next)), QString("3FFD:8000000000000000"));
    QCOMPARE(next & x87::kExceptionFlags, 0);
    VERIFY_FPU_CLEAN();
}

void TestFpu::quietExceptions_data() {
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("expected");

    QTest::newRow("underflow: smallest normal / 4 -> subnormal 2^-16384")
        << Step([](uint16_t& s) { return x87::raw::Div(kSmallestNormal, Int(4), s); })
        << "0000:2000000000000000";
    QTest::newRow("underflow to 0: smallest normal * 2^-70 -> 0")
        << Step([](uint16_t& s) { return x87::raw::Fscale(kSmallestNormal, Int(-70), s); })
        << "0000:0000000000000000";
    QTest::newRow("denormal operand: subnormal * 2 -> exact")
        << Step([](uint16_t& s) { return x87::raw::Mul(ExtendedFromBits(0x0000, 1), Int(2), s); })
        << "0000:0000000000000002";
    // The bottom of the extended range, in units of the smallest subnormal 2^-16445.
    QTest::newRow("underflow: smallest subnormal / 2 -> 0 (tie to even)")
        << Step([](uint16_t& s) { return x87::raw::Div(ExtendedFromBits(0x0000, 1), Int(2), s); })
        << "0000:0000000000000000";
    QTest::newRow("underflow: 3 smallest subnormals / 2 -> 2 (tie to even)")
        << Step([](uint16_t& s) { return x87::raw::Div(ExtendedFromBits(0x0000, 3), Int(2), s); })
        << "0000:0000000000000002";
    QTest::newRow("largest subnormal + smallest subnormal -> smallest normal")
        << Step([](uint16_t& s) {
               return x87::raw::Add(ExtendedFromBits(0x0000, 0x7FFFFFFFFFFFFFFFu),
                                    ExtendedFromBits(0x0000, 1), s);
           })
        << "0001:8000000000000000";
    QTest::newRow("smallest normal - smallest subnormal -> largest subnormal")
        << Step([](uint16_t& s) {
               return x87::raw::Sub(kSmallestNormal, ExtendedFromBits(0x0000, 1), s);
           })
        << "0000:7FFFFFFFFFFFFFFF";
    QTest::newRow("inexact: 2/3 -> rounded")
        << Step([](uint16_t& s) { return x87::raw::Div(Int(2), Int(3), s); })
        << "3FFE:AAAAAAAAAAAAAAAB";
    QTest::newRow("qNaN operand passes: Add(qNaN, 1) -> qNaN")
        << Step([](uint16_t& s) { return x87::raw::Add(kQuietNaN, kOne, s); })
        << "7FFF:C000000000000000";
}

void TestFpu::quietExceptions() {
    QFETCH(Step, step);
    QFETCH(QString, expected);

    uint16_t status = 0;
    const Extended value = step(status);
    QCOMPARE(ExtHex(value), expected);
    // Underflow, denormal and inexact flags may be set here; none of them belongs to kFaultFlags.
    QCOMPARE(status & kFaultFlags, 0);
    QCOMPARE(FpuControlWord(), kControlWord);
}

void TestFpu::storeSingle_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("single");

    QTest::newRow("just below 2^128 - 2^103 -> FLT_MAX 7F7FFFFF")
        << ExtHex(kBelowSingleLimit) << "7F7FFFFF";
    QTest::newRow("FLT_MAX -> 7F7FFFFF") << "407E:FFFFFF0000000000"
                                         << "7F7FFFFF";
    // 1 + 2^-24 is halfway between 1 and 1 + 2^-23: ties to even gives 1.
    QTest::newRow("1 + 2^-24 -> 1 (tie to even)") << "3FFF:8000008000000000"
                                                  << "3F800000";
    QTest::newRow("1 + 3 * 2^-24 -> 1 + 2^-22 (tie to even)") << "3FFF:8000018000000000"
                                                              << "3F800002";
    QTest::newRow("0.1 nearest extended -> 3DCCCCCD") << "3FFB:CCCCCCCCCCCCCCCD"
                                                      << "3DCCCCCD";
    QTest::newRow("2^-149 -> smallest subnormal 00000001") << "3F6A:8000000000000000"
                                                           << "00000001";
    QTest::newRow("2^-151 -> 0 (underflow silent)") << "3F68:8000000000000000"
                                                    << "00000000";
    QTest::newRow("-2^-151 -> -0") << "BF68:8000000000000000"
                                   << "80000000";
    QTest::newRow("1E-40 -> subnormal") << "3F7A:8B61313BBABCE2C6"
                                        << "000116C2";
    QTest::newRow("-FLT_MAX -> FF7FFFFF") << "C07E:FFFFFF0000000000"
                                          << "FF7FFFFF";
    QTest::newRow("-(just below 2^128 - 2^103) -> -FLT_MAX FF7FFFFF") << "C07E:FFFFFF7FFFFFFFFF"
                                                                      << "FF7FFFFF";
    // The bottom of the single range: 2^-126 is the smallest normal, 2^-149 the subnormal step.
    QTest::newRow("2^-126 -> smallest normal 00800000") << "3F81:8000000000000000"
                                                        << "00800000";
    QTest::newRow("2^-126 - 2^-149 -> largest subnormal 007FFFFF") << "3F80:FFFFFE0000000000"
                                                                   << "007FFFFF";
    QTest::newRow("2^-126 - 2^-150 -> 00800000 (tie to even)") << "3F80:FFFFFF0000000000"
                                                               << "00800000";
    QTest::newRow("just below 2^-126 - 2^-150 -> 007FFFFF") << "3F80:FFFFFEFFFFFFFFFF"
                                                            << "007FFFFF";
    QTest::newRow("2^-150 -> 0 (tie to even)") << "3F69:8000000000000000"
                                               << "00000000";
    QTest::newRow("just above 2^-150 -> 00000001") << "3F69:8000000000000001"
                                                   << "00000001";
    QTest::newRow("3 * 2^-150 -> 00000002 (tie to even)") << "3F6A:C000000000000000"
                                                          << "00000002";
    QTest::newRow("infinity -> 7F800000 (no fault)") << "7FFF:8000000000000000"
                                                     << "7F800000";
    QTest::newRow("qNaN -> 7FC00000 (no fault)") << "7FFF:C000000000000000"
                                                 << "7FC00000";
}

void TestFpu::storeSingle() {
    QFETCH(QString, value);
    QFETCH(QString, single);

    uint16_t status = 0;
    QCOMPARE(SingleHex(x87::raw::Fstps(ExtFromHex(value), status)), single);
    QCOMPARE(status & kFaultFlags, 0);
    QCOMPARE(FpuControlWord(), kControlWord);
}

void TestFpu::loadSingleIsExact_data() {
    QTest::addColumn<quint32>("single");
    QTest::addColumn<QString>("value");

    QTest::newRow("FLT_MAX") << quint32(0x7F7FFFFF) << "407E:FFFFFF0000000000";
    QTest::newRow("0.1f = 0.100000001490116...") << quint32(0x3DCCCCCD) << "3FFB:CCCCCD0000000000";
    QTest::newRow("smallest subnormal 2^-149 -> normal extended")
        << quint32(0x00000001) << "3F6A:8000000000000000";
    QTest::newRow("largest subnormal 007FFFFF -> normal extended")
        << quint32(0x007FFFFF) << "3F80:FFFFFE0000000000";
    QTest::newRow("smallest normal 00800000") << quint32(0x00800000) << "3F81:8000000000000000";
    QTest::newRow("-0") << quint32(0x80000000) << "8000:0000000000000000";
    QTest::newRow("-infinity") << quint32(0xFF800000) << "FFFF:8000000000000000";
}

void TestFpu::loadSingleIsExact() {
    QFETCH(quint32, single);
    QFETCH(QString, value);

    uint16_t status = 0;
    QCOMPARE(ExtHex(x87::raw::Flds(SingleFromBits(single), status)), value);
    QCOMPARE(status & kFaultFlags, 0);
}

QTEST_APPLESS_MAIN(TestFpu)
#include "tst_fpu.moc"
