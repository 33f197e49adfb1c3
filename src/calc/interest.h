#pragma once
// The savings arithmetic: growth factors of simple and compound interest and the forward and
// backward forms.
//
// Rates and amounts are stored numbers (float); the term n is a whole number of years. The factor
// stays extended and is used at once by Aufzinsen or Abzinsen, whose results are stored to single
// precision. Every step rounds once to extended, to nearest with ties to even, in the order given
// below; that order and the single-precision stores are part of what the user sees, because a
// displayed result becomes an input again.

#include <cstdint>

#include "x87/fpu.h"

// (n * Z) / 100 + 1: the product (exact for terms up to 500), a true division by 100, then the
// sum. Raises nothing for stored rates and terms up to 500.
Extended FaktorEinfach(int32_t n, float Z);

// The compound factor (Z / 100 + 1)^n as exp(n * ln u):
//   u = Z / 100 + 1; l = ln 2 * log2 u (one rounding); t = l * n; p = t * log2(e);
//   i = p rounded to an integer (ties to even); f = p - i (exact); 2^f - 1; + 1; scaled by 2^i.
// The logarithm is taken before the multiplication by n, so it faults also for n = 0:
// EZeroDivide for Z = -100, EInvalidOp for Z < -100. EOverflow when the factor reaches 2^16384
// (Z = 1E36 with n = 500); a factor below the extended range underflows silently. Z = 0 or n = 0
// (with Z > -100) give exactly 1.
Extended FaktorZinseszins(int32_t n, float Z);

// The end capital F * A, rounded to extended, then stored: EOverflow when the store exceeds the
// single range (magnitude at least 2^128 - 2^103); a tiny result becomes subnormal or 0.
float Aufzinsen(Extended F, float A);

// The start capital E / F, rounded to extended, then stored: EZeroDivide for F = 0 and E != 0,
// EInvalidOp for F = 0 and E = 0, EOverflow as for Aufzinsen.
float Abzinsen(Extended F, float E);
