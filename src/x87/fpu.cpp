#include "x87/fpu.h"

void FpuInitialize() {
    // fninit is safe only here, before any x87 register is live; everywhere else the unit is
    // reset with fnclex + fldcw, which leaves the register stack alone.
    x87::raw::Fninit();
    x87::raw::FnclexFldcw(kControlWord);
}

uint16_t FpuControlWord() {
    constexpr uint16_t kDefinedBits = 0x1F3F;
    return x87::raw::Fnstcw() & kDefinedBits;
}

uint16_t FpuStatus() {
    return x87::raw::Fnstsw();
}

void FpuSetControlWord(uint16_t word) {
    x87::raw::FnclexFldcw(word);
}
