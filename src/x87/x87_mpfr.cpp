#include "x87/x87_mpfr.h"

#include <gmp.h>
#include <mpfr.h>

// The 64-bit significand is one limb of 64 bits or two of 32 bits (least significant first, as
// GMP orders them).
static_assert(GMP_NUMB_BITS == 64 || GMP_NUMB_BITS == 32, "GMP limbs must have 32 or 64 bits");
static_assert(GMP_NAIL_BITS == 0, "GMP limbs must have no nail bits");

namespace x87::raw {
namespace {

constexpr uint16_t kIE = 0x01, kDE = 0x02, kZE = 0x04, kOE = 0x08, kUE = 0x10, kPE = 0x20;
constexpr uint64_t kLeadingBit = uint64_t{1} << 63;
constexpr uint64_t kQuietBit = uint64_t{1} << 62;
constexpr int kLimbBits = GMP_NUMB_BITS;
constexpr int kSignificandLimbs = 64 / kLimbBits;

// The extended format in MPFR's convention (value in [2^(e-1), 2^e)).
constexpr mpfr_exp_t kEminExtended = -16444, kEmaxExtended = 16384;
constexpr mpfr_exp_t kEminSingle = -148, kEmaxSingle = 128;

// What an operand is, read from its bits.
enum class Kind { Zero, Finite, Infinite, QuietNaN, SignalingNaN, Rejected };

Kind KindOf(Extended x) {
    const unsigned biased = SignExponentOf(x) & 0x7FFFu;
    const uint64_t m = SignificandOf(x);
    const bool leading = (m & kLeadingBit) != 0;
    if (biased == 0x7FFF) {
        if (!leading)
            return Kind::Rejected; // pseudo-infinity or pseudo-NaN
        if (m == kLeadingBit)
            return Kind::Infinite;
        return (m & kQuietBit) != 0 ? Kind::QuietNaN : Kind::SignalingNaN;
    }
    if (biased == 0)
        return m == 0 ? Kind::Zero : Kind::Finite;  // denormals and pseudo-denormals
    return leading ? Kind::Finite : Kind::Rejected; // an unnormal
}

bool IsNaN(Kind a) {
    return a == Kind::QuietNaN || a == Kind::SignalingNaN;
}

bool IsDenormal(Extended x) {
    return (SignExponentOf(x) & 0x7FFFu) == 0 && SignificandOf(x) != 0;
}

bool IsNegative(Extended x) {
    return (SignExponentOf(x) & 0x8000u) != 0;
}

// The unit's default NaN ("real indefinite").
Extended IndefiniteNaN() {
    return ExtendedFromBits(0xFFFF, kLeadingBit | kQuietBit);
}

Extended Quieted(Extended x) {
    return ExtendedFromBits(SignExponentOf(x), SignificandOf(x) | kQuietBit);
}

Extended Infinity(bool negative) {
    return ExtendedFromBits(negative ? 0xFFFF : 0x7FFF, kLeadingBit);
}

Extended Zero(bool negative) {
    return ExtendedFromBits(negative ? 0x8000 : 0x0000, 0);
}

// The per-thread state of the emulated unit and the MPFR variables of the steps, allocated once
// at fixed precision.
struct Unit {
    uint16_t controlWord = 0x037F;
    uint16_t status = 0;
    // The operands use storage of their own (MPFR's custom interface), so that loading one is
    // a few stores instead of a conversion.
    mp_limb_t storageA[kSignificandLimbs] = {}, storageB[kSignificandLimbs] = {};
    mpfr_t a, b;
    mpfr_t r, r53, r24, wide, wide2, log67;
    Extended ln2[4], l2e[4];

    Unit() {
        mpfr_custom_init_set(a, MPFR_ZERO_KIND, 0, 64, storageA);
        mpfr_custom_init_set(b, MPFR_ZERO_KIND, 0, 64, storageB);
        mpfr_init2(r, 64);
        mpfr_init2(r53, 53);
        mpfr_init2(r24, 24);
        mpfr_init2(wide, 256);
        mpfr_init2(wide2, 256);
        mpfr_init2(log67, 67);
        const mpfr_rnd_t modes[4] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};
        WidestRange();
        for (int i = 0; i < 4; ++i) {
            mpfr_const_log2(r, modes[i]);
            ln2[i] = FromMpfr(r);
            mpfr_const_log2(wide, MPFR_RNDN);
            mpfr_ui_div(r, 1, wide, modes[i]);
            l2e[i] = FromMpfr(r);
        }
    }
    ~Unit() {
        mpfr_clears(r, r53, r24, wide, wide2, log67, static_cast<mpfr_ptr>(nullptr));
        mpfr_free_cache();
    }
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    static void ExtendedRange() {
        if (mpfr_get_emin() != kEminExtended)
            mpfr_set_emin(kEminExtended);
        if (mpfr_get_emax() != kEmaxExtended)
            mpfr_set_emax(kEmaxExtended);
    }

    // The widest range: an operation computed here is rounded only in its precision; the
    // range and the subnormals are applied afterwards by IntoExtendedRange.
    static void WidestRange() {
        if (mpfr_get_emin() != mpfr_get_emin_min())
            mpfr_set_emin(mpfr_get_emin_min());
        if (mpfr_get_emax() != mpfr_get_emax_max())
            mpfr_set_emax(mpfr_get_emax_max());
    }

    // The one rounding into the extended range, with subnormals, of a result computed in the
    // widest range with ternary value t.
    static int IntoExtendedRange(mpfr_ptr v, int t, mpfr_rnd_t rnd) {
        ExtendedRange();
        t = mpfr_check_range(v, t, rnd);
        return mpfr_subnormalize(v, t, rnd);
    }

    // The significand of v (at most 64 bits of precision), leading bit at the top. MPFR keeps
    // it in as many limbs as its precision needs, the leading bit at the top of the last one.
    static uint64_t Limb(mpfr_srcptr v) {
        const auto* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(v));
        const auto count = static_cast<int>((mpfr_get_prec(v) + kLimbBits - 1) / kLimbBits);
        uint64_t m = 0;
        for (int i = 0; i < kSignificandLimbs; ++i) {
            const int limb = count - 1 - i;
            if (limb >= 0)
                m |= static_cast<uint64_t>(limbs[limb]) << (64 - kLimbBits * (i + 1));
        }
        return m;
    }

    unsigned RoundingIndex() const { return (controlWord >> 10) & 3u; }

    mpfr_rnd_t Rounding() const {
        const mpfr_rnd_t modes[4] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};
        return modes[RoundingIndex()];
    }

    // The destination of an add, subtract, multiply or divide under the precision field.
    mpfr_ptr Destination() {
        switch ((controlWord >> 8) & 3u) {
        case 0:
            return r24;
        case 2:
            return r53;
        default:
            return r;
        }
    }

    // x into the operand a or b, exactly; x is no NaN and no rejected encoding.
    void LoadA(Extended x) { Load(a, storageA, x); }
    void LoadB(Extended x) { Load(b, storageB, x); }

    static void Load(mpfr_ptr v, mp_limb_t* storage, Extended x) {
        const unsigned biased = SignExponentOf(x) & 0x7FFFu;
        const uint64_t m = SignificandOf(x);
        const int sign = IsNegative(x) ? -1 : 1;
        if (biased == 0x7FFF) {
            mpfr_custom_init_set(v, sign * MPFR_INF_KIND, 0, 64, storage);
        } else if (m == 0) {
            mpfr_custom_init_set(v, sign * MPFR_ZERO_KIND, 0, 64, storage);
        } else {
            // m * 2^(e - 63) with e the unbiased exponent (1 - 16383 for denormals), as MPFR's
            // 0.1... * 2^E with the significand shifted up to its leading bit.
            const int shift = __builtin_clzll(m);
            const uint64_t normalised = m << shift;
            for (int i = 0; i < kSignificandLimbs; ++i)
                storage[i] = static_cast<mp_limb_t>(normalised >> (kLimbBits * i));
            const mpfr_exp_t e = (biased == 0 ? 1 : static_cast<mpfr_exp_t>(biased)) - 16383;
            mpfr_custom_init_set(v, sign * MPFR_REGULAR_KIND, e + 1 - shift, 64, storage);
        }
    }

    // v (at most 64 bits, already rounded into the extended range) as an extended number.
    static Extended FromMpfr(mpfr_srcptr v) {
        const bool negative = mpfr_signbit(v) != 0;
        if (mpfr_nan_p(v))
            return IndefiniteNaN();
        if (mpfr_inf_p(v))
            return Infinity(negative);
        if (mpfr_zero_p(v))
            return Zero(negative);
        const mpfr_exp_t e = mpfr_get_exp(v);
        const uint64_t limb = Limb(v);
        const uint16_t sign = negative ? 0x8000 : 0;
        const mpfr_exp_t biased = e - 1 + 16383;
        if (biased >= 1)
            return ExtendedFromBits(static_cast<uint16_t>(sign | biased), limb);
        // A denormal: subnormalize has left no bit below 2^-16445.
        return ExtendedFromBits(sign, limb >> (1 - biased));
    }
};

Unit& State() {
    thread_local Unit unit;
    return unit;
}

// The frame of one step: the step's status starts clear and, when the step returns, becomes the
// unit's status word, as after the unit's fnclex + instruction + fnstsw.
class StepFrame {
public:
    explicit StepFrame(uint16_t& status) : unit(State()), status_(status) { status_ = 0; }
    ~StepFrame() { unit.status = status_; }
    StepFrame(const StepFrame&) = delete;
    StepFrame& operator=(const StepFrame&) = delete;

    Unit& unit;

private:
    uint16_t& status_;
};

// The status bits of a finished rounding: OE and UE from MPFR's flags and the result, PE from
// the ternary value.
uint16_t RoundingStatus(mpfr_srcptr v, int ternary) {
    uint16_t s = 0;
    if (mpfr_overflow_p())
        s |= kOE | kPE;
    if (ternary != 0)
        s |= kPE;
    // Masked underflow: a tiny result that is also inexact.
    if (ternary != 0 && (mpfr_zero_p(v) || mpfr_get_exp(v) < kEminExtended + 63))
        s |= kUE;
    return s;
}

// The result of an operation with a NaN or a rejected encoding among its operands.
Extended NaNResult(Extended a, Kind kindA, Extended b, Kind kindB, uint16_t& status) {
    if (kindA == Kind::Rejected || kindB == Kind::Rejected) {
        status |= kIE;
        return IndefiniteNaN();
    }
    if (kindA == Kind::SignalingNaN || kindB == Kind::SignalingNaN)
        status |= kIE;
    if (IsNaN(kindA) && IsNaN(kindB)) {
        const uint64_t ma = SignificandOf(a) | kQuietBit, mb = SignificandOf(b) | kQuietBit;
        return Quieted(mb > ma ? b : a);
    }
    return Quieted(IsNaN(kindA) ? a : b);
}

// True when either operand is a NaN or an encoding the unit rejects: NaNResult gives the result.
bool NaNOrRejected(Kind kindA, Kind kindB) {
    return IsNaN(kindA) || IsNaN(kindB) || kindA == Kind::Rejected || kindB == Kind::Rejected;
}

// A denormal operand raises DE (a one-operand step passes its operand twice).
void FlagDenormalOperands(Extended a, Extended b, uint16_t& status) {
    if (IsDenormal(a) || IsDenormal(b))
        status |= kDE;
}

// Loads two finite operands for a step computed in the extended range, MPFR's flags cleared.
void LoadInExtendedRange(Unit& e, Extended a, Extended b) {
    Unit::ExtendedRange();
    mpfr_clear_flags();
    e.LoadA(a);
    e.LoadB(b);
}

// The frame of a step with one operand: a NaN or rejected operand decides the result at once;
// otherwise body(unit, kind) computes it.
template <typename Body> Extended OneOperandStep(Extended x, uint16_t& status, Body body) {
    const StepFrame frame(status);
    const Kind kind = KindOf(x);
    if (kind == Kind::Rejected || IsNaN(kind))
        return NaNResult(x, kind, x, kind, status);
    return body(frame.unit, kind);
}

// The frame of a step with two operands: a NaN or rejected operand decides the result at once;
// otherwise body(unit, kindA, kindB) computes it.
template <typename Body>
Extended TwoOperandStep(Extended a, Extended b, uint16_t& status, Body body) {
    const StepFrame frame(status);
    const Kind kindA = KindOf(a), kindB = KindOf(b);
    if (NaNOrRejected(kindA, kindB))
        return NaNResult(a, kindA, b, kindB, status);
    return body(frame.unit, kindA, kindB);
}

using BinaryOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Extended Arithmetic(BinaryOperation op, Extended a, Extended b, uint16_t& status) {
    return TwoOperandStep(a, b, status, [&](Unit& e, Kind, Kind) {
        FlagDenormalOperands(a, b, status);
        // Operands and result in the extended range: the operation rounds to the precision and
        // handles overflow, mpfr_subnormalize the subnormals.
        LoadInExtendedRange(e, a, b);
        mpfr_ptr destination = e.Destination();
        const mpfr_rnd_t rnd = e.Rounding();
        const int t = Unit::IntoExtendedRange(destination, op(destination, e.a, e.b, rnd), rnd);
        Extended r;
        if (mpfr_nanflag_p()) {
            status |= kIE;
            r = IndefiniteNaN();
        } else {
            if (mpfr_divby0_p())
                status |= kZE;
            status |= RoundingStatus(destination, t);
            r = Unit::FromMpfr(destination);
        }
        return r;
    });
}

// The exact extended value of a signed 64-bit integer.
Extended FromInteger(int64_t i) {
    const bool negative = i < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
    if (magnitude == 0)
        return Zero(false);
    const int leading = __builtin_clzll(magnitude);
    return ExtendedFromBits(static_cast<uint16_t>((negative ? 0x8000 : 0) | (16383 + 63 - leading)),
                            magnitude << leading);
}

} // namespace

Extended Add(Extended a, Extended b, uint16_t& status) {
    return Arithmetic(mpfr_add, a, b, status);
}

Extended Sub(Extended a, Extended b, uint16_t& status) {
    return Arithmetic(mpfr_sub, a, b, status);
}

Extended Mul(Extended a, Extended b, uint16_t& status) {
    return Arithmetic(mpfr_mul, a, b, status);
}

Extended Div(Extended a, Extended b, uint16_t& status) {
    return Arithmetic(mpfr_div, a, b, status);
}

Extended Fild(int32_t i, uint16_t& status) {
    const StepFrame frame(status);
    return FromInteger(i);
}

Extended Fild(int64_t i, uint16_t& status) {
    const StepFrame frame(status);
    return FromInteger(i);
}

Extended Flds(float f, uint16_t& status) {
    const StepFrame frame(status);
    const uint32_t bits = BitsOfSingle(f);
    const bool negative = (bits >> 31) != 0;
    const uint32_t exponent = (bits >> 23) & 0xFFu, fraction = bits & 0x7FFFFFu;
    Extended r;
    if (exponent == 0xFF) {
        if (fraction == 0) {
            r = Infinity(negative);
        } else {
            if ((fraction & 0x400000u) == 0)
                status |= kIE; // a signalling NaN
            r = ExtendedFromBits(negative ? 0xFFFF : 0x7FFF,
                                 kLeadingBit | kQuietBit | (uint64_t{fraction} << 40));
        }
    } else if (exponent == 0) {
        if (fraction != 0)
            status |= kDE;
        r = FromInteger(fraction); // times 2^-149, below
        if (fraction != 0)
            r = ExtendedFromBits(static_cast<uint16_t>(SignExponentOf(r) - 149), SignificandOf(r));
        if (negative)
            r = ExtendedFromBits(static_cast<uint16_t>(SignExponentOf(r) | 0x8000),
                                 SignificandOf(r));
    } else {
        r = ExtendedFromBits(
            static_cast<uint16_t>((negative ? 0x8000 : 0) | (exponent - 127 + 16383)),
            kLeadingBit | (uint64_t{fraction} << 40));
    }
    return r;
}

float Fstps(Extended x, uint16_t& status) {
    const StepFrame frame(status);
    Unit& e = frame.unit;
    const Kind kind = KindOf(x);
    const uint32_t sign = IsNegative(x) ? 0x80000000u : 0;
    uint32_t bits = 0;
    switch (kind) {
    case Kind::Rejected:
        status |= kIE;
        bits = 0xFFC00000u;
        break;
    case Kind::SignalingNaN:
    case Kind::QuietNaN:
        if (kind == Kind::SignalingNaN)
            status |= kIE;
        bits = sign | 0x7FC00000u | static_cast<uint32_t>((SignificandOf(x) >> 40) & 0x7FFFFFu);
        break;
    case Kind::Infinite:
        bits = sign | 0x7F800000u;
        break;
    case Kind::Zero:
        bits = sign;
        break;
    case Kind::Finite: {
        if (IsDenormal(x))
            status |= kDE;
        Unit::WidestRange();
        mpfr_clear_flags();
        e.LoadA(x);
        const mpfr_rnd_t rnd = e.Rounding();
        int t = mpfr_set(e.r24, e.a, rnd);
        mpfr_set_emin(kEminSingle);
        mpfr_set_emax(kEmaxSingle);
        t = mpfr_check_range(e.r24, t, rnd);
        t = mpfr_subnormalize(e.r24, t, rnd);
        if (mpfr_overflow_p())
            status |= kOE | kPE;
        if (t != 0)
            status |= kPE;
        if (t != 0 && (mpfr_zero_p(e.r24) || mpfr_get_exp(e.r24) < kEminSingle + 23))
            status |= kUE;
        Unit::ExtendedRange();
        if (mpfr_inf_p(e.r24)) {
            bits = sign | 0x7F800000u;
        } else if (mpfr_zero_p(e.r24)) {
            bits = sign;
        } else {
            const uint64_t limb = Unit::Limb(e.r24);
            const int64_t unbiased = static_cast<int64_t>(mpfr_get_exp(e.r24)) - 1;
            if (unbiased >= -126)
                bits = sign | static_cast<uint32_t>(unbiased + 127) << 23 |
                       static_cast<uint32_t>((limb >> 40) & 0x7FFFFFu);
            else
                bits = sign | static_cast<uint32_t>(limb >> (-85 - (unbiased + 1)));
        }
        break;
    }
    }
    return SingleFromBits(bits);
}

int64_t Fistp(Extended x, uint16_t& status) {
    const StepFrame frame(status);
    Unit& e = frame.unit;
    constexpr int64_t kIndefinite = INT64_MIN; // the unit's integer indefinite
    const Kind kind = KindOf(x);
    int64_t result = 0;
    if (kind == Kind::Zero) {
        result = 0;
    } else if (kind != Kind::Finite) {
        status |= kIE;
        result = kIndefinite;
    } else {
        if (IsDenormal(x))
            status |= kDE;
        Unit::ExtendedRange();
        e.LoadA(x);
        const int t = mpfr_rint(e.r, e.a, e.Rounding());
        if (t != 0)
            status |= kPE;
        if (mpfr_zero_p(e.r)) {
            result = 0;
        } else {
            // |r| < 2^63 fits; -2^63 fits exactly; anything else is invalid.
            const mpfr_exp_t exp = mpfr_get_exp(e.r);
            const uint64_t limb = Unit::Limb(e.r);
            const bool negative = mpfr_signbit(e.r) != 0;
            if (exp <= 63) {
                const uint64_t magnitude = limb >> (64 - exp);
                result =
                    negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
            } else if (exp == 64 && negative && limb == kLeadingBit) {
                result = INT64_MIN;
            } else {
                status = static_cast<uint16_t>((status & ~kPE) | kIE);
                result = kIndefinite;
            }
        }
    }
    return result;
}

Extended Frndint(Extended x, uint16_t& status) {
    return OneOperandStep(x, status, [&](Unit& e, Kind kind) {
        if (kind != Kind::Finite)
            return x; // zero or infinity
        FlagDenormalOperands(x, x, status);
        Unit::ExtendedRange();
        e.LoadA(x);
        if (mpfr_rint(e.r, e.a, e.Rounding()) != 0)
            status |= kPE;
        return Unit::FromMpfr(e.r);
    });
}

Extended Fscale(Extended x, Extended n, uint16_t& status) {
    return TwoOperandStep(x, n, status, [&](Unit& e, Kind kindX, Kind kindN) {
        Extended r;
        if (kindN == Kind::Infinite) {
            // 0 scaled up or infinity scaled down by an infinite power is undefined.
            const bool up = !IsNegative(n);
            if ((kindX == Kind::Zero && up) || (kindX == Kind::Infinite && !up)) {
                status |= kIE;
                r = IndefiniteNaN();
            } else if (kindX == Kind::Finite) {
                r = up ? Infinity(IsNegative(x)) : Zero(IsNegative(x));
            } else {
                r = x;
            }
        } else if (kindX != Kind::Finite) {
            r = x; // zero or infinity, whatever the finite power
        } else {
            FlagDenormalOperands(x, n, status);
            LoadInExtendedRange(e, x, n);
            // trunc(n), limited to where the result is certainly beyond the range either way.
            long power = mpfr_get_si(e.b, MPFR_RNDZ);
            power = power > 100000 ? 100000 : power < -100000 ? -100000 : power;
            const mpfr_rnd_t rnd = e.Rounding();
            const int t = Unit::IntoExtendedRange(e.r, mpfr_mul_2si(e.r, e.a, power, rnd), rnd);
            status |= RoundingStatus(e.r, t);
            r = Unit::FromMpfr(e.r);
        }
        return r;
    });
}

// y * log2(x), rounded once. log2 x is carried to 67 bits, truncated, and multiplied exactly by
// y; the product is rounded to 64 bits. That is within one unit in the last place of the exact
// value and agrees with the x87 unit's fyl2x far more often than the correctly rounded value.
Extended Fyl2x(Extended x, Extended y, uint16_t& status) {
    return TwoOperandStep(x, y, status, [&](Unit& e, Kind kindX, Kind kindY) {
        Extended r;
        if (IsNegative(x) && kindX != Kind::Zero) {
            status |= kIE; // the logarithm of a negative number
            r = IndefiniteNaN();
        } else if (kindX == Kind::Zero) {
            if (kindY == Kind::Zero) {
                status |= kIE;
                r = IndefiniteNaN();
            } else {
                if (kindY == Kind::Finite)
                    status |= kZE;
                r = Infinity(!IsNegative(y)); // log2 0 = -infinity, times y
            }
        } else {
            FlagDenormalOperands(x, y, status);
            Unit::WidestRange();
            mpfr_clear_flags();
            e.LoadA(x);
            if (kindX == Kind::Infinite)
                mpfr_set_inf(e.log67, 1);
            else
                mpfr_log2(e.log67, e.a, MPFR_RNDZ);
            if (kindY == Kind::Infinite)
                mpfr_set_inf(e.b, IsNegative(y) ? -1 : 1);
            else
                e.LoadB(y);
            mpfr_mul(e.wide, e.log67, e.b, MPFR_RNDN); // exact: 67 + 64 bits
            const mpfr_rnd_t rnd = e.Rounding();
            const int t = Unit::IntoExtendedRange(e.r, mpfr_set(e.r, e.wide, rnd), rnd);
            if (mpfr_nanflag_p()) {
                status |= kIE; // 0 * infinity
                r = IndefiniteNaN();
            } else {
                status |= RoundingStatus(e.r, t);
                r = Unit::FromMpfr(e.r);
            }
        }
        return r;
    });
}

// 2^x - 1, correctly rounded: expm1(x ln 2) carried to 256 bits, then rounded once.
Extended F2xm1(Extended x, uint16_t& status) {
    return OneOperandStep(x, status, [&](Unit& e, Kind kind) {
        if (kind == Kind::Infinite)
            return IsNegative(x) ? ExtendedFromBits(0xBFFF, kLeadingBit) : x;
        if (kind != Kind::Finite)
            return x; // zero
        FlagDenormalOperands(x, x, status);
        Unit::WidestRange();
        e.LoadA(x);
        mpfr_const_log2(e.wide, MPFR_RNDN);
        mpfr_mul(e.wide2, e.wide, e.a, MPFR_RNDN);
        mpfr_expm1(e.wide, e.wide2, MPFR_RNDN);
        mpfr_clear_flags();
        const mpfr_rnd_t rnd = e.Rounding();
        const int t = Unit::IntoExtendedRange(e.r, mpfr_set(e.r, e.wide, rnd), rnd);
        status |= RoundingStatus(e.r, t);
        return Unit::FromMpfr(e.r);
    });
}

Extended Fldln2() {
    const Unit& e = State();
    return e.ln2[e.RoundingIndex()];
}

Extended Fldl2e() {
    const Unit& e = State();
    return e.l2e[e.RoundingIndex()];
}

uint16_t Fnstcw() {
    return State().controlWord;
}

uint16_t Fnstsw() {
    return State().status;
}

void FnclexFldcw(uint16_t word) {
    Unit& e = State();
    e.status = 0;
    // The unit reads bit 6 back as 1 whatever was loaded.
    e.controlWord = static_cast<uint16_t>(word | 0x0040);
}

void Fninit() {
    Unit& e = State();
    e.status = 0;
    e.controlWord = 0x037F;
}

} // namespace x87::raw
