#pragma once
// The checked steps of the amount arithmetic: each runs one raw step of the x87 unit (x87/fpu.h)
// and, in the same statement, turns the fault that step reports into the program's failure
// before its value can be used:
//   IE (invalid operation, also a stack fault) -> EInvalidOp
//   ZE (division by zero)                      -> EZeroDivide
//   OE (overflow)                              -> EOverflow
// Denormal operands, underflow and inexact results pass silently. Before throwing, the flags are
// cleared and the program's control word is loaded again, so the next computation starts clean.
//
// Every step rounds once, to extended precision (64-bit significand), under the control word in
// force, which for the whole run is kControlWord.

#include <cstdint>

#include "x87/fpu.h"

namespace checked {

// Restores the program's floating-point state (flags cleared, kControlWord) and throws the failure
// that status reports, IE before ZE before OE. Only call it with one of these bits set.
[[noreturn]] void RaiseFault(uint16_t status);

// Throws when status reports IE, ZE or OE; otherwise does nothing.
inline void Check(uint16_t status) {
    if (__builtin_expect((status & (x87::kInvalid | x87::kZeroDivide | x87::kOverflow)) != 0, 0))
        RaiseFault(status);
}

// Runs one raw step, step(status), and checks the flags it reports right after it: the step's
// value is returned only when the step did not fault.
template <typename Step> inline auto CheckedStep(Step step) {
    uint16_t status;
    const auto result = step(status);
    Check(status);
    return result;
}

inline Extended Add(Extended a, Extended b) {
    return CheckedStep([&](uint16_t& status) { return x87::raw::Add(a, b, status); });
}

// a - b
inline Extended Sub(Extended a, Extended b) {
    return CheckedStep([&](uint16_t& status) { return x87::raw::Sub(a, b, status); });
}

inline Extended Mul(Extended a, Extended b) {
    return CheckedStep([&](uint16_t& status) { return x87::raw::Mul(a, b, status); });
}

// a / b: EZeroDivide for a non-zero a and b = 0, EInvalidOp for 0/0.
inline Extended Div(Extended a, Extended b) {
    return CheckedStep([&](uint16_t& status) { return x87::raw::Div(a, b, status); });
}

// i, exactly.
inline Extended Fild(int32_t i) {
    return CheckedStep([&](uint16_t& status) { return x87::raw::Fild(i, status); });
}

// i, exactly.
inline Extended Fild(int64_t i) {
    return CheckedStep([&](uint16_t& status) { return x87::raw::Fild(i, status); });
}

// x rounded to the nearest int64, ties to even; EInvalidOp outside the int64 range and for an
// infinity or NaN.
inline int64_t Fistp(Extended x) {
    return CheckedStep([&](uint16_t& status) { return x87::raw::Fistp(x, status); });
}

// x rounded to the nearest integer value, ties to even.
inline Extended Frndint(Extended x) {
    return CheckedStep([&](uint16_t& status) { return x87::raw::Frndint(x, status); });
}

// x * 2^trunc(n); EOverflow when the result leaves the extended range, gradual underflow below it.
inline Extended Fscale(Extended x, Extended n) {
    return CheckedStep([&](uint16_t& status) { return x87::raw::Fscale(x, n, status); });
}

// ln u, as ln 2 (fldln2) times log2 u (fyl2x) with one rounding: EZeroDivide for u = 0,
// EInvalidOp for u < 0.
inline Extended Ln(Extended u) {
    return CheckedStep(
        [&](uint16_t& status) { return x87::raw::Fyl2x(u, x87::raw::Fldln2(), status); });
}

// 2^x - 1 for -1 <= x <= 1.
inline Extended F2xm1(Extended x) {
    return CheckedStep([&](uint16_t& status) { return x87::raw::F2xm1(x, status); });
}

// log2(e) rounded to extended.
inline Extended Fldl2e() {
    return x87::raw::Fldl2e();
}

inline Extended Fld1() {
    return x87::raw::Fld1();
}

} // namespace checked

// f widened to extended; exact. A signalling NaN raises EInvalidOp.
inline Extended LoadSingle(float f) {
    return checked::CheckedStep([&](uint16_t& status) { return x87::raw::Flds(f, status); });
}

// The single-precision store: x rounded to nearest, ties to even. EOverflow when the rounded
// magnitude exceeds FLT_MAX (x at least 2^128 - 2^103 in magnitude); a result below the normal
// range becomes a subnormal or zero silently. A signalling NaN raises EInvalidOp; a quiet NaN or
// an infinity is stored as it is, as the unit does.
inline float StoreSingle(Extended x) {
    return checked::CheckedStep([&](uint16_t& status) { return x87::raw::Fstps(x, status); });
}
