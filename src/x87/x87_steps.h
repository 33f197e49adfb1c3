#pragma once
// The raw steps of the amount arithmetic, x87::raw::*, from one of two implementations chosen by
// the build: the x87 unit itself (x87/x87_asm.h, on x86) or the same steps computed exactly in
// software with GNU MPFR (x87/x87_mpfr.h, the portable arithmetic). Both have the same names,
// signatures, results, status bits and emulated control word, so nothing above this header knows
// which one runs.

#if !defined(SPARBUCH_X87_INSIDE) && !defined(SPARBUCH_X87_BUILDING)
#error "x87/x87_steps.h is private to the x87 library: include x87/fpu.h"
#endif

#if defined(SPARBUCH_PORTABLE_ARITHMETIC)
#include "x87/x87_mpfr.h"
#else
#include "x87/x87_asm.h"
#endif
