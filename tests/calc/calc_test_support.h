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
#include "support/separator_guard.h"
#include "support/x87_test_support.h"

// A table text written with ',' as it reads with the separator sep: for '.' the roles of ',' and
// '.' swap, so "1,5" becomes "1.5" and the invalid "1.000,50" stays invalid as "1,000.50".
inline QByteArray WithSeparator(QByteArray text, char sep) {
    if (sep == ',')
        return text;
    for (char& c : text)
        c = c == ',' ? '.' : c == '.' ? ',' : c;
    return text;
}

// Sets (or, with nullopt, removes) an environment variable for one scope.
class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* saved = std::getenv(name))
            saved_ = saved;
        Set(value);
    }
    ~EnvironmentGuard() { Set(saved_); }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> saved_;
};

// The failure classes a table row can expect.
enum class Failure { InvalidOp, ZeroDivide, Overflow, ConvertError };
Q_DECLARE_METATYPE(Failure)

inline Failure FailureFromName(const char* name) {
    const QByteArray n(name);
    if (n == "EInvalidOp")
        return Failure::InvalidOp;
    if (n == "EZeroDivide")
        return Failure::ZeroDivide;
    if (n == "EOverflow")
        return Failure::Overflow;
    Q_ASSERT(n == "EConvertError");
    return Failure::ConvertError;
}

// Verifies that expression throws exactly the class failure names.
#define CALC_VERIFY_THROWS(failure, expression)                                                    \
    do {                                                                                           \
        switch (failure) {                                                                         \
        case Failure::InvalidOp:                                                                   \
            QVERIFY_THROWS_EXCEPTION(EInvalidOp, expression);                                      \
            break;                                                                                 \
        case Failure::ZeroDivide:                                                                  \
            QVERIFY_THROWS_EXCEPTION(EZeroDivide, expression);                                     \
            break;                                                                                 \
        case Failure::Overflow:                                                                    \
            QVERIFY_THROWS_EXCEPTION(EOverflow, expression);                                       \
            break;                                                                                 \
        case Failure::ConvertError:                                                                \
            QVERIFY_THROWS_EXCEPTION(EConvertError, expression);                                   \
            break;                                                                                 \
        }                                                                                          \
    } while (false)
