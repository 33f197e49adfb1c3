#pragma once
// Shared checks of the libFuzzer targets of the number code.
//
// - Ausfuehren runs one call of the library and sorts its outcome: success or one of the four
//   failures the library may raise (EConvertError, EInvalidOp, EZeroDivide, EOverflow). Any other
//   exception aborts the run, and so does a floating-point state left behind: the control word
//   must be kSteuerwort and the register stack empty after every call; after a failure no flag may
//   be set, after a success no fault flag (IE, ZE, OE) and no stack fault. The precision,
//   underflow and denormal flags of masked inexact steps may stay after a success: no step reads
//   them, every checked step clears the flags before its instruction.
// - CentsNachRegel is the cents rounding worked out on the bit pattern with integer arithmetic,
//   apart from the x87 unit: x*100 rounded to 64 significant bits (ties to even), then to an
//   integer (ties to even), with the fault each case must raise.
// - GezeigteCents reads an amount text back to the exact cents it shows, by decimal digits.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "calc/amount_text.h"
#include "calc/extended.h"
#include "calc/faults.h"
#include "calc/fpu.h"

namespace fuzz {

[[noreturn]] inline void Abbruch(const std::string& grund) {
    std::fprintf(stderr, "fuzz property broken: %s\n", grund.c_str());
    std::fflush(stderr);
    std::abort();
}

inline std::string Hex(Extended x) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, SignExponentOf(x), SignificandOf(x));
    return text;
}

inline std::string Hex(float f) {
    char text[16];
    std::snprintf(text, sizeof text, "%08" PRIX32, BitsOfSingle(f));
    return text;
}

// The x87 state as fxsave shows it, read without changing it.
struct FpuBild {
    uint16_t steuerwort;
    uint16_t status;
    uint8_t belegt; // abridged tag word: one bit per register in use
};

__attribute__((noinline)) inline FpuBild FpuLesen() {
    alignas(16) unsigned char bereich[512];
    asm volatile("fxsave %0" : "=m"(bereich));
    FpuBild bild;
    std::memcpy(&bild.steuerwort, bereich, sizeof bild.steuerwort);
    std::memcpy(&bild.status, bereich + 2, sizeof bild.status);
    bild.belegt = bereich[4];
    return bild;
}

constexpr uint16_t kStapelfehler = 0x0040;
constexpr uint16_t kFehlerFlags = x87::kInvalid | x87::kZeroDivide | x87::kOverflow | kStapelfehler;

// After a call: see the header comment. wo names the call for the message; ohneFlags: no flag at
// all may stay (after a failure, and after ZahlAusText, which clears them in any case).
inline void FpuPruefen(const std::string& wo, bool ohneFlags) {
    const FpuBild bild = FpuLesen();
    // The library's own readers of the state must see what fxsave sees.
    if ((FpuStatus() & x87::kExceptionFlags) != (bild.status & x87::kExceptionFlags) ||
        FpuSteuerwort() != (bild.steuerwort & 0x1F3F))
        Abbruch("FpuStatus or FpuSteuerwort disagree with the unit after " + wo);
    const uint16_t verboten = ohneFlags ? x87::kExceptionFlags | kStapelfehler : kFehlerFlags;
    if ((bild.steuerwort & 0x1F3F) != kSteuerwort || (bild.status & verboten) != 0 ||
        bild.belegt != 0) {
        char text[96];
        std::snprintf(text, sizeof text, " (control %04X, status %04X, registers %02X)",
                      bild.steuerwort, bild.status, bild.belegt);
        Abbruch("floating-point state left behind by " + wo + text);
    }
}

// The program's state between two calls: flags cleared, kSteuerwort. Used after the targets' own
// reference arithmetic, which sets flags of its own.
inline void FpuZuruecksetzen() {
    FpuSteuerwortSetzen(kSteuerwort);
}

enum class Ausgang { Ok, ConvertError, InvalidOp, ZeroDivide, Overflow };

inline const char* Name(Ausgang a) {
    switch (a) {
    case Ausgang::Ok:
        return "success";
    case Ausgang::ConvertError:
        return "EConvertError";
    case Ausgang::InvalidOp:
        return "EInvalidOp";
    case Ausgang::ZeroDivide:
        return "EZeroDivide";
    case Ausgang::Overflow:
        return "EOverflow";
    }
    return "?";
}

// A failure must carry its own class name, the library's fixed message for the fault kinds, that
// message as what(), and the code address where it was raised.
inline void KlassePruefen(const Exception& e, Ausgang a, const char* meldung,
                          const std::string& wo) {
    if (std::strcmp(e.ClassName(), Name(a)) != 0 || (meldung != nullptr && e.Message() != meldung))
        Abbruch(wo + " raised " + Name(a) + " named '" + e.ClassName() + "' saying '" +
                e.Message() + "'");
    // The error boxes show the message and the fatal box the raising address; what() is the
    // message as a C string (up to an embedded NUL of a converted text).
    if (std::strcmp(e.Message().c_str(), e.what()) != 0 || e.Address() == nullptr)
        Abbruch(wo + " raised " + Name(a) + " without its message in what() or without an address");
}

// The message of the conversion error for text, when the call ended with one.
struct Ergebnis {
    Ausgang ausgang = Ausgang::Ok;
    std::string meldung;
};

// Runs f, which must either return or raise one of the four failures; checks the floating-point
// state afterwards. erlaubt: whether EConvertError may escape this call.
template <typename F> Ergebnis Ausfuehren(const std::string& wo, bool konvertierungErlaubt, F&& f) {
    Ergebnis ergebnis;
    try {
        f();
    } catch (const EConvertError& e) {
        KlassePruefen(e, Ausgang::ConvertError, nullptr, wo);
        ergebnis = {Ausgang::ConvertError, e.Message()};
    } catch (const EInvalidOp& e) {
        KlassePruefen(e, Ausgang::InvalidOp, "Ungültige Gleitkommaoperation", wo);
        ergebnis.ausgang = Ausgang::InvalidOp;
    } catch (const EZeroDivide& e) {
        KlassePruefen(e, Ausgang::ZeroDivide, "Gleitkommadivision durch Null", wo);
        ergebnis.ausgang = Ausgang::ZeroDivide;
    } catch (const EOverflow& e) {
        KlassePruefen(e, Ausgang::Overflow, "Gleitkommaüberlauf", wo);
        ergebnis.ausgang = Ausgang::Overflow;
    } catch (const Exception& e) {
        Abbruch(wo + " raised the unexpected class " + e.ClassName());
    } catch (...) {
        Abbruch(wo + " raised something that is no failure class of the program");
    }
    FpuPruefen(wo, ergebnis.ausgang != Ausgang::Ok);
    if (ergebnis.ausgang == Ausgang::ConvertError && !konvertierungErlaubt)
        Abbruch(wo + " let a conversion error escape: " + ergebnis.meldung);
    return ergebnis;
}

inline void AusgangPruefen(const std::string& wo, Ausgang ist, Ausgang soll) {
    if (ist != soll)
        Abbruch(wo + " ended with " + Name(ist) + ", the rules give " + Name(soll));
}

using U128 = unsigned __int128;

inline int Bitlaenge(U128 v) {
    int n = 0;
    for (; v != 0; v >>= 1)
        ++n;
    return n;
}

// v / 2^s rounded to nearest, ties to even; 1 <= s <= 127.
inline U128 RundendSchieben(U128 v, int s) {
    const U128 rest = v & ((U128{1} << s) - 1);
    const U128 halb = U128{1} << (s - 1);
    U128 q = v >> s;
    if (rest > halb || (rest == halb && (q & 1) != 0))
        ++q;
    return q;
}

struct CentsErwartung {
    Ausgang ausgang;
    int64_t cents;
};

// What AufCentRunden(x) must do, from the bits of x alone.
inline CentsErwartung CentsNachRegel(Extended x) {
    const uint16_t se = SignExponentOf(x);
    const uint64_t m = SignificandOf(x);
    const int biased = se & 0x7FFF;
    const bool negativ = (se & 0x8000) != 0;
    // Infinities and NaNs (and the encodings the unit rejects as operands: exponent all ones or
    // non-zero with no leading bit) end in an invalid operation, at the product or at the integer.
    if (biased == 0x7FFF || (biased != 0 && (m >> 63) == 0))
        return {Ausgang::InvalidOp, 0};
    if (m == 0)
        return {Ausgang::Ok, 0};
    // x = m * 2^e; subnormals (and the pseudo-denormals) use the smallest exponent.
    int e = (biased == 0 ? 1 : biased) - 16383 - 63;
    U128 p = U128{m} * 100;
    const int laenge = Bitlaenge(p);
    if (laenge > 64) {
        p = RundendSchieben(p, laenge - 64);
        e += laenge - 64;
        if ((p >> 64) != 0) {
            p >>= 1;
            ++e;
        }
    }
    if (Bitlaenge(p) + e > 16384) // the product reached 2^16384
        return {Ausgang::Overflow, 0};
    U128 betrag;
    if (e >= 64)
        return {Ausgang::InvalidOp, 0};
    if (e >= 0)
        betrag = p << e;
    else if (e <= -128)
        betrag = 0;
    else
        betrag = RundendSchieben(p, -e);
    const U128 grenze = negativ ? U128{1} << 63 : (U128{1} << 63) - 1;
    if (betrag > grenze)
        return {Ausgang::InvalidOp, 0};
    const int64_t cents = negativ ? static_cast<int64_t>(0 - static_cast<uint64_t>(betrag))
                                  : static_cast<int64_t>(betrag);
    return {Ausgang::Ok, cents};
}

// The exact cents an amount text shows (sign, digits, the separator sep, digits, optionally 'E'
// and a signed exponent), or nothing when its value is no whole number of cents or lies beyond
// 10^36 cents.
inline std::optional<__int128> GezeigteCents(const std::string& text, char sep) {
    size_t i = 0;
    const bool negativ = i < text.size() && text[i] == '-';
    if (negativ)
        ++i;
    std::string ziffern;
    int64_t skala = 2; // cents: value * 10^2
    bool nachTrenner = false;
    for (; i < text.size() && text[i] != 'E'; ++i) {
        if (text[i] == sep && !nachTrenner) {
            nachTrenner = true;
        } else if (text[i] >= '0' && text[i] <= '9') {
            ziffern += text[i];
            if (nachTrenner)
                --skala;
        } else {
            return std::nullopt;
        }
    }
    if (i < text.size()) {
        const std::string exponent = text.substr(i + 1);
        if (exponent.empty() || exponent.size() > 6)
            return std::nullopt;
        skala += std::strtol(exponent.c_str(), nullptr, 10);
    }
    if (ziffern.empty() || ziffern.size() > 30)
        return std::nullopt;
    __int128 wert = 0;
    for (char z : ziffern)
        wert = wert * 10 + (z - '0');
    for (; skala < 0; ++skala) {
        if (wert % 10 != 0)
            return std::nullopt;
        wert /= 10;
    }
    for (; skala > 0; --skala) {
        if (wert > static_cast<__int128>(1000000000000000000) * 1000000000000000000)
            return std::nullopt;
        wert *= 10;
    }
    return negativ ? -wert : wert;
}

} // namespace fuzz
