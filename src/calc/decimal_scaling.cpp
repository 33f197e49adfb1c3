#include "calc/decimal_scaling.h"

#include "calc/powers_of_ten.h"
#include "x87/fpu.h"

namespace {

constexpr int64_t kGrenze = 5120; // 10 * 512: beyond the largest table entry, 10^4608

} // namespace

Extended ZehnerSkalieren(Extended x, int64_t k, uint16_t& status) {
    if (k == 0)
        return x;
    const bool dividieren = k < 0;
    const uint64_t betrag = dividieren ? 0 - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
    if (betrag >= static_cast<uint64_t>(kGrenze)) {
        if (dividieren || x == Extended(0))
            return Extended(0);
        status |= x87::kOverflow;
        return ExtendedFromBits(0x7FFF, uint64_t{1} << 63); // +infinity
    }
    using Tabelle = Extended (*)(unsigned);
    const Tabelle tabellen[3] = {ZehnerEinzeln, ZehnerMal32, ZehnerMal512};
    const unsigned stufen[3] = {static_cast<unsigned>(betrag % 32),
                                static_cast<unsigned>((betrag / 32) % 16),
                                static_cast<unsigned>(betrag / 512)};
    for (int i = 0; i < 3; ++i) {
        if (stufen[i] == 0)
            continue; // the power 1
        const Extended potenz = tabellen[i](stufen[i]);
        uint16_t s;
        x = dividieren ? x87::roh::Div(x, potenz, s) : x87::roh::Mul(x, potenz, s);
        status |= s;
    }
    return x;
}
