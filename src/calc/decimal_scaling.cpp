/*
 * Scales by splitting the power of ten into up to three table factors, applied smallest first,
 * while the flags of each step are gathered for the caller.
 */
#include "calc/decimal_scaling.h"

#include "calc/powers_of_ten.h"
#include "x87/fpu.h"

namespace {

constexpr int64_t kLimit = 5120; // 10 * 512: beyond the largest table entry, 10^4608

} // namespace

Extended ScaleByPowerOfTen(Extended x, int64_t k, uint16_t& status) {
    if (k == 0)
        return x;
    const bool divide = k < 0;
    // Negating in unsigned arithmetic stays defined even for the smallest int64.
    const uint64_t magnitude = divide ? 0 - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
    if (magnitude >= static_cast<uint64_t>(kLimit)) {
        if (divide || x == Extended(0))
            return Extended(0);
        status |= x87::kOverflow;
        return ExtendedFromBits(0x7FFF, uint64_t{1} << 63); // +infinity
    }
    using Table = Extended (*)(unsigned);
    const Table tables[3] = {PowerOfTen, PowerOfTen32, PowerOfTen512};
    // For k = -1000 the steps are 8, 15 and 1: 8 + 15 * 32 + 512 = 1000. The limit above keeps the
    // last index at 9 or less.
    const unsigned steps[3] = {static_cast<unsigned>(magnitude % 32),
                               static_cast<unsigned>((magnitude / 32) % 16),
                               static_cast<unsigned>(magnitude / 512)};
    for (int i = 0; i < 3; ++i) {
        if (steps[i] == 0)
            continue; // the power 1
        const Extended power = tables[i](steps[i]);
        uint16_t s;
        x = divide ? x87::raw::Div(x, power, s) : x87::raw::Mul(x, power, s);
        status |= s;
    }
    return x;
}
