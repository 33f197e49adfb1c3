#pragma once
// Shared helpers of the calc tests: the decimal separator in table texts, guards that put global
// state back (separator, environment variables) and the failure classes a row expects. The
// helpers for the unit's values and state come from x87_test_support.h.

#include <QByteArray>
#include <QString>
#include <QtTest>

#include <cstdlib>
#include <optional>
#include <string>

#include "calc/amount_text.h"
#include "calc/checked_steps.h"
#include "calc/faults.h"
#include "x87_test_support.h"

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
