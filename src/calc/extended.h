#pragma once
// The extended number of the amount arithmetic and its bit-level helpers.
//
// Extended is the x87 80-bit double-extended format: sign bit, 15-bit exponent with bias 16383,
// 64-bit significand with an explicit leading bit. Tests and the generated power-of-ten table build
// exact values from their bit patterns through these helpers instead of through decimal literals,
// which the compiler would round on its own terms.

#include <cfloat>
#include <cstdint>
#include <cstring>

using Extended = long double;

static_assert(LDBL_MANT_DIG == 64, "Extended must be the x87 80-bit format");
static_assert(sizeof(Extended) >= 10, "Extended must hold the 80-bit format");
static_assert(FLT_MANT_DIG == 24 && sizeof(float) == 4, "float must be IEEE 754 binary32");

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
