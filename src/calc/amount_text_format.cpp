// ZahlAlsText: the general format with 15 significant digits.

#include <cstdint>
#include <string>

#include "calc/amount_text.h"
#include "calc/decimal_scaling.h"
#include "x87/fpu.h"

namespace {

constexpr int64_t kTenTo15 = 1000000000000000;
constexpr int64_t kTenTo17 = 100000000000000000;
constexpr int64_t kTenTo18 = 1000000000000000000;

// The decimal digits of a positive normal value a: up to 15 digits without trailing zeros and the
// exponent E with a = 0.d1d2...dn * 10^E.
struct DecimalDigits {
    std::string digits;
    int64_t exponent;
};

// floor(be * log10(2)) for the binary exponents of the extended range; 1292913986 / 2^32 is
// log10(2) to ten digits, enough that the estimate is off by at most one.
int64_t EstimateDecimalExponent(int64_t binaryExponent) {
    const int64_t product = binaryExponent * 1292913986;
    return product >= 0 ? product / (int64_t{1} << 32)
                        : -((-product + (int64_t{1} << 32) - 1) / (int64_t{1} << 32));
}

DecimalDigits MakeDigits(Extended a, int64_t binaryExponent) {
    // Scale a to an integer in [10^17, 10^18): 18 leading digits, rounded to nearest by the unit.
    // The exponent estimated from the binary exponent may be one too small or too large; the
    // rounded integer then falls outside the range and the neighbouring exponent is taken.
    int64_t exponent = EstimateDecimalExponent(binaryExponent) + 1;
    int64_t n = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        uint16_t status = 0;
        const Extended scaled = ScaleByPowerOfTen(a, 18 - exponent, status);
        n = x87::raw::Fistp(scaled, status);
        if (n < kTenTo17)
            --exponent;
        else if (n >= kTenTo18)
            ++exponent;
        else
            break;
    }
    // The 16th digit decides the 15th; a carry out of the first digit leaves the single digit 1.
    int64_t fifteen = n / 1000;
    if ((n / 100) % 10 >= 5)
        ++fifteen;
    if (fifteen >= kTenTo15) {
        fifteen /= 10;
        ++exponent;
    }
    std::string digits = std::to_string(fifteen);
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, exponent};
}

std::string Layout(bool negative, const DecimalDigits& z) {
    const std::string& d = z.digits;
    const int64_t n = static_cast<int64_t>(d.size());
    const int64_t e = z.exponent;
    std::string text = negative ? "-" : "";
    if (e > 15 || e < -3) {
        text += d[0];
        if (n > 1) {
            text += Dezimaltrennzeichen;
            text.append(d, 1, std::string::npos);
        }
        text += 'E';
        text += std::to_string(e - 1);
    } else if (e >= 1) {
        if (n <= e) {
            text += d;
            text.append(static_cast<size_t>(e - n), '0');
        } else {
            text.append(d, 0, static_cast<size_t>(e));
            text += Dezimaltrennzeichen;
            text.append(d, static_cast<size_t>(e), std::string::npos);
        }
    } else {
        text += '0';
        text += Dezimaltrennzeichen;
        text.append(static_cast<size_t>(-e), '0');
        text += d;
    }
    return text;
}

} // namespace

std::string ZahlAlsText(Extended x) {
    const uint16_t signExponent = SignExponentOf(x);
    const uint64_t significand = SignificandOf(x);
    const unsigned biased = signExponent & 0x7FFF;
    if (biased == 0x7FFF)
        return significand == (uint64_t{1} << 63) ? "INF" : "NAN";
    if (biased == 0)
        return "0"; // zero, negative zero and subnormals have no digits
    if ((significand >> 63) == 0)
        return "NAN"; // an unnormal: the unit rejects it as an invalid operand
    const Extended magnitude = ExtendedFromBits(static_cast<uint16_t>(biased), significand);
    const bool negative = (signExponent & 0x8000) != 0;
    return Layout(negative, MakeDigits(magnitude, static_cast<int64_t>(biased) - 16383));
}
