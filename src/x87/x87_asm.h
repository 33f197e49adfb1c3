#pragma once
// Raw x87 instructions, one per function, with no fault checking.
//
// Each function is a single GCC extended-asm statement that clears the exception flags (fnclex),
// runs exactly one arithmetic instruction and returns the status word read right after it
// (fnstsw). Keeping every step inside asm means the compiler can neither fold constants, contract
// a multiply-add, reorder steps nor carry an intermediate in another precision: each result is
// rounded once, by the x87 unit, under the control word in force. Operands reach the unit through
// the "t" (top of stack) and "u" (second) constraints; an instruction that pops its second operand
// declares "st(1)" clobbered, one that pops its only operand declares "st" clobbered, as GCC's
// stack-register rules demand.
//
// Status bits: 0 IE (invalid, also set with a stack fault), 1 DE, 2 ZE, 3 OE, 4 UE, 5 PE.
// The caller reads the flags: the program's checked steps turn IE, ZE and OE into exceptions; its
// text scanner, whose faults are suppressed, uses these raw forms directly.

#if !defined(SPARBUCH_X87_INSIDE) && !defined(SPARBUCH_X87_BUILDING)
#error "x87/x87_asm.h is private to the x87 library: include x87/fpu.h"
#endif

#if !(defined(__x86_64__) || defined(__i386__))
#error "The amount arithmetic computes with the x87 unit and needs an x86 processor."
#endif
#if !defined(__GNUC__)
#error "The x87 primitives are written in GCC extended asm (GCC or Clang)."
#endif

#include <cstdint>

#include "x87/extended.h"

namespace x87::raw {

// a + b
inline Extended Add(Extended a, Extended b, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tfadd %%st(1), %%st\n\tfnstsw %1"
                 : "=t"(r), "=a"(status)
                 : "0"(a), "u"(b));
    return r;
}

// a - b. The form with st(0) as destination is used on purpose: AT&T assemblers swap fsub and
// fsubr in the forms whose destination is st(i).
inline Extended Sub(Extended a, Extended b, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tfsub %%st(1), %%st\n\tfnstsw %1"
                 : "=t"(r), "=a"(status)
                 : "0"(a), "u"(b));
    return r;
}

// a * b
inline Extended Mul(Extended a, Extended b, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tfmul %%st(1), %%st\n\tfnstsw %1"
                 : "=t"(r), "=a"(status)
                 : "0"(a), "u"(b));
    return r;
}

// a / b (a is the dividend; see Sub for the choice of form).
inline Extended Div(Extended a, Extended b, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tfdiv %%st(1), %%st\n\tfnstsw %1"
                 : "=t"(r), "=a"(status)
                 : "0"(a), "u"(b));
    return r;
}

// -a, zero and NaN included (only the sign bit changes).
inline Extended Chs(Extended a, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tfchs\n\tfnstsw %1" : "=t"(r), "=a"(status) : "0"(a));
    return r;
}

// i, exactly.
inline Extended Fild(int32_t i, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tfildl %2\n\tfnstsw %1" : "=t"(r), "=a"(status) : "m"(i));
    return r;
}

// i, exactly (every int64 fits the 64-bit significand).
inline Extended Fild(int64_t i, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tfildll %2\n\tfnstsw %1" : "=t"(r), "=a"(status) : "m"(i));
    return r;
}

// f widened to extended, exactly; a signalling NaN sets IE.
inline Extended Flds(float f, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tflds %2\n\tfnstsw %1" : "=t"(r), "=a"(status) : "m"(f));
    return r;
}

// x rounded to single precision by the rounding control; OE when the rounded magnitude exceeds
// the largest single, UE/PE silently otherwise, IE for a signalling NaN.
inline float Fstps(Extended x, uint16_t& status) {
    float f;
    asm volatile("fnclex\n\tfstps %0\n\tfnstsw %1" : "=m"(f), "=a"(status) : "t"(x) : "st");
    return f;
}

// x rounded to an integer by the rounding control and stored as int64; IE (and the value
// INT64_MIN) when the result lies outside the int64 range or x is an infinity or NaN.
inline int64_t Fistp(Extended x, uint16_t& status) {
    int64_t i;
    asm volatile("fnclex\n\tfistpll %0\n\tfnstsw %1" : "=m"(i), "=a"(status) : "t"(x) : "st");
    return i;
}

// x rounded to an integer value by the rounding control, as an extended number.
inline Extended Frndint(Extended x, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tfrndint\n\tfnstsw %1" : "=t"(r), "=a"(status) : "0"(x));
    return r;
}

// x * 2^trunc(n); OE when the result leaves the extended range, UE silently below it.
inline Extended Fscale(Extended x, Extended n, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tfscale\n\tfnstsw %1" : "=t"(r), "=a"(status) : "0"(x), "u"(n));
    return r;
}

// y * log2(x) with one rounding; ZE for x = 0, IE for x < 0.
inline Extended Fyl2x(Extended x, Extended y, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tfyl2x\n\tfnstsw %1" : "=t"(r), "=a"(status) : "0"(x), "u"(y) : "st(1)");
    return r;
}

// 2^x - 1 for -1 <= x <= 1.
inline Extended F2xm1(Extended x, uint16_t& status) {
    Extended r;
    asm volatile("fnclex\n\tf2xm1\n\tfnstsw %1" : "=t"(r), "=a"(status) : "0"(x));
    return r;
}

// ln 2 rounded to extended by the rounding control.
inline Extended Fldln2() {
    Extended r;
    asm volatile("fldln2" : "=t"(r));
    return r;
}

// log2(e) rounded to extended by the rounding control.
inline Extended Fldl2e() {
    Extended r;
    asm volatile("fldl2e" : "=t"(r));
    return r;
}

// 1
inline Extended Fld1() {
    Extended r;
    asm volatile("fld1" : "=t"(r));
    return r;
}

// The control word in force.
inline uint16_t Fnstcw() {
    uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

// The status word, without changing it.
inline uint16_t Fnstsw() {
    uint16_t word;
    asm volatile("fnstsw %0" : "=a"(word));
    return word;
}

// The unit's reset: control word 0x037F, no flags, an empty register stack. Only safe before any
// x87 register is live.
inline void Fninit() {
    asm volatile("fninit" : : : "memory");
}

// Clears the exception flags and loads a control word: the unit starts afresh without touching
// the register stack, which the compiler may be using at this point.
inline void FnclexFldcw(uint16_t word) {
    asm volatile("fnclex\n\tfldcw %0" : : "m"(word) : "memory");
}

} // namespace x87::raw
