#pragma once
// What the tests of the number code share (tests/x87 and tests/calc): bit-exact formatting of
// extended and single values, the edges of both formats as bit patterns, and a guard that puts
// the unit's control word back.

#include <QString>
#include <QStringList>
#include <QtTest>

#include "x87/fpu.h"

// "SEXP:SIGNIFICAND" in upper-case hex, e.g. "3FFF:8000000000000000" for 1.
inline QString ExtHex(Extended x) {
    return QStringLiteral("%1:%2")
        .arg(SignExponentOf(x), 4, 16, QLatin1Char('0'))
        .arg(static_cast<qulonglong>(SignificandOf(x)), 16, 16, QLatin1Char('0'))
        .toUpper();
}

// The inverse of ExtHex.
inline Extended ExtFromHex(const QString& hex) {
    const QStringList parts = hex.split(QLatin1Char(':'));
    Q_ASSERT(parts.size() == 2);
    return ExtendedFromBits(static_cast<uint16_t>(parts[0].toUShort(nullptr, 16)),
                            parts[1].toULongLong(nullptr, 16));
}

// The single's bit pattern as eight upper-case hex digits.
inline QString SingleHex(float f) {
    return QStringLiteral("%1").arg(BitsOfSingle(f), 8, 16, QLatin1Char('0')).toUpper();
}

// Saves the control word and puts it back, flags cleared, when the scope ends, whatever the test
// did to the unit in between.
class FpuGuard {
public:
    FpuGuard() : saved_(FpuControlWord()) {}
    ~FpuGuard() { FpuSetControlWord(saved_); }
    FpuGuard(const FpuGuard&) = delete;
    FpuGuard& operator=(const FpuGuard&) = delete;

private:
    uint16_t saved_;
};

// The unit in the program's state: the program's control word and no exception flag left for
// the next computation.
#define VERIFY_FPU_CLEAN()                                                                         \
    do {                                                                                           \
        QCOMPARE(FpuControlWord(), kControlWord);                                                  \
        QCOMPARE(FpuStatus() & x87::kExceptionFlags, 0);                                           \
    } while (false)

// Edges of the extended and single formats.
const Extended kOne = ExtendedFromBits(0x3FFF, 0x8000000000000000u);
const Extended kLargestExtended = ExtendedFromBits(0x7FFE, 0xFFFFFFFFFFFFFFFFu);
const Extended kSmallestNormal = ExtendedFromBits(0x0001, 0x8000000000000000u);
const Extended kInfinity = ExtendedFromBits(0x7FFF, 0x8000000000000000u);
const Extended kQuietNaN = ExtendedFromBits(0x7FFF, 0xC000000000000000u);
const Extended kSignalingNaN = ExtendedFromBits(0x7FFF, 0xA000000000000000u);
// 2^128 - 2^103: the midpoint between FLT_MAX and 2^128, which rounds (to even) to 2^128.
const Extended kSingleLimit = ExtendedFromBits(0x407E, 0xFFFFFF8000000000u);
const Extended kMinusSingleLimit = ExtendedFromBits(0xC07E, 0xFFFFFF8000000000u);
// The extended number just below that midpoint.
const Extended kBelowSingleLimit = ExtendedFromBits(0x407E, 0xFFFFFF7FFFFFFFFFu);
