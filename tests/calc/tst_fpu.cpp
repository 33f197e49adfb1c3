// The x87 steps: operand order, rounding, the fault of each kind and the state the unit is left
// in afterwards. Expected values are exact rationals worked out by hand (stated per row) and
// written as bit patterns.

#include <QtTest>

#include <cfloat>
#include <functional>

#include "calc_test_support.h"

namespace {

// Drives the x87 steps and the single-precision load and store, and compares results bit for bit.
// A pattern is written as sign and exponent (bias 16383), then the 64-bit significand with its
// leading 1 stored explicitly. Rows carry either a callable, which runs only inside the test slot,
// or a bit pattern that the slot converts. The slots cover three outcomes: a rounded result, a
// fault that throws, and a condition such as underflow that must pass silently. They depend on the
// control word set in initTestCase, so tests that load another word or provoke a fault also check
// the state left behind.
const Extended kEins = ExtendedFromBits(0x3FFF, 0x8000000000000000u);
// Exponent field 0x7FFE is the highest for finite numbers; with every significand bit set, any
// doubling overflows.
const Extended kGroessteExt = ExtendedFromBits(0x7FFE, 0xFFFFFFFFFFFFFFFFu);
// This is 2^-16382; anything smaller has exponent field 0 and loses leading significand bits.
const Extended kKleinsteNormale = ExtendedFromBits(0x0001, 0x8000000000000000u);
const Extended kUnendlich = ExtendedFromBits(0x7FFF, 0x8000000000000000u);
// Bit 62 of the significand makes a NaN quiet. In the signaling one below it is clear, and another
// fraction bit is set to keep the pattern distinct from infinity.
const Extended kStillesNaN = ExtendedFromBits(0x7FFF, 0xC000000000000000u);
const Extended kSignalNaN = ExtendedFromBits(0x7FFF, 0xA000000000000000u);
// 2^128 - 2^103: the midpoint between FLT_MAX and 2^128, which rounds (to even) to 2^128.
const Extended kSingleGrenze = ExtendedFromBits(0x407E, 0xFFFFFF8000000000u);
// The sign is the top bit of the first field: 0x407E + 0x8000 = 0xC07E.
const Extended kMinusSingleGrenze = ExtendedFromBits(0xC07E, 0xFFFFFF8000000000u);
// The extended number just below that midpoint.
const Extended kUnterSingleGrenze = ExtendedFromBits(0x407E, 0xFFFFFF7FFFFFFFFFu);

// Small integers convert exactly, so operands built this way add no rounding of their own.
Extended Ganz(int32_t i) {
    return x87::Fild(i);
}

} // namespace

using Schritt = std::function<Extended()>;
// The data table stores its columns by metatype, so the callable type has to be registered before
// the first addColumn.
Q_DECLARE_METATYPE(Schritt)

class TstFpu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void initialisierenSetztProgrammwort();
    void schritte_data();
    void schritte();
    void fistpRundetZurGeradenZahl_data();
    void fistpRundetZurGeradenZahl();
    void fehler_data();
    void fehler();
    void fehlerSetztFremdesSteuerwortZurueck();
    void stilleAusnahmen_data();
    void stilleAusnahmen();
    void singleSpeichern_data();
    void singleSpeichern();
    void singleLadenIstExakt_data();
    void singleLadenIstExakt();
};

void TstFpu::initTestCase() {
    FpuInitialisieren();
}

// Loads a word that differs from the program's in rounding and infinity bit, so that the later
// check can only pass if initialising really writes the word.
void TstFpu::initialisierenSetztProgrammwort() {
    FpuWaechter waechter;
    FpuSteuerwortSetzen(0x0F7F); // truncation, infinity bit clear
    // Bit 6 is reserved and is masked out when the word is compared: 0x0F7F becomes 0x0F3F.
    QCOMPARE(FpuSteuerwort(), uint16_t(0x0F7F & 0x1F3F));
    FpuInitialisieren();
    CALC_VERIFY_FPU_SAUBER();
    // 0x133F means the six exceptions masked, 64-bit precision, rounding to nearest even and the
    // infinity bit set.
    QCOMPARE(kSteuerwort, uint16_t(0x133F));
}

void TstFpu::schritte_data() {
    QTest::addColumn<Schritt>("schritt");
    QTest::addColumn<QString>("erwartet");

    // Operand order: the first argument is the minuend and the dividend.
    QTest::newRow("Sub(5, 3) -> 2")
        << Schritt([] { return x87::Sub(Ganz(5), Ganz(3)); }) << "4000:8000000000000000";
    QTest::newRow("Sub(3, 5) -> -2")
        << Schritt([] { return x87::Sub(Ganz(3), Ganz(5)); }) << "C000:8000000000000000";
    QTest::newRow("Div(6, 3) -> 2")
        << Schritt([] { return x87::Div(Ganz(6), Ganz(3)); }) << "4000:8000000000000000";
    QTest::newRow("Div(3, 6) -> 0.5")
        << Schritt([] { return x87::Div(Ganz(3), Ganz(6)); }) << "3FFE:8000000000000000";
    // 1/3 = 0.AAAA...(hex); the 65th bit onwards is 1010..., above half: rounds up.
    QTest::newRow("Div(1, 3) -> AAAA...AB")
        << Schritt([] { return x87::Div(Ganz(1), Ganz(3)); }) << "3FFD:AAAAAAAAAAAAAAAB";
    // 1 + 2^-64 lies halfway between 1 and 1 + 2^-63: ties to even keeps 1.
    QTest::newRow("Add(1, 2^-64) -> 1 (tie to even)")
        << Schritt([] { return x87::Add(kEins, ExtendedFromBits(0x3FBF, 0x8000000000000000u)); })
        << "3FFF:8000000000000000";
    // (1 + 2^-63) + 2^-64 is halfway to 1 + 2^-62, the even neighbour.
    QTest::newRow("Add(1 + 2^-63, 2^-64) -> 1 + 2^-62 (tie to even)") << Schritt([] {
        // The sum is a tie between significands ending in 1 and 2; the even one wins, so the
        // result goes up, unlike in the row before.
        return x87::Add(ExtendedFromBits(0x3FFF, 0x8000000000000001u),
                        ExtendedFromBits(0x3FBF, 0x8000000000000000u));
    }) << "3FFF:8000000000000002";
    // 21 is 1.0101 in binary times 2^4, which gives significand A8... and exponent field 0x4003,
    // or 0xC003 with the sign.
    QTest::newRow("Mul(-3, 7) -> -21")
        << Schritt([] { return x87::Mul(Ganz(-3), Ganz(7)); }) << "C003:A800000000000000";
    // Zero with its sign flipped still equals zero in a numeric comparison; only the bit pattern
    // shows the difference.
    QTest::newRow("Chs(0) -> -0") << Schritt([] {
        uint16_t status;
        return x87::roh::Chs(Ganz(0), status);
    }) << "8000:0000000000000000";
    // 2^63 - 1 is 63 one bits. Shifted up so that the top bit is set, they leave a single 0 at the
    // end, hence the final E.
    QTest::newRow("Fild(int64 max) -> 2^63 - 1 exactly")
        << Schritt([] { return x87::Fild(int64_t{INT64_MAX}); }) << "403D:FFFFFFFFFFFFFFFE";
    // 2.5 and -3.5 are both ties. They go to the even neighbours 2 and -4, so one moves towards
    // zero and the other away from it.
    QTest::newRow("Frndint(2.5) -> 2")
        << Schritt([] { return x87::Frndint(x87::Div(Ganz(5), Ganz(2))); })
        << "4000:8000000000000000";
    QTest::newRow("Frndint(-3.5) -> -4")
        << Schritt([] { return x87::Frndint(x87::Div(Ganz(-7), Ganz(2))); })
        << "C001:8000000000000000";
    // Scaling only adds to the exponent: 0x3FFF + 10 = 0x4009, and the significand C0... of 1.5
    // stays.
    QTest::newRow("Fscale(1.5, 10) -> 1536")
        << Schritt([] { return x87::Fscale(x87::Div(Ganz(3), Ganz(2)), Ganz(10)); })
        << "4009:C000000000000000";
    QTest::newRow("Ln(1) -> 0") << Schritt([] { return x87::Ln(kEins); })
                                << "0000:0000000000000000";
    // ln 2 = ln2 * log2(2): the rounded constant itself, C.17217F7D1CF79AC (rounded to 64 bits).
    QTest::newRow("Ln(2) -> ln 2 rounded")
        << Schritt([] { return x87::Ln(Ganz(2)); }) << "3FFE:B17217F7D1CF79AC";
    QTest::newRow("F2xm1(0.5) -> sqrt(2) - 1 rounded")
        << Schritt([] { return x87::F2xm1(x87::Div(Ganz(1), Ganz(2))); })
        << "3FFD:D413CCCFE7799211";
    // F2xm1 computes 2^x - 1 and is defined for x from -1 to 1, so this row sits on the lower
    // edge: 2^-1 - 1 = -0.5.
    QTest::newRow("F2xm1(-1) -> -0.5")
        << Schritt([] { return x87::F2xm1(Ganz(-1)); }) << "BFFE:8000000000000000";
    // The last digit depends on the rounding mode: to nearest gives ...BC, while truncation would
    // give ...BB.
    QTest::newRow("Fldl2e -> log2(e) rounded")
        << Schritt([] { return x87::Fldl2e(); }) << "3FFF:B8AA3B295C17F0BC";
}

void TstFpu::schritte() {
    QFETCH(Schritt, schritt);
    QFETCH(QString, erwartet);

    // Comparing hex text tells -0 from 0 and shows both patterns when a row fails.
    QCOMPARE(ExtHex(schritt()), erwartet);
}

// The first three rows are ties, where rounding half up would give 13, 38 and -2. The others cover
// both ends of the int64 range and the negative zero, which integers do not have.
void TstFpu::fistpRundetZurGeradenZahl_data() {
    QTest::addColumn<QString>("wert");
    QTest::addColumn<qint64>("erwartet");

    QTest::newRow("12.5 -> 12") << "4002:C800000000000000" << qint64(12);
    QTest::newRow("37.5 -> 38") << "4004:9600000000000000" << qint64(38);
    QTest::newRow("-2.5 -> -2") << "C000:A000000000000000" << qint64(-2);
    QTest::newRow("2^63 - 1 -> itself") << "403D:FFFFFFFFFFFFFFFE" << qint64(INT64_MAX);
    QTest::newRow("-2^63 -> itself") << "C03E:8000000000000000" << qint64(INT64_MIN);
    QTest::newRow("-0 -> 0") << "8000:0000000000000000" << qint64(0);
}

void TstFpu::fistpRundetZurGeradenZahl() {
    QFETCH(QString, wert);
    QFETCH(qint64, erwartet);

    QCOMPARE(qint64(x87::Fistp(ExtAusHex(wert))), erwartet);
}

void TstFpu::fehler_data() {
    QTest::addColumn<Schritt>("schritt");
    QTest::addColumn<Fehler>("fehler");

    QTest::newRow("Div(1, 0) -> EZeroDivide")
        << Schritt([] { return x87::Div(Ganz(1), Ganz(0)); }) << Fehler::ZeroDivide;
    QTest::newRow("Div(-1, 0) -> EZeroDivide")
        << Schritt([] { return x87::Div(Ganz(-1), Ganz(0)); }) << Fehler::ZeroDivide;
    // Both operands are zero, so the invalid operation takes the place of the zero divide seen in
    // the rows above.
    QTest::newRow("Div(0, 0) -> EInvalidOp")
        << Schritt([] { return x87::Div(Ganz(0), Ganz(0)); }) << Fehler::InvalidOp;
    QTest::newRow("Ln(0) -> EZeroDivide")
        << Schritt([] { return x87::Ln(Ganz(0)); }) << Fehler::ZeroDivide;
    QTest::newRow("Ln(-1) -> EInvalidOp")
        << Schritt([] { return x87::Ln(Ganz(-1)); }) << Fehler::InvalidOp;
    QTest::newRow("Mul(largest, 2) -> EOverflow")
        << Schritt([] { return x87::Mul(kGroessteExt, Ganz(2)); }) << Fehler::Overflow;
    QTest::newRow("Add(largest, largest) -> EOverflow")
        << Schritt([] { return x87::Add(kGroessteExt, kGroessteExt); }) << Fehler::Overflow;
    // 2^16384 is twice the power of two in the largest binade, so the scaled exponent no longer
    // fits.
    QTest::newRow("Fscale(1, 16384) -> EOverflow")
        << Schritt([] { return x87::Fscale(kEins, Ganz(16384)); }) << Fehler::Overflow;
    QTest::newRow("Sub(inf, inf) -> EInvalidOp")
        << Schritt([] { return x87::Sub(kUnendlich, kUnendlich); }) << Fehler::InvalidOp;
    QTest::newRow("Mul(sNaN, 1) -> EInvalidOp")
        << Schritt([] { return x87::Mul(kSignalNaN, kEins); }) << Fehler::InvalidOp;
    // Together with the next row this marks the first integers outside int64 on either side; the
    // last ones inside are in the rounding table above.
    QTest::newRow("Fistp(2^63) -> EInvalidOp") << Schritt([] {
        return Extended(x87::Fistp(ExtendedFromBits(0x403E, 0x8000000000000000u)));
    }) << Fehler::InvalidOp;
    QTest::newRow("Fistp(-2^63 - 1) -> EInvalidOp") << Schritt([] {
        return Extended(x87::Fistp(ExtendedFromBits(0xC03E, 0x8000000000000001u)));
    }) << Fehler::InvalidOp;
    QTest::newRow("Fistp(inf) -> EInvalidOp")
        << Schritt([] { return Extended(x87::Fistp(kUnendlich)); }) << Fehler::InvalidOp;
    // Arithmetic lets a quiet NaN pass, but an integer has no pattern for it, so the conversion
    // faults.
    QTest::newRow("Fistp(qNaN) -> EInvalidOp")
        << Schritt([] { return Extended(x87::Fistp(kStillesNaN)); }) << Fehler::InvalidOp;
    // The operand itself is below 2^128; it is the rounding to 24 bits that carries it out of
    // range.
    QTest::newRow("StoreSingle(2^128 - 2^103) -> EOverflow")
        << Schritt([] { return Extended(StoreSingle(kSingleGrenze)); }) << Fehler::Overflow;
    QTest::newRow("StoreSingle(-(2^128 - 2^103)) -> EOverflow")
        << Schritt([] { return Extended(StoreSingle(kMinusSingleGrenze)); }) << Fehler::Overflow;
    QTest::newRow("StoreSingle(largest extended) -> EOverflow")
        << Schritt([] { return Extended(StoreSingle(kGroessteExt)); }) << Fehler::Overflow;
    QTest::newRow("StoreSingle(sNaN) -> EInvalidOp")
        << Schritt([] { return Extended(StoreSingle(kSignalNaN)); }) << Fehler::InvalidOp;
    // 7F800001 has a full exponent and a fraction without its top bit, which makes it a signaling
    // NaN. Widening it to extended is already an operation that faults.
    QTest::newRow("LoadSingle(sNaN 7F800001) -> EInvalidOp")
        << Schritt([] { return LoadSingle(SingleFromBits(0x7F800001u)); }) << Fehler::InvalidOp;
}

// Checks the unit twice: once after the throw and once after an ordinary division, so a leftover
// flag or stack entry cannot hide behind the exception.
void TstFpu::fehler() {
    QFETCH(Schritt, schritt);
    QFETCH(Fehler, fehler);

    FpuWaechter waechter;
    CALC_VERIFY_THROWS(fehler, schritt());
    CALC_VERIFY_FPU_SAUBER();
    // The next computation starts clean: an inexact step afterwards sees only its own flags.
    QCOMPARE(ExtHex(x87::Div(Ganz(1), Ganz(4))), QString("3FFD:8000000000000000"));
    CALC_VERIFY_FPU_SAUBER();
}

void TstFpu::fehlerSetztFremdesSteuerwortZurueck() {
    // A fault reloads the program's word even when someone had loaded another one.
    FpuWaechter waechter;
    // Differs from the program's word in the rounding bits, so leaving it loaded after the throw
    // would be noticed.
    FpuSteuerwortSetzen(0x073F); // round down
    QVERIFY_THROWS_EXCEPTION(EZeroDivide, x87::Div(Ganz(1), Ganz(0)));
    CALC_VERIFY_FPU_SAUBER();
}

// These conditions set status flags too, but the step must return its value and not throw.
void TstFpu::stilleAusnahmen_data() {
    QTest::addColumn<Schritt>("schritt");
    QTest::addColumn<QString>("erwartet");

    // 2^-16382 / 4 = 2^-16384 is too small for a normal number, so the exponent field drops to 0
    // and the significand shifts right by two: 8000... becomes 2000...
    QTest::newRow("underflow: smallest normal / 4 -> subnormal 2^-16384")
        << Schritt([] { return x87::Div(kKleinsteNormale, Ganz(4)); }) << "0000:2000000000000000";
    // The result would be 2^-16452. The smallest subnormal is 2^-16445, and anything below half of
    // it rounds to 0.
    QTest::newRow("underflow to 0: smallest normal * 2^-70 -> 0")
        << Schritt([] { return x87::Fscale(kKleinsteNormale, Ganz(-70)); })
        << "0000:0000000000000000";
    QTest::newRow("denormal operand: subnormal * 2 -> exact")
        << Schritt([] { return x87::Mul(ExtendedFromBits(0x0000, 1), Ganz(2)); })
        << "0000:0000000000000002";
    // 2/3 continues with 1010... after the 64th bit, which is above half, so the last digit goes
    // from A to B.
    QTest::newRow("inexact: 2/3 -> rounded")
        << Schritt([] { return x87::Div(Ganz(2), Ganz(3)); }) << "3FFE:AAAAAAAAAAAAAAAB";
    QTest::newRow("qNaN operand passes: Add(qNaN, 1) -> qNaN")
        << Schritt([] { return x87::Add(kStillesNaN, kEins); }) << "7FFF:C000000000000000";
}

void TstFpu::stilleAusnahmen() {
    QFETCH(Schritt, schritt);
    QFETCH(QString, erwartet);

    Extended wert = 0;
    // Catching here turns an unwanted exception into a failure that names its class.
    try {
        wert = schritt();
    } catch (const Exception& e) {
        QFAIL(qPrintable(QStringLiteral("unexpected %1").arg(e.ClassName())));
    }
    QCOMPARE(ExtHex(wert), erwartet);
    // A silent condition must not disturb the control word either.
    QCOMPARE(FpuSteuerwort(), kSteuerwort);
}

void TstFpu::singleSpeichern_data() {
    QTest::addColumn<QString>("wert");
    QTest::addColumn<QString>("single");

    // The bits that do not fit a single are one unit short of half, so the value rounds down to
    // FLT_MAX and does not overflow.
    QTest::newRow("just below 2^128 - 2^103 -> FLT_MAX 7F7FFFFF")
        << ExtHex(kUnterSingleGrenze) << "7F7FFFFF";
    QTest::newRow("FLT_MAX -> 7F7FFFFF") << "407E:FFFFFF0000000000"
                                         << "7F7FFFFF";
    // 1 + 2^-24 is halfway between 1 and 1 + 2^-23: ties to even gives 1.
    QTest::newRow("1 + 2^-24 -> 1 (tie to even)") << "3FFF:8000008000000000"
                                                  << "3F800000";
    // The value is halfway between 1 + 2^-23, whose last bit is odd, and 1 + 2^-22, so here the
    // tie goes up.
    QTest::newRow("1 + 3 * 2^-24 -> 1 + 2^-22 (tie to even)") << "3FFF:8000018000000000"
                                                              << "3F800002";
    // The 24 bits kept are CCCCCC and the rest starts with CC, more than half of 100, so the last
    // digit becomes D.
    QTest::newRow("0.1 nearest extended -> 3DCCCCCD") << "3FFB:CCCCCCCCCCCCCCCD"
                                                      << "3DCCCCCD";
    QTest::newRow("2^-149 -> smallest subnormal 00000001") << "3F6A:8000000000000000"
                                                           << "00000001";
    // Half of the smallest subnormal is 2^-150, and 2^-151 lies below it, so the result is 0 with
    // the sign kept, as the next row shows.
    QTest::newRow("2^-151 -> 0 (underflow silent)") << "3F68:8000000000000000"
                                                    << "00000000";
    QTest::newRow("-2^-151 -> -0") << "BF68:8000000000000000"
                                   << "80000000";
    // 1E-40 is about 71362.4 steps of 2^-149, and 71362 is 0x000116C2.
    QTest::newRow("1E-40 -> subnormal") << "3F7A:8B61313BBABCE2C6"
                                        << "000116C2";
    // Infinity converts exactly and is no overflow; only a finite value that grows too large
    // faults.
    QTest::newRow("infinity -> 7F800000 (no fault)") << "7FFF:8000000000000000"
                                                     << "7F800000";
    QTest::newRow("qNaN -> 7FC00000 (no fault)") << "7FFF:C000000000000000"
                                                 << "7FC00000";
}

void TstFpu::singleSpeichern() {
    QFETCH(QString, wert);
    QFETCH(QString, single);

    QCOMPARE(SingleHex(StoreSingle(ExtAusHex(wert))), single);
    QCOMPARE(FpuSteuerwort(), kSteuerwort);
}

// A single's 24 significand bits and its exponent range both fit into extended, so loading only
// appends zeros.
void TstFpu::singleLadenIstExakt_data() {
    QTest::addColumn<quint32>("single");
    QTest::addColumn<QString>("wert");

    QTest::newRow("FLT_MAX") << quint32(0x7F7FFFFF) << "407E:FFFFFF0000000000";
    QTest::newRow("0.1f = 0.100000001490116...") << quint32(0x3DCCCCCD) << "3FFB:CCCCCD0000000000";
    // A subnormal single becomes a normal number here: 16383 - 149 = 0x3F6A, with the leading 1
    // moved to the top.
    QTest::newRow("smallest subnormal 2^-149 -> normal extended")
        << quint32(0x00000001) << "3F6A:8000000000000000";
    QTest::newRow("-0") << quint32(0x80000000) << "8000:0000000000000000";
    QTest::newRow("-infinity") << quint32(0xFF800000) << "FFFF:8000000000000000";
}

void TstFpu::singleLadenIstExakt() {
    QFETCH(quint32, single);
    QFETCH(QString, wert);

    QCOMPARE(ExtHex(LoadSingle(SingleFromBits(single))), wert);
}

// The tests run without an application object. The moc output is included after this line because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(TstFpu)
#include "tst_fpu.moc"
