// The checked steps: each step's fault becomes its failure class in the statement that causes it,
// and the unit is left in the program's state afterwards.

#include <QtTest>

#include <functional>

#include "calc_test_support.h"

namespace {

Extended Ganz(int32_t i) {
    return x87::Fild(i);
}

} // namespace

using Schritt = std::function<Extended()>;
Q_DECLARE_METATYPE(Schritt)

class TstCheckedSteps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fehler_data();
    void fehler();
    void fehlerSetztFremdesSteuerwortZurueck();
    void vorrangDerFehler_data();
    void vorrangDerFehler();
};

void TstCheckedSteps::initTestCase() {
    FpuInitialisieren();
}

void TstCheckedSteps::fehler_data() {
    QTest::addColumn<Schritt>("schritt");
    QTest::addColumn<Fehler>("fehler");

    QTest::newRow("Div(1, 0) -> EZeroDivide")
        << Schritt([] { return x87::Div(Ganz(1), Ganz(0)); }) << Fehler::ZeroDivide;
    QTest::newRow("Div(-1, 0) -> EZeroDivide")
        << Schritt([] { return x87::Div(Ganz(-1), Ganz(0)); }) << Fehler::ZeroDivide;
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
    QTest::newRow("Fscale(1, 16384) -> EOverflow")
        << Schritt([] { return x87::Fscale(kEins, Ganz(16384)); }) << Fehler::Overflow;
    QTest::newRow("Sub(inf, inf) -> EInvalidOp")
        << Schritt([] { return x87::Sub(kUnendlich, kUnendlich); }) << Fehler::InvalidOp;
    QTest::newRow("Mul(sNaN, 1) -> EInvalidOp")
        << Schritt([] { return x87::Mul(kSignalNaN, kEins); }) << Fehler::InvalidOp;
    QTest::newRow("Fistp(2^63) -> EInvalidOp") << Schritt([] {
        return Extended(x87::Fistp(ExtendedFromBits(0x403E, 0x8000000000000000u)));
    }) << Fehler::InvalidOp;
    QTest::newRow("Fistp(-2^63 - 1) -> EInvalidOp") << Schritt([] {
        return Extended(x87::Fistp(ExtendedFromBits(0xC03E, 0x8000000000000001u)));
    }) << Fehler::InvalidOp;
    QTest::newRow("Fistp(inf) -> EInvalidOp")
        << Schritt([] { return Extended(x87::Fistp(kUnendlich)); }) << Fehler::InvalidOp;
    QTest::newRow("Fistp(qNaN) -> EInvalidOp")
        << Schritt([] { return Extended(x87::Fistp(kStillesNaN)); }) << Fehler::InvalidOp;
    QTest::newRow("StoreSingle(2^128 - 2^103) -> EOverflow")
        << Schritt([] { return Extended(StoreSingle(kSingleGrenze)); }) << Fehler::Overflow;
    QTest::newRow("StoreSingle(-(2^128 - 2^103)) -> EOverflow")
        << Schritt([] { return Extended(StoreSingle(kMinusSingleGrenze)); }) << Fehler::Overflow;
    QTest::newRow("StoreSingle(largest extended) -> EOverflow")
        << Schritt([] { return Extended(StoreSingle(kGroessteExt)); }) << Fehler::Overflow;
    QTest::newRow("StoreSingle(sNaN) -> EInvalidOp")
        << Schritt([] { return Extended(StoreSingle(kSignalNaN)); }) << Fehler::InvalidOp;
    QTest::newRow("LoadSingle(sNaN 7F800001) -> EInvalidOp")
        << Schritt([] { return LoadSingle(SingleFromBits(0x7F800001u)); }) << Fehler::InvalidOp;
}

void TstCheckedSteps::fehler() {
    QFETCH(Schritt, schritt);
    QFETCH(Fehler, fehler);

    FpuWaechter waechter;
    CALC_VERIFY_THROWS(fehler, schritt());
    CALC_VERIFY_FPU_SAUBER();
    // The next computation starts clean: an inexact step afterwards sees only its own flags.
    QCOMPARE(ExtHex(x87::Div(Ganz(1), Ganz(4))), QString("3FFD:8000000000000000"));
    CALC_VERIFY_FPU_SAUBER();
}

void TstCheckedSteps::fehlerSetztFremdesSteuerwortZurueck() {
    // A fault reloads the program's word even when someone had loaded another one.
    FpuWaechter waechter;
    FpuSteuerwortSetzen(0x073F); // round down
    QVERIFY_THROWS_EXCEPTION(EZeroDivide, x87::Div(Ganz(1), Ganz(0)));
    CALC_VERIFY_FPU_SAUBER();
}

void TstCheckedSteps::vorrangDerFehler_data() {
    QTest::addColumn<quint16>("status");
    QTest::addColumn<Fehler>("fehler");

    // A status with several faults raises the first of IE, ZE, OE; the other flags do not count.
    QTest::newRow("IE ZE OE -> EInvalidOp") << quint16(0x000D) << Fehler::InvalidOp;
    QTest::newRow("IE PE -> EInvalidOp") << quint16(0x0021) << Fehler::InvalidOp;
    QTest::newRow("ZE OE -> EZeroDivide") << quint16(0x000C) << Fehler::ZeroDivide;
    QTest::newRow("DE ZE -> EZeroDivide") << quint16(0x0006) << Fehler::ZeroDivide;
    QTest::newRow("OE UE PE -> EOverflow") << quint16(0x0038) << Fehler::Overflow;
}

void TstCheckedSteps::vorrangDerFehler() {
    QFETCH(quint16, status);
    QFETCH(Fehler, fehler);

    FpuWaechter waechter;
    CALC_VERIFY_THROWS(fehler, x87::FehlerAusloesen(status));
    CALC_VERIFY_FPU_SAUBER();
}

QTEST_APPLESS_MAIN(TstCheckedSteps)
#include "tst_checked_steps.moc"
