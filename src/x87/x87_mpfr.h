#pragma once
// The raw x87 steps computed in software with GNU MPFR, for processors without the x87 unit.
//
// Same names, operands, results and status bits as x87/x87_asm.h. Every step rounds once to a
// 64-bit significand in the extended exponent range with subnormals (MPFR precision 64, emin
// -16444, emax 16384, mpfr_check_range and mpfr_subnormalize after the operation), under the
// rounding and precision fields of an emulated control word; single stores round to 24 bits in
// the single range (emin -148, emax 128). Each step returns the status bits the unit would set
// for it alone (IE DE ZE OE UE PE), and FpuStatus reads them back, as after the unit's
// fnclex + instruction + fnstsw. NaN operands propagate by the unit's rules (the larger
// significand wins, signalling NaNs are quieted and raise IE), encodings the unit rejects
// (unnormals, pseudo-NaNs, pseudo-infinities) raise IE and give the default NaN.
//
// The state (control word, status, the MPFR variables kept alive at fixed precision) belongs to
// the calling thread, as the unit's registers do. No step allocates memory.

#if !defined(SPARBUCH_X87_INSIDE) && !defined(SPARBUCH_X87_BUILDING)
#error "x87/x87_mpfr.h is private to the x87 library: include x87/fpu.h"
#endif

#include <cstdint>

#include "x87/extended.h"

namespace x87::raw {

Extended Add(Extended a, Extended b, uint16_t& status);
// a - b
Extended Sub(Extended a, Extended b, uint16_t& status);
Extended Mul(Extended a, Extended b, uint16_t& status);
// a / b
Extended Div(Extended a, Extended b, uint16_t& status);

// -a: only the sign bit changes, NaNs included; no flag.
inline Extended Chs(Extended a, uint16_t& status) {
    status = 0;
    return ExtendedFromBits(static_cast<uint16_t>(SignExponentOf(a) ^ 0x8000u), SignificandOf(a));
}

Extended Fild(int32_t i, uint16_t& status);
Extended Fild(int64_t i, uint16_t& status);
Extended Flds(float f, uint16_t& status);
float Fstps(Extended x, uint16_t& status);
int64_t Fistp(Extended x, uint16_t& status);
Extended Frndint(Extended x, uint16_t& status);
Extended Fscale(Extended x, Extended n, uint16_t& status);
Extended Fyl2x(Extended x, Extended y, uint16_t& status);
Extended F2xm1(Extended x, uint16_t& status);

// The constants, rounded by the rounding field of the control word.
Extended Fldln2();
Extended Fldl2e();

inline Extended Fld1() {
    return ExtendedFromBits(0x3FFF, uint64_t{1} << 63);
}

uint16_t Fnstcw();
uint16_t Fnstsw();
void FnclexFldcw(uint16_t word);
// The unit's reset: control word 0x037F, no flags.
void Fninit();

} // namespace x87::raw
