#pragma once
// Shared checks of the libFuzzer targets of the number code.
//
// - Run makes one call of the library and sorts its outcome: success or one of the four
//   failures the library may raise (EConvertError, EInvalidOp, EZeroDivide, EOverflow). Any other
//   exception aborts the run, and so does a floating-point state left behind: the control word
//   must be kControlWord and the register stack empty after every call; after a failure no flag may
//   be set, after a success no fault flag (IE, ZE, OE) and no stack fault. The precision,
//   underflow and denormal flags of masked inexact steps may stay after a success: no step reads
//   them, every checked step clears the flags before its instruction.
// - CentsByRule is the cents rounding worked out on the bit pattern with integer arithmetic,
//   apart from the x87 unit: x*100 rounded to 64 significant bits (ties to even), then to an
//   integer (ties to even), with the fault each case must raise.
// - ShownCents reads an amount text back to the exact cents it shows, by decimal digits.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "calc/amount_text.h"
#include "calc/checked_steps.h"
#include "calc/faults.h"
#include "x87/fpu.h"

namespace fuzz {

[[noreturn]] inline void Fail(const std::string& reason) {
    std::fprintf(stderr, "fuzz property broken: %s\n", reason.c_str());
    std::fflush(stderr);
    std::abort();
}

inline std::string Hex(Extended x) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, SignExponentOf(x), SignificandOf(x));
    return text;
}

inline std::string Hex(float f) {
    char text[16];
    std::snprintf(text, sizeof text, "%08" PRIX32, BitsOfSingle(f));
    return text;
}

// The x87 state as fxsave shows it, read without changing it.
struct FpuSnapshot {
    uint16_t control;
    uint16_t status;
    uint8_t used; // abridged tag word: one bit per register in use
};

__attribute__((noinline)) inline FpuSnapshot ReadFpu() {
    alignas(16) unsigned char area[512];
    asm volatile("fxsave %0" : "=m"(area));
    FpuSnapshot snapshot;
    std::memcpy(&snapshot.control, area, sizeof snapshot.control);
    std::memcpy(&snapshot.status, area + 2, sizeof snapshot.status);
    snapshot.used = area[4];
    return snapshot;
}

constexpr uint16_t kStackFault = 0x0040;
constexpr uint16_t kFaultFlags = x87::kInvalid | x87::kZeroDivide | x87::kOverflow | kStackFault;

// After a call: see the header comment. where names the call for the message; noFlags: no flag at
// all may stay (after a failure, and after ZahlAusText, which clears them in any case).
inline void CheckFpu(const std::string& where, bool noFlags) {
    const FpuSnapshot snapshot = ReadFpu();
    // The library's own readers of the state must see what fxsave sees.
    if ((FpuStatus() & x87::kExceptionFlags) != (snapshot.status & x87::kExceptionFlags) ||
        FpuControlWord() != (snapshot.control & 0x1F3F))
        Fail("FpuStatus or FpuControlWord disagree with the unit after " + where);
    const uint16_t forbidden = noFlags ? x87::kExceptionFlags | kStackFault : kFaultFlags;
    if ((snapshot.control & 0x1F3F) != kControlWord || (snapshot.status & forbidden) != 0 ||
        snapshot.used != 0) {
        char text[96];
        std::snprintf(text, sizeof text, " (control %04X, status %04X, registers %02X)",
                      snapshot.control, snapshot.status, snapshot.used);
        Fail("floating-point state left behind by " + where + text);
    }
}

// The program's state between two calls: flags cleared, kControlWord. Used after the targets' own
// reference arithmetic, which sets flags of its own.
inline void ResetFpu() {
    FpuSetControlWord(kControlWord);
}

enum class Outcome { Ok, ConvertError, InvalidOp, ZeroDivide, Overflow };

inline const char* Name(Outcome a) {
    switch (a) {
    case Outcome::Ok:
        return "success";
    case Outcome::ConvertError:
        return "EConvertError";
    case Outcome::InvalidOp:
        return "EInvalidOp";
    case Outcome::ZeroDivide:
        return "EZeroDivide";
    case Outcome::Overflow:
        return "EOverflow";
    }
    return "?";
}

// A failure must carry its own class name, the library's fixed message for the fault kinds, that
// message as what(), and the code address where it was raised.
inline void CheckClass(const Exception& e, Outcome a, const char* message,
                       const std::string& where) {
    if (std::strcmp(e.ClassName(), Name(a)) != 0 || (message != nullptr && e.Message() != message))
        Fail(where + " raised " + Name(a) + " named '" + e.ClassName() + "' saying '" +
             e.Message() + "'");
    // The error boxes show the message and the fatal box the raising address; what() is the
    // message as a C string (up to an embedded NUL of a converted text).
    if (std::strcmp(e.Message().c_str(), e.what()) != 0 || e.Address() == nullptr)
        Fail(where + " raised " + Name(a) + " without its message in what() or without an address");
}

// The message of the conversion error for text, when the call ended with one.
struct Result {
    Outcome outcome = Outcome::Ok;
    std::string message;
};

// Runs f, which must either return or raise one of the four failures; checks the floating-point
// state afterwards. convertErrorAllowed: whether EConvertError may escape this call.
template <typename F> Result Run(const std::string& where, bool convertErrorAllowed, F&& f) {
    Result result;
    try {
        f();
    } catch (const EConvertError& e) {
        CheckClass(e, Outcome::ConvertError, nullptr, where);
        result = {Outcome::ConvertError, e.Message()};
    } catch (const EInvalidOp& e) {
        CheckClass(e, Outcome::InvalidOp, "Ungültige Gleitkommaoperation", where);
        result.outcome = Outcome::InvalidOp;
    } catch (const EZeroDivide& e) {
        CheckClass(e, Outcome::ZeroDivide, "Gleitkommadivision durch Null", where);
        result.outcome = Outcome::ZeroDivide;
    } catch (const EOverflow& e) {
        CheckClass(e, Outcome::Overflow, "Gleitkommaüberlauf", where);
        result.outcome = Outcome::Overflow;
    } catch (const Exception& e) {
        Fail(where + " raised the unexpected class " + e.ClassName());
    } catch (...) {
        Fail(where + " raised something that is no failure class of the program");
    }
    CheckFpu(where, result.outcome != Outcome::Ok);
    if (result.outcome == Outcome::ConvertError && !convertErrorAllowed)
        Fail(where + " let a conversion error escape: " + result.message);
    return result;
}

inline void ExpectOutcome(const std::string& where, Outcome actual, Outcome expected) {
    if (actual != expected)
        Fail(where + " ended with " + Name(actual) + ", the rules give " + Name(expected));
}

// 128-bit integers are a GNU extension; __extension__ says so to -Wpedantic.
__extension__ typedef unsigned __int128 U128;
__extension__ typedef __int128 I128;

inline int BitLength(U128 v) {
    int n = 0;
    for (; v != 0; v >>= 1)
        ++n;
    return n;
}

// v / 2^s rounded to nearest, ties to even; 1 <= s <= 127.
inline U128 ShiftRounded(U128 v, int s) {
    const U128 rest = v & ((U128{1} << s) - 1);
    const U128 half = U128{1} << (s - 1);
    U128 q = v >> s;
    if (rest > half || (rest == half && (q & 1) != 0))
        ++q;
    return q;
}

struct CentsExpectation {
    Outcome outcome;
    int64_t cents;
};

// What AufCentRunden(x) must do, from the bits of x alone.
inline CentsExpectation CentsByRule(Extended x) {
    const uint16_t se = SignExponentOf(x);
    const uint64_t m = SignificandOf(x);
    const int biased = se & 0x7FFF;
    const bool negative = (se & 0x8000) != 0;
    // Infinities and NaNs (and the encodings the unit rejects as operands: exponent all ones or
    // non-zero with no leading bit) end in an invalid operation, at the product or at the integer.
    if (biased == 0x7FFF || (biased != 0 && (m >> 63) == 0))
        return {Outcome::InvalidOp, 0};
    if (m == 0)
        return {Outcome::Ok, 0};
    // x = m * 2^e; subnormals (and the pseudo-denormals) use the smallest exponent.
    int e = (biased == 0 ? 1 : biased) - 16383 - 63;
    U128 p = U128{m} * 100;
    const int length = BitLength(p);
    if (length > 64) {
        p = ShiftRounded(p, length - 64);
        e += length - 64;
        if ((p >> 64) != 0) {
            p >>= 1;
            ++e;
        }
    }
    if (BitLength(p) + e > 16384) // the product reached 2^16384
        return {Outcome::Overflow, 0};
    U128 magnitude;
    if (e >= 64)
        return {Outcome::InvalidOp, 0};
    if (e >= 0)
        magnitude = p << e;
    else if (e <= -128)
        magnitude = 0;
    else
        magnitude = ShiftRounded(p, -e);
    const U128 limit = negative ? U128{1} << 63 : (U128{1} << 63) - 1;
    if (magnitude > limit)
        return {Outcome::InvalidOp, 0};
    const int64_t cents = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(magnitude))
                                   : static_cast<int64_t>(magnitude);
    return {Outcome::Ok, cents};
}

// The exact cents an amount text shows (sign, digits, the separator sep, digits, optionally 'E'
// and a signed exponent), or nothing when its value is no whole number of cents or lies beyond
// 10^36 cents.
inline std::optional<I128> ShownCents(const std::string& text, char sep) {
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    std::string digits;
    int64_t scale = 2; // cents: value * 10^2
    bool afterSeparator = false;
    for (; i < text.size() && text[i] != 'E'; ++i) {
        if (text[i] == sep && !afterSeparator) {
            afterSeparator = true;
        } else if (text[i] >= '0' && text[i] <= '9') {
            digits += text[i];
            if (afterSeparator)
                --scale;
        } else {
            return std::nullopt;
        }
    }
    if (i < text.size()) {
        const std::string exponent = text.substr(i + 1);
        if (exponent.empty() || exponent.size() > 6)
            return std::nullopt;
        scale += std::strtol(exponent.c_str(), nullptr, 10);
    }
    if (digits.empty() || digits.size() > 30)
        return std::nullopt;
    I128 value = 0;
    for (char z : digits)
        value = value * 10 + (z - '0');
    for (; scale < 0; ++scale) {
        if (value % 10 != 0)
            return std::nullopt;
        value /= 10;
    }
    for (; scale > 0; --scale) {
        if (value > static_cast<I128>(1000000000000000000) * 1000000000000000000)
            return std::nullopt;
        value *= 10;
    }
    return negative ? -value : value;
}

} // namespace fuzz
