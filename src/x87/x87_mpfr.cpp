#include "x87/x87_mpfr.h"

#include <gmp.h>
#include <mpfr.h>

static_assert(GMP_NUMB_BITS == 64, "the significand is read as one 64-bit limb");

namespace x87::roh {
namespace {

constexpr uint16_t kIE = 0x01, kDE = 0x02, kZE = 0x04, kOE = 0x08, kUE = 0x10, kPE = 0x20;
constexpr uint64_t kFuehrendesBit = uint64_t{1} << 63;
constexpr uint64_t kStillBit = uint64_t{1} << 62;

// The extended format in MPFR's convention (value in [2^(e-1), 2^e)).
constexpr mpfr_exp_t kEminExtended = -16444, kEmaxExtended = 16384;
constexpr mpfr_exp_t kEminSingle = -148, kEmaxSingle = 128;

// What an operand is, read from its bits.
enum class Art { Null, Endlich, Unendlich, StillesNaN, SignalNaN, Unzulaessig };

Art ArtVon(Extended x) {
    const unsigned biased = SignExponentOf(x) & 0x7FFFu;
    const uint64_t m = SignificandOf(x);
    const bool fuehrend = (m & kFuehrendesBit) != 0;
    if (biased == 0x7FFF) {
        if (!fuehrend)
            return Art::Unzulaessig; // pseudo-infinity or pseudo-NaN
        if (m == kFuehrendesBit)
            return Art::Unendlich;
        return (m & kStillBit) != 0 ? Art::StillesNaN : Art::SignalNaN;
    }
    if (biased == 0)
        return m == 0 ? Art::Null : Art::Endlich;      // denormals and pseudo-denormals
    return fuehrend ? Art::Endlich : Art::Unzulaessig; // an unnormal
}

bool IstNaN(Art a) {
    return a == Art::StillesNaN || a == Art::SignalNaN;
}

bool IstDenormal(Extended x) {
    return (SignExponentOf(x) & 0x7FFFu) == 0 && SignificandOf(x) != 0;
}

bool Negativ(Extended x) {
    return (SignExponentOf(x) & 0x8000u) != 0;
}

// The unit's default NaN ("real indefinite").
Extended UnbestimmtesNaN() {
    return ExtendedFromBits(0xFFFF, kFuehrendesBit | kStillBit);
}

Extended Still(Extended x) {
    return ExtendedFromBits(SignExponentOf(x), SignificandOf(x) | kStillBit);
}

Extended Unendlich(bool negativ) {
    return ExtendedFromBits(negativ ? 0xFFFF : 0x7FFF, kFuehrendesBit);
}

Extended Null(bool negativ) {
    return ExtendedFromBits(negativ ? 0x8000 : 0x0000, 0);
}

// The per-thread state of the emulated unit and the MPFR variables of the steps, allocated once
// at fixed precision.
struct Einheit {
    uint16_t steuerwort = 0x037F;
    uint16_t status = 0;
    // The operands use storage of their own (MPFR's custom interface), so that loading one is
    // a few stores instead of a conversion.
    mp_limb_t speicherA[1] = {}, speicherB[1] = {};
    mpfr_t a, b;
    mpfr_t r, r53, r24, breit, breit2, log67;
    Extended ln2[4], l2e[4];

    Einheit() {
        mpfr_custom_init_set(a, MPFR_ZERO_KIND, 0, 64, speicherA);
        mpfr_custom_init_set(b, MPFR_ZERO_KIND, 0, 64, speicherB);
        mpfr_init2(r, 64);
        mpfr_init2(r53, 53);
        mpfr_init2(r24, 24);
        mpfr_init2(breit, 256);
        mpfr_init2(breit2, 256);
        mpfr_init2(log67, 67);
        const mpfr_rnd_t modi[4] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};
        BreiterBereich();
        for (int i = 0; i < 4; ++i) {
            mpfr_const_log2(r, modi[i]);
            ln2[i] = AusMpfr(r);
            mpfr_const_log2(breit, MPFR_RNDN);
            mpfr_ui_div(r, 1, breit, modi[i]);
            l2e[i] = AusMpfr(r);
        }
    }
    ~Einheit() {
        mpfr_clears(r, r53, r24, breit, breit2, log67, static_cast<mpfr_ptr>(nullptr));
        mpfr_free_cache();
    }
    Einheit(const Einheit&) = delete;
    Einheit& operator=(const Einheit&) = delete;

    static void ExtendedBereich() {
        if (mpfr_get_emin() != kEminExtended)
            mpfr_set_emin(kEminExtended);
        if (mpfr_get_emax() != kEmaxExtended)
            mpfr_set_emax(kEmaxExtended);
    }

    // The widest range: an operation computed here is rounded only in its precision; the
    // range and the subnormals are applied afterwards by InsExtended.
    static void BreiterBereich() {
        if (mpfr_get_emin() != mpfr_get_emin_min())
            mpfr_set_emin(mpfr_get_emin_min());
        if (mpfr_get_emax() != mpfr_get_emax_max())
            mpfr_set_emax(mpfr_get_emax_max());
    }

    // The one rounding into the extended range, with subnormals, of a result computed in the
    // widest range with ternary value t.
    static int InsExtended(mpfr_ptr v, int t, mpfr_rnd_t rnd) {
        ExtendedBereich();
        t = mpfr_check_range(v, t, rnd);
        return mpfr_subnormalize(v, t, rnd);
    }

    // The significand of v (at most 64 bits of precision), leading bit at the top.
    static uint64_t Limb(mpfr_srcptr v) {
        return static_cast<const mp_limb_t*>(mpfr_custom_get_significand(v))[0];
    }

    unsigned RundungsIndex() const { return (steuerwort >> 10) & 3u; }

    mpfr_rnd_t Rundung() const {
        const mpfr_rnd_t modi[4] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};
        return modi[RundungsIndex()];
    }

    // The destination of an add, subtract, multiply or divide under the precision field.
    mpfr_ptr Ziel() {
        switch ((steuerwort >> 8) & 3u) {
        case 0:
            return r24;
        case 2:
            return r53;
        default:
            return r;
        }
    }

    // x into the operand a or b, exactly; x is no NaN and no rejected encoding.
    void InA(Extended x) { Laden(a, speicherA, x); }
    void InB(Extended x) { Laden(b, speicherB, x); }

    static void Laden(mpfr_ptr v, mp_limb_t* speicher, Extended x) {
        const unsigned biased = SignExponentOf(x) & 0x7FFFu;
        const uint64_t m = SignificandOf(x);
        const int vorzeichen = Negativ(x) ? -1 : 1;
        if (biased == 0x7FFF) {
            mpfr_custom_init_set(v, vorzeichen * MPFR_INF_KIND, 0, 64, speicher);
        } else if (m == 0) {
            mpfr_custom_init_set(v, vorzeichen * MPFR_ZERO_KIND, 0, 64, speicher);
        } else {
            // m * 2^(e - 63) with e the unbiased exponent (1 - 16383 for denormals), as MPFR's
            // 0.1... * 2^E with the significand shifted up to its leading bit.
            const int links = __builtin_clzll(m);
            speicher[0] = static_cast<mp_limb_t>(m << links);
            const mpfr_exp_t e = (biased == 0 ? 1 : static_cast<mpfr_exp_t>(biased)) - 16383;
            mpfr_custom_init_set(v, vorzeichen * MPFR_REGULAR_KIND, e + 1 - links, 64, speicher);
        }
    }

    // v (at most 64 bits, already rounded into the extended range) as an extended number.
    static Extended AusMpfr(mpfr_srcptr v) {
        const bool negativ = mpfr_signbit(v) != 0;
        if (mpfr_nan_p(v))
            return UnbestimmtesNaN();
        if (mpfr_inf_p(v))
            return Unendlich(negativ);
        if (mpfr_zero_p(v))
            return Null(negativ);
        const mpfr_exp_t e = mpfr_get_exp(v);
        const uint64_t limb = Limb(v);
        const uint16_t vorzeichen = negativ ? 0x8000 : 0;
        const mpfr_exp_t biased = e - 1 + 16383;
        if (biased >= 1)
            return ExtendedFromBits(static_cast<uint16_t>(vorzeichen | biased), limb);
        // A denormal: subnormalize has left no bit below 2^-16445.
        return ExtendedFromBits(vorzeichen, limb >> (1 - biased));
    }
};

Einheit& Zustand() {
    thread_local Einheit einheit;
    return einheit;
}

// The status bits of a finished rounding: OE and UE from MPFR's flags and the result, PE from
// the ternary value.
uint16_t RundungsStatus(mpfr_srcptr v, int ternaer) {
    uint16_t s = 0;
    if (mpfr_overflow_p())
        s |= kOE | kPE;
    if (ternaer != 0)
        s |= kPE;
    // Masked underflow: a tiny result that is also inexact.
    if (ternaer != 0 && (mpfr_zero_p(v) || mpfr_get_exp(v) < kEminExtended + 63))
        s |= kUE;
    return s;
}

// The result of an operation with a NaN or a rejected encoding among its operands.
Extended NaNErgebnis(Extended a, Art artA, Extended b, Art artB, uint16_t& status) {
    if (artA == Art::Unzulaessig || artB == Art::Unzulaessig) {
        status |= kIE;
        return UnbestimmtesNaN();
    }
    if (artA == Art::SignalNaN || artB == Art::SignalNaN)
        status |= kIE;
    if (IstNaN(artA) && IstNaN(artB)) {
        const uint64_t ma = SignificandOf(a) | kStillBit, mb = SignificandOf(b) | kStillBit;
        return Still(mb > ma ? b : a);
    }
    return Still(IstNaN(artA) ? a : b);
}

using Zweistellig = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Extended Arithmetik(Zweistellig op, Extended a, Extended b, uint16_t& status) {
    Einheit& e = Zustand();
    status = 0;
    const Art artA = ArtVon(a), artB = ArtVon(b);
    if (IstNaN(artA) || IstNaN(artB) || artA == Art::Unzulaessig || artB == Art::Unzulaessig) {
        const Extended r = NaNErgebnis(a, artA, b, artB, status);
        e.status = status;
        return r;
    }
    if (IstDenormal(a) || IstDenormal(b))
        status |= kDE;
    // Operands and result in the extended range: the operation rounds to the precision and
    // handles overflow, mpfr_subnormalize the subnormals.
    Einheit::ExtendedBereich();
    mpfr_clear_flags();
    e.InA(a);
    e.InB(b);
    mpfr_ptr ziel = e.Ziel();
    const mpfr_rnd_t rnd = e.Rundung();
    const int t = Einheit::InsExtended(ziel, op(ziel, e.a, e.b, rnd), rnd);
    Extended r;
    if (mpfr_nanflag_p()) {
        status |= kIE;
        r = UnbestimmtesNaN();
    } else {
        if (mpfr_divby0_p())
            status |= kZE;
        status |= RundungsStatus(ziel, t);
        r = Einheit::AusMpfr(ziel);
    }
    e.status = status;
    return r;
}

// The exact extended value of a signed 64-bit integer.
Extended AusGanzzahl(int64_t i) {
    const bool negativ = i < 0;
    const uint64_t betrag = negativ ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
    if (betrag == 0)
        return Null(false);
    const int fuehrend = __builtin_clzll(betrag);
    return ExtendedFromBits(static_cast<uint16_t>((negativ ? 0x8000 : 0) | (16383 + 63 - fuehrend)),
                            betrag << fuehrend);
}

} // namespace

Extended Add(Extended a, Extended b, uint16_t& status) {
    return Arithmetik(mpfr_add, a, b, status);
}

Extended Sub(Extended a, Extended b, uint16_t& status) {
    return Arithmetik(mpfr_sub, a, b, status);
}

Extended Mul(Extended a, Extended b, uint16_t& status) {
    return Arithmetik(mpfr_mul, a, b, status);
}

Extended Div(Extended a, Extended b, uint16_t& status) {
    return Arithmetik(mpfr_div, a, b, status);
}

Extended Fild(int32_t i, uint16_t& status) {
    status = Zustand().status = 0;
    return AusGanzzahl(i);
}

Extended Fild(int64_t i, uint16_t& status) {
    status = Zustand().status = 0;
    return AusGanzzahl(i);
}

Extended Flds(float f, uint16_t& status) {
    Einheit& e = Zustand();
    const uint32_t bits = BitsOfSingle(f);
    const bool negativ = (bits >> 31) != 0;
    const uint32_t exponent = (bits >> 23) & 0xFFu, bruch = bits & 0x7FFFFFu;
    status = 0;
    Extended r;
    if (exponent == 0xFF) {
        if (bruch == 0) {
            r = Unendlich(negativ);
        } else {
            if ((bruch & 0x400000u) == 0)
                status |= kIE; // a signalling NaN
            r = ExtendedFromBits(negativ ? 0xFFFF : 0x7FFF,
                                 kFuehrendesBit | kStillBit | (uint64_t{bruch} << 40));
        }
    } else if (exponent == 0) {
        if (bruch != 0)
            status |= kDE;
        r = AusGanzzahl(bruch); // times 2^-149, below
        if (bruch != 0)
            r = ExtendedFromBits(static_cast<uint16_t>(SignExponentOf(r) - 149), SignificandOf(r));
        if (negativ)
            r = ExtendedFromBits(static_cast<uint16_t>(SignExponentOf(r) | 0x8000),
                                 SignificandOf(r));
    } else {
        r = ExtendedFromBits(
            static_cast<uint16_t>((negativ ? 0x8000 : 0) | (exponent - 127 + 16383)),
            kFuehrendesBit | (uint64_t{bruch} << 40));
    }
    e.status = status;
    return r;
}

float Fstps(Extended x, uint16_t& status) {
    Einheit& e = Zustand();
    status = 0;
    const Art art = ArtVon(x);
    const uint32_t vorzeichen = Negativ(x) ? 0x80000000u : 0;
    uint32_t bits = 0;
    switch (art) {
    case Art::Unzulaessig:
        status |= kIE;
        bits = 0xFFC00000u;
        break;
    case Art::SignalNaN:
    case Art::StillesNaN:
        if (art == Art::SignalNaN)
            status |= kIE;
        bits =
            vorzeichen | 0x7FC00000u | static_cast<uint32_t>((SignificandOf(x) >> 40) & 0x7FFFFFu);
        break;
    case Art::Unendlich:
        bits = vorzeichen | 0x7F800000u;
        break;
    case Art::Null:
        bits = vorzeichen;
        break;
    case Art::Endlich: {
        if (IstDenormal(x))
            status |= kDE;
        Einheit::BreiterBereich();
        mpfr_clear_flags();
        e.InA(x);
        const mpfr_rnd_t rnd = e.Rundung();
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
        Einheit::ExtendedBereich();
        if (mpfr_inf_p(e.r24)) {
            bits = vorzeichen | 0x7F800000u;
        } else if (mpfr_zero_p(e.r24)) {
            bits = vorzeichen;
        } else {
            const uint64_t limb = Einheit::Limb(e.r24);
            const int64_t unbiased = static_cast<int64_t>(mpfr_get_exp(e.r24)) - 1;
            if (unbiased >= -126)
                bits = vorzeichen | static_cast<uint32_t>(unbiased + 127) << 23 |
                       static_cast<uint32_t>((limb >> 40) & 0x7FFFFFu);
            else
                bits = vorzeichen | static_cast<uint32_t>(limb >> (-85 - (unbiased + 1)));
        }
        break;
    }
    }
    e.status = status;
    return SingleFromBits(bits);
}

int64_t Fistp(Extended x, uint16_t& status) {
    Einheit& e = Zustand();
    status = 0;
    constexpr int64_t kUnbestimmt = INT64_MIN; // the unit's integer indefinite
    const Art art = ArtVon(x);
    int64_t ergebnis = 0;
    if (art == Art::Null) {
        ergebnis = 0;
    } else if (art != Art::Endlich) {
        status |= kIE;
        ergebnis = kUnbestimmt;
    } else {
        if (IstDenormal(x))
            status |= kDE;
        Einheit::ExtendedBereich();
        e.InA(x);
        const int t = mpfr_rint(e.r, e.a, e.Rundung());
        if (t != 0)
            status |= kPE;
        if (mpfr_zero_p(e.r)) {
            ergebnis = 0;
        } else {
            // |r| < 2^63 fits; -2^63 fits exactly; anything else is invalid.
            const mpfr_exp_t exp = mpfr_get_exp(e.r);
            const uint64_t limb = Einheit::Limb(e.r);
            const bool negativ = mpfr_signbit(e.r) != 0;
            if (exp <= 63) {
                const uint64_t betrag = limb >> (64 - exp);
                ergebnis = negativ ? -static_cast<int64_t>(betrag) : static_cast<int64_t>(betrag);
            } else if (exp == 64 && negativ && limb == kFuehrendesBit) {
                ergebnis = INT64_MIN;
            } else {
                status = static_cast<uint16_t>((status & ~kPE) | kIE);
                ergebnis = kUnbestimmt;
            }
        }
    }
    e.status = status;
    return ergebnis;
}

Extended Frndint(Extended x, uint16_t& status) {
    Einheit& e = Zustand();
    status = 0;
    const Art art = ArtVon(x);
    Extended r = x;
    if (art == Art::Unzulaessig || IstNaN(art)) {
        r = NaNErgebnis(x, art, x, art, status);
    } else if (art == Art::Endlich) {
        if (IstDenormal(x))
            status |= kDE;
        Einheit::ExtendedBereich();
        e.InA(x);
        if (mpfr_rint(e.r, e.a, e.Rundung()) != 0)
            status |= kPE;
        r = Einheit::AusMpfr(e.r);
    }
    e.status = status;
    return r;
}

Extended Fscale(Extended x, Extended n, uint16_t& status) {
    Einheit& e = Zustand();
    status = 0;
    const Art artX = ArtVon(x), artN = ArtVon(n);
    Extended r;
    if (IstNaN(artX) || IstNaN(artN) || artX == Art::Unzulaessig || artN == Art::Unzulaessig) {
        r = NaNErgebnis(x, artX, n, artN, status);
    } else if (artN == Art::Unendlich) {
        // 0 scaled up or infinity scaled down by an infinite power is undefined.
        const bool hoch = !Negativ(n);
        if ((artX == Art::Null && hoch) || (artX == Art::Unendlich && !hoch)) {
            status |= kIE;
            r = UnbestimmtesNaN();
        } else if (artX == Art::Endlich) {
            r = hoch ? Unendlich(Negativ(x)) : Null(Negativ(x));
        } else {
            r = x;
        }
    } else if (artX != Art::Endlich) {
        r = x; // zero or infinity, whatever the finite power
    } else {
        if (IstDenormal(x) || IstDenormal(n))
            status |= kDE;
        Einheit::ExtendedBereich();
        mpfr_clear_flags();
        e.InA(x);
        e.InB(n);
        // trunc(n), limited to where the result is certainly beyond the range either way.
        long potenz = mpfr_get_si(e.b, MPFR_RNDZ);
        potenz = potenz > 100000 ? 100000 : potenz < -100000 ? -100000 : potenz;
        const mpfr_rnd_t rnd = e.Rundung();
        const int t = Einheit::InsExtended(e.r, mpfr_mul_2si(e.r, e.a, potenz, rnd), rnd);
        status |= RundungsStatus(e.r, t);
        r = Einheit::AusMpfr(e.r);
    }
    e.status = status;
    return r;
}

// y * log2(x), rounded once. log2 x is carried to 67 bits, truncated, and multiplied exactly by
// y; the product is rounded to 64 bits. That is within one unit in the last place of the exact
// value and agrees with the x87 unit's fyl2x far more often than the correctly rounded value.
Extended Fyl2x(Extended x, Extended y, uint16_t& status) {
    Einheit& e = Zustand();
    status = 0;
    const Art artX = ArtVon(x), artY = ArtVon(y);
    Extended r;
    if (IstNaN(artX) || IstNaN(artY) || artX == Art::Unzulaessig || artY == Art::Unzulaessig) {
        r = NaNErgebnis(x, artX, y, artY, status);
    } else if (Negativ(x) && artX != Art::Null) {
        status |= kIE; // the logarithm of a negative number
        r = UnbestimmtesNaN();
    } else if (artX == Art::Null) {
        if (artY == Art::Null) {
            status |= kIE;
            r = UnbestimmtesNaN();
        } else {
            if (artY == Art::Endlich)
                status |= kZE;
            r = Unendlich(!Negativ(y)); // log2 0 = -infinity, times y
        }
    } else {
        if (IstDenormal(x) || IstDenormal(y))
            status |= kDE;
        Einheit::BreiterBereich();
        mpfr_clear_flags();
        e.InA(x);
        if (artX == Art::Unendlich)
            mpfr_set_inf(e.log67, 1);
        else
            mpfr_log2(e.log67, e.a, MPFR_RNDZ);
        if (artY == Art::Unendlich)
            mpfr_set_inf(e.b, Negativ(y) ? -1 : 1);
        else
            e.InB(y);
        mpfr_mul(e.breit, e.log67, e.b, MPFR_RNDN); // exact: 67 + 64 bits
        const mpfr_rnd_t rnd = e.Rundung();
        const int t = Einheit::InsExtended(e.r, mpfr_set(e.r, e.breit, rnd), rnd);
        if (mpfr_nanflag_p()) {
            status |= kIE; // 0 * infinity
            r = UnbestimmtesNaN();
        } else {
            status |= RundungsStatus(e.r, t);
            r = Einheit::AusMpfr(e.r);
        }
    }
    e.status = status;
    return r;
}

// 2^x - 1, correctly rounded: expm1(x ln 2) carried to 256 bits, then rounded once.
Extended F2xm1(Extended x, uint16_t& status) {
    Einheit& e = Zustand();
    status = 0;
    const Art art = ArtVon(x);
    Extended r = x;
    if (art == Art::Unzulaessig || IstNaN(art)) {
        r = NaNErgebnis(x, art, x, art, status);
    } else if (art == Art::Unendlich) {
        r = Negativ(x) ? ExtendedFromBits(0xBFFF, kFuehrendesBit) : x;
    } else if (art == Art::Endlich) {
        if (IstDenormal(x))
            status |= kDE;
        Einheit::BreiterBereich();
        e.InA(x);
        mpfr_const_log2(e.breit, MPFR_RNDN);
        mpfr_mul(e.breit2, e.breit, e.a, MPFR_RNDN);
        mpfr_expm1(e.breit, e.breit2, MPFR_RNDN);
        mpfr_clear_flags();
        const mpfr_rnd_t rnd = e.Rundung();
        const int t = Einheit::InsExtended(e.r, mpfr_set(e.r, e.breit, rnd), rnd);
        status |= RundungsStatus(e.r, t);
        r = Einheit::AusMpfr(e.r);
    }
    e.status = status;
    return r;
}

Extended Fldln2() {
    const Einheit& e = Zustand();
    return e.ln2[e.RundungsIndex()];
}

Extended Fldl2e() {
    const Einheit& e = Zustand();
    return e.l2e[e.RundungsIndex()];
}

uint16_t Fnstcw() {
    return Zustand().steuerwort;
}

uint16_t Fnstsw() {
    return Zustand().status;
}

void FnclexFldcw(uint16_t word) {
    Einheit& e = Zustand();
    e.status = 0;
    // The unit reads bit 6 back as 1 whatever was loaded.
    e.steuerwort = static_cast<uint16_t>(word | 0x0040);
}

void Fninit() {
    Einheit& e = Zustand();
    e.status = 0;
    e.steuerwort = 0x037F;
}

} // namespace x87::roh
