// libFuzzer target of the interest formulas: FaktorEinfach, FaktorZinseszins, Aufzinsen and
// Abzinsen on terms, rates and amounts read from fuzzed texts (as the forms read them) or from
// single bit patterns, and on any finite extended factor.
//
// Properties (every call also leaves the floating-point state clean, fuzz_support.h):
// - FaktorEinfach never faults and is (n * Z) / 100 + 1, each step rounded once to extended.
// - FaktorZinseszins faults with EZeroDivide for Z = -100 and EInvalidOp for Z < -100, whatever
//   n is; otherwise it is exp(n ln(1 + Z/100)) within the precision of its steps, which is
//   checked against the C library's expl and log1pl with a relative bound of
//   (|n| + 4|t| + 16) * 2^-61 (t = n ln(1 + Z/100)): the rounding of u = Z/100 + 1 moves ln u
//   by up to 2^-64 and t by |n| times that; the logarithm, the product by n, the product by
//   log2(e) and the constant itself each move t by a few units of 2^-64 relative; 2^f - 1 and the
//   sum with 1 add a few units of 2^-64 to the factor. It overflows exactly when t exceeds
//   16384 ln 2 (both sides of a band of 1E-9 around the threshold are accepted).
// - Aufzinsen and Abzinsen are the product F * A and the quotient E / F rounded to extended and
//   stored to single, EOverflow exactly when that store (or the extended step) exceeds the single
//   range, EZeroDivide for E / 0 with E != 0, EInvalidOp for 0 / 0.
// - The way back returns to the start. Take a start s (a single), a factor F != 0, the way there
//   m = Aufzinsen(F, s) (or Abzinsen(F, s)) when it succeeds, and the way back Abzinsen(F, m) (or
//   Aufzinsen(F, m)), whose extended value before its store is y. Every extended step rounds to
//   within 2^-64 of its result (or to within 2^-16446 below the normal extended range, which only
//   the way there to a subnormal or zero m can reach). The store of m rounds x, the extended value
//   of the way there, to within 2^-24 |x| when m is a normal single and to within 2^-150 (half the
//   spacing of the subnormal singles) otherwise, also when m is 0. So y differs from s by at most
//     |s| (2^-24 + 2^-62)                       when m is normal,
//     2^-150 / |F| (1 + 2^-38) + 2^-64 |s|       when m is subnormal or 0, compounding first,
//     2^-150 |F| (1 + 2^-38) + 2^-64 |s|         when m is subnormal or 0, discounting first
//   (in the last two cases, unless s is 0, |F| < 2^24 compounding first and |F| > 2^-24
//   discounting first, so y is no subnormal extended number). The store rounds monotonically, so
//   the way back lies between the stores of s - b and s + b, b that bound widened a little for
//   the test's own rounding, and it overflows only when one of them is beyond the single range.
//   For a normal m this is s or one of its two neighbouring singles, and exactly s when s is
//   subnormal (2^-24 |s| is less than half the subnormal spacing). At the largest single the
//   neighbour above is beyond the range: the way back may overflow there, and only there. A
//   subnormal or zero m has lost what precision it had, so there the claim is only as strong as
//   the absolute bound. F = 0 has no way back: compounding gives 0, and Abzinsen(0, 0) is an
//   invalid operation (checked as a form, above).

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/amount_text.h"
#include "calc/checked_steps.h"
#include "calc/interest.h"
#include "fuzz_support.h"

namespace {

using fuzz::Fail;
using fuzz::Hex;
using fuzz::Outcome;
using fuzz::Run;

bool Same(Extended a, Extended b) {
    return SignExponentOf(a) == SignExponentOf(b) && SignificandOf(a) == SignificandOf(b);
}

bool Same(float a, float b) {
    return BitsOfSingle(a) == BitsOfSingle(b);
}

// A stored number from a field: "#" and eight hex digits give a single bit pattern (finite ones
// only), any other text is read as the forms read a field, ZahlAusText and the single store.
// False when the text is no number or its store faults: nothing to compute with.
bool ReadStored(const std::string& field, float& value) {
    if (!field.empty() && field[0] == '#') {
        value = SingleFromBits(static_cast<uint32_t>(std::strtoul(field.c_str() + 1, nullptr, 16)));
        return std::isfinite(value);
    }
    return Run("reading '" + field + "'", true, [&] {
               value = StoreSingle(ZahlAusText(field));
           }).outcome == Outcome::Ok;
}

// A term: optional '-' and digits, saturated to the int32 range.
int32_t ReadTerm(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    int64_t value = 0;
    for (size_t i = negative ? 1 : 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 31);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// Any finite extended factor from "SSSS:MMMMMMMMMMMMMMMM" (sign/exponent and significand in hex);
// unnormals get their leading bit.
Extended FactorFromBits(const std::string& text) {
    const size_t colon = text.find(':');
    const uint16_t se =
        static_cast<uint16_t>(std::strtoul(text.substr(0, colon).c_str(), nullptr, 16));
    uint64_t m =
        colon == std::string::npos ? 0 : std::strtoull(text.c_str() + colon + 1, nullptr, 16);
    if ((se & 0x7FFF) != 0)
        m |= uint64_t{1} << 63;
    return ExtendedFromBits(static_cast<uint16_t>((se & 0x7FFF) == 0x7FFF ? se - 1 : se), m);
}

// The store's overflow bound: 2^128 - 2^103 and beyond round to infinity.
bool BeyondSingle(Extended x) {
    return !std::isfinite(x) || std::fabs(x) >= 0x1.ffffffp127L;
}

void CheckSimple(int32_t n, float Z, Extended F) {
    const Extended expected = static_cast<Extended>(n) * static_cast<Extended>(Z) / 100.0L + 1.0L;
    fuzz::ResetFpu();
    if (!Same(F, expected))
        Fail("FaktorEinfach(" + std::to_string(n) + ", " + Hex(Z) + ") = " + Hex(F) +
             ", the rule gives " + Hex(expected));
}

// Checks the outcome and the value of FaktorZinseszins.
void CheckCompound(int32_t n, float Z, Outcome outcome, Extended F) {
    const std::string where = "FaktorZinseszins(" + std::to_string(n) + ", " + Hex(Z) + ")";
    if (Z == -100.0f) {
        fuzz::ExpectOutcome(where, outcome, Outcome::ZeroDivide);
        return;
    }
    if (Z < -100.0f) {
        fuzz::ExpectOutcome(where, outcome, Outcome::InvalidOp);
        return;
    }
    if (n == 0 || Z == 0.0f) {
        fuzz::ExpectOutcome(where, outcome, Outcome::Ok);
        if (!Same(F, 1.0L))
            Fail(where + " = " + Hex(F) + ", not exactly 1");
        return;
    }
    const Extended t = static_cast<Extended>(n) * log1pl(static_cast<Extended>(Z) / 100.0L);
    const Extended limit = 16384.0L * 0.693147180559945309417232121458176568L;
    const bool nearLimit = std::fabs(t - limit) < 1e-9L;
    if (!nearLimit)
        fuzz::ExpectOutcome(where, outcome, t > limit ? Outcome::Overflow : Outcome::Ok);
    if (outcome != Outcome::Ok || nearLimit || t < -11300.0L) { // no value, or one at a range end
        fuzz::ResetFpu();
        return;
    }
    const Extended expected = expl(t);
    const Extended relError = std::fabs(F / expected - 1.0L);
    const Extended bound =
        (std::fabs(static_cast<Extended>(n)) + 4.0L * std::fabs(t) + 16.0L) * 0x1p-61L;
    char text[64];
    std::snprintf(text, sizeof text, ", relative error %.3Lg above %.3Lg", relError, bound);
    fuzz::ResetFpu();
    if (!(relError <= bound))
        Fail(where + " = " + Hex(F) + ", exp(n ln u) = " + Hex(expected) + text);
}

// Aufzinsen(F, A) or Abzinsen(F, A) against the product or quotient rounded by the compiler's own
// extended arithmetic and single store.
float CheckForm(bool forward, Extended F, float A, Outcome& outcome) {
    const std::string where =
        std::string(forward ? "Aufzinsen(" : "Abzinsen(") + Hex(F) + ", " + Hex(A) + ")";
    float result = 0;
    outcome =
        Run(where, false, [&] { result = forward ? Aufzinsen(F, A) : Abzinsen(F, A); }).outcome;
    Outcome expected = Outcome::Ok;
    Extended exact = 0;
    if (!forward && F == 0.0L) {
        expected = A == 0.0f ? Outcome::InvalidOp : Outcome::ZeroDivide;
    } else {
        exact = forward ? F * static_cast<Extended>(A) : static_cast<Extended>(A) / F;
        if (BeyondSingle(exact))
            expected = Outcome::Overflow;
    }
    const float stored = expected == Outcome::Ok ? static_cast<float>(exact) : 0.0f;
    fuzz::ResetFpu();
    fuzz::ExpectOutcome(where, outcome, expected);
    if (expected == Outcome::Ok && !Same(result, stored))
        Fail(where + " = " + Hex(result) + ", the rule gives " + Hex(stored));
    return result;
}

// The stored single of x, or an infinity of x's sign where the store overflows.
float StoreSaturated(Extended x) {
    if (BeyondSingle(x))
        return x > 0 ? INFINITY : -INFINITY;
    return static_cast<float>(x);
}

// s to the middle and back: see the header comment.
void RoundTrip(bool forward, Extended F, float start) {
    Outcome there, back;
    const float middle = CheckForm(forward, F, start, there);
    if (there != Outcome::Ok || F == 0.0L)
        return;
    const float end = CheckForm(!forward, F, middle, back);
    const Extended s = static_cast<Extended>(start);
    Extended bound = std::isnormal(middle) ? std::fabs(s) * 0x1p-24L
                     : forward             ? 0x1p-150L / std::fabs(F)
                                           : 0x1p-150L * std::fabs(F);
    bound = bound * (1.0L + 0x1p-30L) + std::fabs(s) * 0x1p-60L;
    const float low = StoreSaturated(s - bound);
    const float high = StoreSaturated(s + bound);
    fuzz::ResetFpu();
    const std::string trip =
        std::string(forward ? "compounding then discounting " : "discounting then compounding ") +
        Hex(start) + " with " + Hex(F) + " gives " + Hex(middle) + " and back ";
    if (back == Outcome::Overflow) {
        if (!std::isinf(low) && !std::isinf(high))
            Fail(trip + "an overflow, though the way back lies between " + Hex(low) + " and " +
                 Hex(high));
        return;
    }
    fuzz::ExpectOutcome(trip + Hex(end), back, Outcome::Ok);
    if (!(low <= end && end <= high))
        Fail(trip + Hex(end) + ", outside " + Hex(low) + " to " + Hex(high));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FpuInitialize();
    return 0;
}

// An input is up to four fields separated by ';': the kind and the term ("e10" simple interest,
// "z10" compound interest, "f" any factor), the rate (or for "f" the factor's bits), the amount,
// and "." to use the full stop as separator instead of the comma. Example: "z10;5;1000".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size && fields.size() <= 4; ++i) {
        if (data[i] == ';')
            fields.emplace_back();
        else
            fields.back() += static_cast<char>(data[i]);
    }
    fields.resize(4);
    Dezimaltrennzeichen = fields[3] == "." ? '.' : ',';
    const char kind = fields[0].empty() ? 'f' : fields[0][0];
    const int32_t n = ReadTerm(fields[0].empty() ? "" : fields[0].substr(1));
    float Z = 0, A = 0;
    Extended F = 0;
    if (kind != 'e' && kind != 'z') {
        F = FactorFromBits(fields[1]);
    } else {
        if (!ReadStored(fields[1], Z))
            return 0;
        const std::string where =
            std::string(kind == 'e' ? "FaktorEinfach(" : "FaktorZinseszins(") + std::to_string(n) +
            ", " + Hex(Z) + ")";
        const Outcome outcome = Run(where, false, [&] {
                                    F = kind == 'e' ? FaktorEinfach(n, Z) : FaktorZinseszins(n, Z);
                                }).outcome;
        if (kind == 'e') {
            fuzz::ExpectOutcome(where, outcome, Outcome::Ok);
            CheckSimple(n, Z, F);
        } else {
            CheckCompound(n, Z, outcome, F);
            if (outcome != Outcome::Ok)
                return 0;
        }
    }
    if (!ReadStored(fields[2], A))
        return 0;
    RoundTrip(true, F, A);
    RoundTrip(false, F, A);
    return 0;
}
