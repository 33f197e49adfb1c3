#include "x87/fpu.h"

void FpuInitialisieren() {
    // fninit is safe only here, before any x87 register is live; everywhere else the unit is
    // reset with fnclex + fldcw, which leaves the register stack alone.
    x87::roh::Fninit();
    x87::roh::FnclexFldcw(kSteuerwort);
}

uint16_t FpuSteuerwort() {
    constexpr uint16_t kBelegteBits = 0x1F3F;
    return x87::roh::Fnstcw() & kBelegteBits;
}

uint16_t FpuStatus() {
    return x87::roh::Fnstsw();
}

void FpuSteuerwortSetzen(uint16_t word) {
    x87::roh::FnclexFldcw(word);
}
