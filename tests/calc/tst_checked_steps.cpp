// The checked steps: each step's fault becomes its failure class in the statement that causes it,
// and the unit is left in the program's state afterwards.

#include <QtTest>

#include <functional>

#include "calc_test_support.h"

namespace {

// Runs single arithmetic steps with operands chosen to fault, and checks which failure class each
// one throws. A row holds its step as a callable, so the fault arises inside the test slot and not
// while the table is being built. After the throw the slots look at the state of the
// floating-point unit, which is shared by the whole thread, and faults() also runs a good division
// to show that nothing lingers. The precedence test skips the arithmetic and hands a made-up
// status word to the raising function.
Extended Int(int32_t i) {
    return checked::Fild(i);
}

} // namespace

using Step = std::function<Extended()>;
// QtTest keeps column values by metatype, so the callable must be registered before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(Step)

class TestCheckedSteps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void faults_data();
    void faults();
    void faultRestoresProgramWord();
    void faultPrecedence_data();
    void faultPrecedence();
};

// QtTest calls this slot once before the others, so the rows start from the program's control
// word.
void TestCheckedSteps::initTestCase() {
    FpuInitialize();
}

void TestCheckedSteps::faults_data() {
    QTest::addColumn<Step>("step");
    QTest::addColumn<Failure>("failure");

    QTest::newRow("Div(1, 0) -> EZeroDivide")
        << Step([] { return checked::Div(Int(1), Int(0)); }) << Failure::ZeroDivide;
    QTest::newRow("Div(-1, 0) -> EZeroDivide")
        << Step([] { return checked::Div(Int(-1), Int(0)); }) << Failure::ZeroDivide;
    // 0/0 has no defined quotient, so it counts as an invalid operation; only a nonzero finite
    // dividend gives a zero divide.
    QTest::newRow("Div(0, 0) -> EInvalidOp")
        << Step([] { return checked::Div(Int(0), Int(0)); }) << Failure::InvalidOp;
    QTest::newRow("Ln(0) -> EZeroDivide")
        << Step([] { return checked::Ln(Int(0)); }) << Failure::ZeroDivide;
    QTest::newRow("Ln(-1) -> EInvalidOp")
        << Step([] { return checked::Ln(Int(-1)); }) << Failure::InvalidOp;
    QTest::newRow("Mul(largest, 2) -> EOverflow")
        << Step([] { return checked::Mul(kLargestExtended, Int(2)); }) << Failure::Overflow;
    QTest::newRow("Add(largest, largest) -> EOverflow")
        << Step([] { return checked::Add(kLargestExtended, kLargestExtended); })
        << Failure::Overflow;
    // The largest exponent of an extended number is 16383, so 1 * 2^16384 is just out of range.
    QTest::newRow("Fscale(1, 16384) -> EOverflow")
        << Step([] { return checked::Fscale(kOne, Int(16384)); }) << Failure::Overflow;
    QTest::newRow("Sub(inf, inf) -> EInvalidOp")
        << Step([] { return checked::Sub(kInfinity, kInfinity); }) << Failure::InvalidOp;
    // A signaling NaN faults as soon as arithmetic touches it, even in a multiplication by one.
    QTest::newRow("Mul(sNaN, 1) -> EInvalidOp")
        << Step([] { return checked::Mul(kSignalingNaN, kOne); }) << Failure::InvalidOp;
    // Exponent field 0x403E is 16383 + 63, so the operand is exactly 2^63, one more than the
    // largest int64.
    QTest::newRow("Fistp(2^63) -> EInvalidOp") << Step([] {
        return Extended(checked::Fistp(ExtendedFromBits(0x403E, 0x8000000000000000u)));
    }) << Failure::InvalidOp;
    // The 64-bit significand still holds 2^63 + 1 exactly, so this is the first integer below the
    // int64 range.
    QTest::newRow("Fistp(-2^63 - 1) -> EInvalidOp") << Step([] {
        return Extended(checked::Fistp(ExtendedFromBits(0xC03E, 0x8000000000000001u)));
    }) << Failure::InvalidOp;
    QTest::newRow("Fistp(inf) -> EInvalidOp")
        << Step([] { return Extended(checked::Fistp(kInfinity)); }) << Failure::InvalidOp;
    QTest::newRow("Fistp(qNaN) -> EInvalidOp")
        << Step([] { return Extended(checked::Fistp(kQuietNaN)); }) << Failure::InvalidOp;
    // This value is a tie between FLT_MAX and 2^128; rounding to even picks 2^128, which a single
    // cannot hold.
    QTest::newRow("StoreSingle(2^128 - 2^103) -> EOverflow")
        << Step([] { return Extended(StoreSingle(kSingleLimit)); }) << Failure::Overflow;
    QTest::newRow("StoreSingle(-(2^128 - 2^103)) -> EOverflow")
        << Step([] { return Extended(StoreSingle(kMinusSingleLimit)); }) << Failure::Overflow;
    QTest::newRow("StoreSingle(largest extended) -> EOverflow")
        << Step([] { return Extended(StoreSingle(kLargestExtended)); }) << Failure::Overflow;
    QTest::newRow("StoreSingle(sNaN) -> EInvalidOp")
        << Step([] { return Extended(StoreSingle(kSignalingNaN)); }) << Failure::InvalidOp;
    QTest::newRow("LoadSingle(sNaN 7F800001) -> EInvalidOp")
        << Step([] { return LoadSingle(SingleFromBits(0x7F800001u)); }) << Failure::InvalidOp;
}

void TestCheckedSteps::faults() {
    QFETCH(Step, step);
    QFETCH(Failure, failure);

    FpuGuard guard;
    CALC_VERIFY_THROWS(failure, step());
    VERIFY_FPU_CLEAN();
    // The next computation starts clean: an inexact step afterwards sees only its own flags.
    QCOMPARE(ExtHex(checked::Div(Int(1), Int(4))), QString("3FFD:8000000000000000"));
    // Checked again because the successful division must also leave the unit as it found it.
    VERIFY_FPU_CLEAN();
}

void TestCheckedSteps::faultRestoresProgramWord() {
    // A fault reloads the program's word even when someone had loaded another one.
    FpuGuard guard;
    // The six low bits of 0x073F mask the hardware exceptions, so the throw below has to come from
    // the step's own check.
    FpuSetControlWord(0x073F); // round down
    QVERIFY_THROWS_EXCEPTION(EZeroDivide, checked::Div(Int(1), Int(0)));
    VERIFY_FPU_CLEAN();
}

// The status bits are IE 1, DE 2, ZE 4, OE 8, UE 16 and PE 32, so 0x000D is 1 + 4 + 8, that is IE,
// ZE and OE together.
void TestCheckedSteps::faultPrecedence_data() {
    QTest::addColumn<quint16>("status");
    QTest::addColumn<Failure>("failure");

    // A status with several faults raises the first of IE, ZE, OE; the other flags do not count.
    QTest::newRow("IE ZE OE -> EInvalidOp") << quint16(0x000D) << Failure::InvalidOp;
    QTest::newRow("IE PE -> EInvalidOp") << quint16(0x0021) << Failure::InvalidOp;
    QTest::newRow("ZE OE -> EZeroDivide") << quint16(0x000C) << Failure::ZeroDivide;
    // DE has a lower bit than ZE but must not win or hide it: 0x0006 is 2 + 4.
    QTest::newRow("DE ZE -> EZeroDivide") << quint16(0x0006) << Failure::ZeroDivide;
    QTest::newRow("OE UE PE -> EOverflow") << quint16(0x0038) << Failure::Overflow;
}

void TestCheckedSteps::faultPrecedence() {
    QFETCH(quint16, status);
    QFETCH(Failure, failure);

    FpuGuard guard;
    CALC_VERIFY_THROWS(failure, checked::RaiseFault(status));
    VERIFY_FPU_CLEAN();
}

QTEST_APPLESS_MAIN(TestCheckedSteps)
#include "tst_checked_steps.moc"
