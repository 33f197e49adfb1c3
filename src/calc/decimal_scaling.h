#pragma once
// Scaling an extended value by a power of ten, shared by both directions of the amount text.
//
// x is multiplied by 10^k for k > 0 and divided by 10^-k for k < 0, in at most three steps, each
// rounded to extended: by 10^(|k| mod 32), by 10^(32 ((|k| div 32) mod 16)) and by
// 10^(512 (|k| div 512)), each power the extended number nearest to its exact value. A step by 1
// is skipped. So a value whose scale lies within 27 places either way is scaled with one correct
// rounding; larger scales may differ from correct rounding in the last bit.
//
// Raw arithmetic: nothing is thrown. The status flags of all steps are ORed into status, so an
// overflow (OE, the value has become infinite) can be noted by the caller; underflow gives a
// subnormal or zero. For k <= -5120 the result is +0; for k >= 5120, which no text or finite value
// of this program reaches, it is +0 for x = 0 and otherwise +infinity with OE noted.

#include <cstdint>

#include "x87/fpu.h"

Extended ScaleByPowerOfTen(Extended x, int64_t k, uint16_t& status);
