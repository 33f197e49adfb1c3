#pragma once
// The extended number of the amount arithmetic and its bit-level helpers.
//
// Extended is the x87 80-bit double-extended format: sign bit, 15-bit exponent with bias 16383,
// 64-bit significand with an explicit leading bit. On x86 it is long double, which has exactly
// that layout. Where long double is another format (128-bit on ARM64), Extended is a class of
// our own holding the same two fields; it converts exactly from integers and singles, compares
// like a number, and has no arithmetic of its own: every computation goes through the steps of
// the unit (x87/fpu.h). Tests and the generated power-of-ten table build exact values from their
// bit patterns through these helpers instead of through decimal literals, which the compiler
// would round on its own terms.

#if !defined(SPARBUCH_X87_INSIDE) && !defined(SPARBUCH_X87_BUILDING)
#error "x87/extended.h is private to the x87 library: include x87/fpu.h"
#endif

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

static_assert(FLT_MANT_DIG == 24 && sizeof(float) == 4, "float must be IEEE 754 binary32");

// SPARBUCH_EXTENDED_CLASS forces the class on x86 too, to test it there.
#if LDBL_MANT_DIG == 64 && !defined(SPARBUCH_EXTENDED_CLASS)

using Extended = long double;

static_assert(LDBL_MANT_DIG == 64, "Extended must be the x87 80-bit format");
static_assert(sizeof(Extended) >= 10, "Extended must hold the 80-bit format");

// The value with the given 16-bit sign/exponent field and 64-bit significand (leading bit
// explicit). Any pattern is accepted, unnormals and NaN payloads included.
inline Extended ExtendedFromBits(uint16_t signExponent, uint64_t significand) {
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &significand, sizeof significand);
    std::memcpy(bytes + sizeof significand, &signExponent, sizeof signExponent);
    Extended value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The sign bit (bit 15) and the biased exponent (bits 0-14) of x.
inline uint16_t SignExponentOf(Extended x) {
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &x, sizeof bytes);
    uint16_t signExponent;
    std::memcpy(&signExponent, bytes + sizeof(uint64_t), sizeof signExponent);
    return signExponent;
}

// The 64-bit significand of x, leading bit included.
inline uint64_t SignificandOf(Extended x) {
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &x, sizeof bytes);
    uint64_t significand;
    std::memcpy(&significand, bytes, sizeof significand);
    return significand;
}

#else

namespace extended_detail {

// The exact bits of a non-negative integer magnitude with the given sign.
constexpr uint16_t ExponentOfMagnitude(uint64_t m) {
    return m == 0 ? 0 : static_cast<uint16_t>(16383 + 63 - __builtin_clzll(m));
}
constexpr uint64_t SignificandOfMagnitude(uint64_t m) {
    return m == 0 ? 0 : m << __builtin_clzll(m);
}

} // namespace extended_detail

class Extended {
public:
    Extended() = default;

    // Every integer up to 64 bits is exact.
    template <typename Integer, typename = std::enable_if_t<std::is_integral<Integer>::value>>
    constexpr Extended(Integer i) // NOLINT: converts implicitly, as long double does
        : Extended(FromInteger(i < 0,
                               i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i))) {}

    // Every single is exact; a signalling NaN becomes quiet, as in the unit's load.
    Extended(float f); // NOLINT: converts implicitly, as long double does

    // A double could not be taken exactly in every case; nothing here needs one.
    Extended(double) = delete;
    Extended(long double) = delete;

    constexpr Extended(uint16_t signExponent, uint64_t significand, int /*bits*/)
        : significand_(significand), signExponent_(signExponent) {}

    constexpr uint16_t SignExponent() const { return signExponent_; }
    constexpr uint64_t Significand() const { return significand_; }

private:
    static constexpr Extended FromInteger(bool negative, uint64_t magnitude) {
        return Extended(static_cast<uint16_t>(extended_detail::ExponentOfMagnitude(magnitude) |
                                              (negative ? 0x8000 : 0)),
                        extended_detail::SignificandOfMagnitude(magnitude), 0);
    }

    // The same order as the 80-bit format in memory: significand, then sign and exponent.
    uint64_t significand_;
    uint16_t signExponent_;
};

// -1, 0 or 1 as a is below, equal to or above b; 2 when either is a NaN or an encoding the unit
// rejects (unordered). Zeros of both signs are equal.
inline int ExtendedCompare(Extended a, Extended b) {
    const auto unordered = [](Extended x) {
        const unsigned biased = x.SignExponent() & 0x7FFFu;
        const bool leading = (x.Significand() >> 63) != 0;
        if (biased == 0x7FFF)
            return !leading || x.Significand() != (uint64_t{1} << 63);
        return biased != 0 && !leading;
    };
    if (unordered(a) || unordered(b))
        return 2;
    // Sign and magnitude; the magnitude orders as (exponent, significand).
    const auto key = [](Extended x, bool& negative) {
        negative = (x.SignExponent() & 0x8000u) != 0;
        const unsigned biased = x.SignExponent() & 0x7FFFu;
        // A pseudo-denormal (exponent 0, leading bit set) has the value of exponent 1.
        const unsigned exponent = biased == 0 && (x.Significand() >> 63) != 0 ? 1u : biased;
        return std::make_pair(exponent, x.Significand());
    };
    bool na = false, nb = false;
    const auto ka = key(a, na);
    const auto kb = key(b, nb);
    const bool zeroA = ka.second == 0, zeroB = kb.second == 0;
    if (zeroA && zeroB)
        return 0;
    const auto signed3 = [](bool negative, int v) { return negative ? -v : v; };
    if (na != nb)
        return na ? -1 : 1;
    if (ka == kb)
        return 0;
    return signed3(na, ka < kb ? -1 : 1);
}

inline bool operator==(Extended a, Extended b) {
    return ExtendedCompare(a, b) == 0;
}
inline bool operator!=(Extended a, Extended b) {
    return ExtendedCompare(a, b) != 0;
}
inline bool operator<(Extended a, Extended b) {
    return ExtendedCompare(a, b) == -1;
}
inline bool operator>(Extended a, Extended b) {
    return ExtendedCompare(a, b) == 1;
}
inline bool operator<=(Extended a, Extended b) {
    const int v = ExtendedCompare(a, b);
    return v == -1 || v == 0;
}
inline bool operator>=(Extended a, Extended b) {
    const int v = ExtendedCompare(a, b);
    return v == 1 || v == 0;
}

inline Extended ExtendedFromBits(uint16_t signExponent, uint64_t significand) {
    return Extended(signExponent, significand, 0);
}

inline uint16_t SignExponentOf(Extended x) {
    return x.SignExponent();
}

inline uint64_t SignificandOf(Extended x) {
    return x.Significand();
}

inline Extended::Extended(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const uint16_t sign = (bits >> 31) != 0 ? uint16_t{0x8000} : uint16_t{0};
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t fraction = bits & 0x7FFFFF;
    if (exponent == 0xFF) {
        // Infinity, or a NaN with its payload kept and the quiet bit set.
        const uint64_t payload = uint64_t{fraction} << 40;
        significand_ = (uint64_t{1} << 63) | (fraction != 0 ? payload | (uint64_t{1} << 62) : 0);
        signExponent_ = static_cast<uint16_t>(sign | 0x7FFF);
    } else if (exponent == 0) {
        // Zero, or a subnormal single, which is a normal extended number.
        *this = FromInteger(false, fraction);
        if (fraction != 0)
            signExponent_ = static_cast<uint16_t>(signExponent_ - 149);
        signExponent_ = static_cast<uint16_t>(signExponent_ | sign);
    } else {
        significand_ = (uint64_t{1} << 63) | (uint64_t{fraction} << 40);
        signExponent_ = static_cast<uint16_t>(sign | (exponent - 127 + 16383));
    }
}

#endif

// The single-precision value with the given IEEE 754 binary32 bit pattern.
inline float SingleFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The IEEE 754 binary32 bit pattern of f.
inline uint32_t BitsOfSingle(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
