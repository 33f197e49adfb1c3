#pragma once
// Shared helpers of the calc tests: bit-exact formatting of numbers, the decimal separator in
// table texts, and guards that put global state back (separator, floating-point control,
// environment variables).

#include <QByteArray>
#include <QString>
#include <QtTest>

#include <cstdlib>
#include <optional>
#include <string>

#include "calc/amount_text.h"
#include "calc/extended.h"
#include "calc/faults.h"
#include "calc/fpu.h"

// "SEXP:SIGNIFICAND" in upper-case hex, e.g. "3FFF:8000000000000000" for 1.
inline QString ExtHex(Extended x) {
    return QStringLiteral("%1:%2")
        .arg(SignExponentOf(x), 4, 16, QLatin1Char('0'))
        .arg(static_cast<qulonglong>(SignificandOf(x)), 16, 16, QLatin1Char('0'))
        .toUpper();
}

// The inverse of ExtHex.
inline Extended ExtAusHex(const QString& hex) {
    const QStringList teile = hex.split(QLatin1Char(':'));
    Q_ASSERT(teile.size() == 2);
    return ExtendedFromBits(static_cast<uint16_t>(teile[0].toUShort(nullptr, 16)),
                            teile[1].toULongLong(nullptr, 16));
}

// The single's bit pattern as eight upper-case hex digits.
inline QString SingleHex(float f) {
    return QStringLiteral("%1").arg(BitsOfSingle(f), 8, 16, QLatin1Char('0')).toUpper();
}

// A table text written with ',' as it reads with the separator sep: for '.' the roles of ',' and
// '.' swap, so "1,5" becomes "1.5" and the invalid "1.000,50" stays invalid as "1,000.50".
inline QByteArray MitTrennzeichen(QByteArray text, char sep) {
    if (sep == ',')
        return text;
    for (char& c : text)
        c = c == ',' ? '.' : c == '.' ? ',' : c;
    return text;
}

// Sets Dezimaltrennzeichen for one scope.
class TrennzeichenWaechter {
public:
    explicit TrennzeichenWaechter(char neu) : alt_(Dezimaltrennzeichen) {
        Dezimaltrennzeichen = neu;
    }
    ~TrennzeichenWaechter() { Dezimaltrennzeichen = alt_; }
    TrennzeichenWaechter(const TrennzeichenWaechter&) = delete;
    TrennzeichenWaechter& operator=(const TrennzeichenWaechter&) = delete;

private:
    char alt_;
};

// Saves the control word and puts it back, flags cleared, when the scope ends, whatever the test
// did to the unit in between.
class FpuWaechter {
public:
    FpuWaechter() : alt_(FpuSteuerwort()) {}
    ~FpuWaechter() { FpuSteuerwortSetzen(alt_); }
    FpuWaechter(const FpuWaechter&) = delete;
    FpuWaechter& operator=(const FpuWaechter&) = delete;

private:
    uint16_t alt_;
};

// Sets (or, with nullopt, removes) an environment variable for one scope.
class UmgebungWaechter {
public:
    UmgebungWaechter(const char* name, std::optional<std::string> wert) : name_(name) {
        if (const char* alt = std::getenv(name))
            alt_ = alt;
        Setzen(wert);
    }
    ~UmgebungWaechter() { Setzen(alt_); }
    UmgebungWaechter(const UmgebungWaechter&) = delete;
    UmgebungWaechter& operator=(const UmgebungWaechter&) = delete;

private:
    void Setzen(const std::optional<std::string>& wert) {
        if (wert)
            setenv(name_, wert->c_str(), 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> alt_;
};

// The failure classes a table row can expect.
enum class Fehler { InvalidOp, ZeroDivide, Overflow, ConvertError };
Q_DECLARE_METATYPE(Fehler)

inline Fehler FehlerAusName(const char* name) {
    const QByteArray n(name);
    if (n == "EInvalidOp")
        return Fehler::InvalidOp;
    if (n == "EZeroDivide")
        return Fehler::ZeroDivide;
    if (n == "EOverflow")
        return Fehler::Overflow;
    Q_ASSERT(n == "EConvertError");
    return Fehler::ConvertError;
}

// Verifies that expression throws exactly the class fehler names.
#define CALC_VERIFY_THROWS(fehler, expression)                                                     \
    do {                                                                                           \
        switch (fehler) {                                                                          \
        case Fehler::InvalidOp:                                                                    \
            QVERIFY_THROWS_EXCEPTION(EInvalidOp, expression);                                      \
            break;                                                                                 \
        case Fehler::ZeroDivide:                                                                   \
            QVERIFY_THROWS_EXCEPTION(EZeroDivide, expression);                                     \
            break;                                                                                 \
        case Fehler::Overflow:                                                                     \
            QVERIFY_THROWS_EXCEPTION(EOverflow, expression);                                       \
            break;                                                                                 \
        case Fehler::ConvertError:                                                                 \
            QVERIFY_THROWS_EXCEPTION(EConvertError, expression);                                   \
            break;                                                                                 \
        }                                                                                          \
    } while (false)

// After a fault the unit must be back in the program's state: the program's control word and no
// exception flag left for the next computation.
#define CALC_VERIFY_FPU_SAUBER()                                                                   \
    do {                                                                                           \
        QCOMPARE(FpuSteuerwort(), kSteuerwort);                                                    \
        QCOMPARE(FpuStatus() & x87::kExceptionFlags, 0);                                           \
    } while (false)
