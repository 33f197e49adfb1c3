// libFuzzer target of the cents rounding and the number and amount texts: AufCentRunden,
// ZahlAlsText and BetragText on every extended bit pattern, on stored numbers and on the unstored
// products and quotients the currency switch makes.
//
// Properties, with ',' or '.' as the separator:
// - AufCentRunden gives k/100 with k the cents integer worked out on the bits (ties to even at
//   both roundings, +0 for k = 0), or exactly the fault the bits call for (fuzz_support.h);
//   BetragText fails the same way.
// - ZahlAlsText never fails, writes at most 23 bytes and shows the 15 significant digits of x:
//   the digits of the 18-digit decimal of x (from the C library's exact printf) rounded at the
//   16th digit, laid out plainly for decimal exponents -3 to 15 and scientifically beyond. The
//   library reaches the 18 digits through the three-step scaling, which may be off by one unit
//   in the 18th digit, so a neighbour of the exact 18-digit value is accepted too.
// - A displayed amount parses back to the cents it shows: below 10^13 its text is exactly k/100;
//   every amount text reads back to a value whose cents are the cents the text shows and whose
//   amount text is the same text.
// - The floating-point state is clean after every call.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

#include "calc/amount_text.h"
#include "calc/checked_steps.h"
#include "fuzz_support.h"

namespace {

using fuzz::Fail;
using fuzz::Outcome;
using fuzz::Run;

// k/100 written out exactly: "1050", "1102,5", "-0,01".
std::string CentsText(int64_t k, char sep) {
    const bool negative = k < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 100);
    const uint64_t rest = magnitude % 100;
    if (rest != 0) {
        text += sep;
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0)
            text += static_cast<char>('0' + rest % 10);
    }
    return text;
}

// The 15-digit text of a positive normal x by the layout rule, from 18 decimal digits of x
// (d = 10^17..10^18-1) and the exponent e with x = 0.d * 10^e.
std::string TextFromEighteenDigits(bool negative, int64_t d, int64_t e, char sep) {
    int64_t fifteen = d / 1000;
    if ((d / 100) % 10 >= 5)
        ++fifteen;
    if (fifteen == 1000000000000000) {
        fifteen = 100000000000000;
        ++e;
    }
    std::string z = std::to_string(fifteen);
    while (z.size() > 1 && z.back() == '0')
        z.pop_back();
    const int64_t n = static_cast<int64_t>(z.size());
    std::string text = negative ? "-" : "";
    if (e >= -3 && e <= 15) {
        if (e <= 0)
            text += "0" + std::string(1, sep) + std::string(static_cast<size_t>(-e), '0') + z;
        else if (n <= e)
            text += z + std::string(static_cast<size_t>(e - n), '0');
        else
            text += z.substr(0, static_cast<size_t>(e)) + sep + z.substr(static_cast<size_t>(e));
    } else {
        text += z.substr(0, 1);
        if (n > 1)
            text += sep + z.substr(1);
        text += "E" + std::to_string(e - 1);
    }
    return text;
}

void CheckNumberAsText(Extended x, char sep) {
    std::string text;
    Run("ZahlAlsText(" + fuzz::Hex(x) + ")", false, [&] { text = ZahlAlsText(x); });
    if (text.size() > 23)
        Fail("ZahlAlsText(" + fuzz::Hex(x) + ") longer than 23 bytes: " + text);
    const uint16_t se = SignExponentOf(x);
    const uint64_t m = SignificandOf(x);
    const int biased = se & 0x7FFF;
    std::vector<std::string> expected;
    if (biased == 0x7FFF) {
        expected.push_back(m == uint64_t{1} << 63 ? "INF" : "NAN");
    } else if (biased == 0) {
        expected.push_back("0");
    } else if ((m >> 63) == 0) {
        expected.push_back("NAN");
    } else {
        // "d.ddddddddddddddddde+EEEE": 18 significant digits, correctly rounded by the C library.
        char exact[64];
        const Extended magnitude = ExtendedFromBits(static_cast<uint16_t>(biased), m);
        std::snprintf(exact, sizeof exact, "%.17Le", magnitude);
        fuzz::ResetFpu();
        std::string digits = std::string(exact, 1) + std::string(exact + 2, 17);
        const int64_t d = std::stoll(digits);
        const int64_t e = std::strtoll(std::strchr(exact, 'e') + 1, nullptr, 10) + 1;
        const bool negative = (se & 0x8000) != 0;
        for (int64_t neighbour = -1; neighbour <= 1; ++neighbour) {
            int64_t dn = d + neighbour, en = e;
            if (dn == 1000000000000000000) {
                dn = 100000000000000000;
                ++en;
            } else if (dn < 100000000000000000) {
                dn = 999999999999999999;
                --en;
            }
            expected.push_back(TextFromEighteenDigits(negative, dn, en, sep));
        }
    }
    for (const std::string& e : expected)
        if (text == e)
            return;
    Fail("ZahlAlsText(" + fuzz::Hex(x) + ") gives '" + text + "', the rule gives '" +
         expected.front() + "'" + (expected.size() > 1 ? " or a neighbour" : ""));
}

void CheckCents(Extended x, char sep) {
    const std::string where = "AufCentRunden(" + fuzz::Hex(x) + ")";
    const fuzz::CentsExpectation expected = fuzz::CentsByRule(x);
    Extended rounded = 0;
    const Outcome actual = Run(where, false, [&] { rounded = AufCentRunden(x); }).outcome;
    fuzz::ExpectOutcome(where, actual, expected.outcome);

    std::string text;
    const Outcome textOutcome =
        Run("BetragText(" + fuzz::Hex(x) + ")", false, [&] { text = BetragText(x); }).outcome;
    fuzz::ExpectOutcome("BetragText(" + fuzz::Hex(x) + ")", textOutcome, expected.outcome);
    if (expected.outcome != Outcome::Ok)
        return;

    const Extended quotient = static_cast<Extended>(expected.cents) / 100.0L;
    fuzz::ResetFpu();
    if (SignExponentOf(rounded) != SignExponentOf(quotient) ||
        SignificandOf(rounded) != SignificandOf(quotient))
        Fail(where + " gives " + fuzz::Hex(rounded) + ", the rule gives " +
             std::to_string(expected.cents) + "/100 = " + fuzz::Hex(quotient));

    const bool exact = expected.cents > -1000000000000000 && expected.cents < 1000000000000000;
    if (exact && text != CentsText(expected.cents, sep))
        Fail("BetragText(" + fuzz::Hex(x) + ") gives '" + text + "' for " +
             std::to_string(expected.cents) + " cents");

    // Read back as the program reads a field.
    Extended readBack = 0;
    const Outcome readOutcome =
        Run("ZahlAusText('" + text + "')", false, [&] { readBack = ZahlAusText(text); }).outcome;
    fuzz::ExpectOutcome("ZahlAusText of the amount text '" + text + "'", readOutcome, Outcome::Ok);
    const std::optional<fuzz::I128> shown = fuzz::ShownCents(text, sep);
    if (!shown)
        Fail("amount text '" + text + "' shows no whole number of cents");
    const fuzz::CentsExpectation back = fuzz::CentsByRule(readBack);
    const bool inRange = *shown >= INT64_MIN && *shown <= INT64_MAX;
    if (!inRange) {
        // Only the 15-digit rounding of an amount just below the cents limit shows a value beyond
        // it; such a text reads back as a value whose cents rounding fails.
        fuzz::ExpectOutcome("cents of the read-back text '" + text + "'", back.outcome,
                            Outcome::InvalidOp);
        return;
    }
    if (back.outcome != Outcome::Ok || back.cents != static_cast<int64_t>(*shown))
        Fail("amount text '" + text + "' reads back to " + fuzz::Hex(readBack) +
             ", not to the cents it shows");
    std::string again;
    Run("BetragText of the read-back '" + text + "'", false, [&] { again = BetragText(readBack); });
    if (again != text)
        Fail("amount text '" + text + "' reads back and writes as '" + again + "'");
}

float SingleFromText(const std::string& text, bool& valid) {
    valid = false;
    float f = 0;
    const Outcome a = Run("reading a stored number from '" + text + "'", true, [&] {
                          f = StoreSingle(ZahlAusText(text));
                      }).outcome;
    valid = a == Outcome::Ok;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FpuInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    const char sep = fdp.ConsumeBool() ? ',' : '.';
    Dezimaltrennzeichen = sep;
    Extended x = 0;
    switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: { // any extended bit pattern
        const uint64_t m = fdp.ConsumeIntegral<uint64_t>();
        const uint16_t se = fdp.ConsumeIntegral<uint16_t>();
        x = ExtendedFromBits(se, m);
        break;
    }
    case 1: { // any single bit pattern, widened exactly
        const float f = SingleFromBits(fdp.ConsumeIntegral<uint32_t>());
        x = static_cast<Extended>(f);
        break;
    }
    case 2: { // a stored number read from a text, as a handler's result
        bool valid;
        const float f = SingleFromText(fdp.ConsumeRemainingBytesAsString(), valid);
        if (!valid)
            return 0;
        x = LoadSingle(f);
        break;
    }
    default: { // the currency switch's unstored product or quotient of two stored numbers
        const bool product = fdp.ConsumeBool();
        bool g1, g2;
        const float r = SingleFromText(fdp.ConsumeRandomLengthString(32), g1);
        const float a = SingleFromText(fdp.ConsumeRemainingBytesAsString(), g2);
        if (!g1 || !g2)
            return 0;
        const Outcome conversion = Run("the currency conversion", false, [&] {
                                       x = product ? checked::Mul(LoadSingle(r), LoadSingle(a))
                                                   : checked::Div(LoadSingle(a), LoadSingle(r));
                                   }).outcome;
        if (conversion != Outcome::Ok)
            return 0;
        break;
    }
    }
    fuzz::ResetFpu();
    CheckNumberAsText(x, sep);
    CheckCents(x, sep);
    return 0;
}
