// libFuzzer target of the interest formulas: FaktorEinfach, FaktorZinseszins, Aufzinsen and
// Abzinsen on terms, rates and amounts read from fuzzed texts (as the forms read them) or from
// single bit patterns, and on any finite extended factor.
//
// Properties (every call also leaves the floating-point state clean, fuzz_support.h):
// - FaktorEinfach never faults and is (n * Z) / 100 + 1, each step rounded once to extended.
// - FaktorZinseszins faults with EZeroDivide for Z = -100 and EInvalidOp for Z < -100, whatever
//   n is; otherwise it is exp(n ln(1 + Z/100)) within the precision of its steps, which is
//   checked against the C library's expl and log1pl with a relative bound of
//   (|n| + 4|t| + 16) * 2^-61 (t = n ln(1 + Z/100)): the rounding of u = Z/100 + 1 moves ln u
//   by up to 2^-64 and t by |n| times that; the logarithm, the product by n, the product by
//   log2(e) and the constant itself each move t by a few units of 2^-64 relative; 2^f - 1 and the
//   sum with 1 add a few units of 2^-64 to the factor. It overflows exactly when t exceeds
//   16384 ln 2 (both sides of a band of 1E-9 around the threshold are accepted).
// - Aufzinsen and Abzinsen are the product F * A and the quotient E / F rounded to extended and
//   stored to single, EOverflow exactly when that store (or the extended step) exceeds the single
//   range, EZeroDivide for E / 0 with E != 0, EInvalidOp for 0 / 0.
// - Compounding then discounting returns the start: with E = Aufzinsen(F, A) a normal single,
//   Abzinsen(F, E) is A or one of its two neighbouring singles, and the same holds the other way
//   round. The bound comes from the two single stores: E = F A (1 + d1) + h with |d1| <= 2^-64
//   and the store's error |h| <= ulp(E) / 2 <= 2^-24 |E|, so E / F differs from A by less than
//   2^-24 |A| (1 + 2^-62) + 2^-63 |A| < ulp(A) before the second store; the nearest single to a
//   value less than one unit of A away is A or a neighbour. An E below the normal range has lost
//   relative precision at its store, so the bound is claimed for normal E only.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/amount_text.h"
#include "calc/fpu.h"
#include "calc/interest.h"
#include "fuzz_support.h"

namespace {

using fuzz::Abbruch;
using fuzz::Ausfuehren;
using fuzz::Ausgang;
using fuzz::Hex;

bool Gleich(Extended a, Extended b) {
    return SignExponentOf(a) == SignExponentOf(b) && SignificandOf(a) == SignificandOf(b);
}

bool Gleich(float a, float b) {
    return BitsOfSingle(a) == BitsOfSingle(b);
}

// A stored number from a field: "#" and eight hex digits give a single bit pattern (finite ones
// only), any other text is read as the forms read a field, ZahlAusText and the single store.
// False when the text is no number or its store faults: nothing to compute with.
bool StoredLesen(const std::string& feld, float& wert) {
    if (!feld.empty() && feld[0] == '#') {
        wert = SingleFromBits(static_cast<uint32_t>(std::strtoul(feld.c_str() + 1, nullptr, 16)));
        return std::isfinite(wert);
    }
    return Ausfuehren("reading '" + feld + "'", true, [&] {
               wert = StoreSingle(ZahlAusText(feld));
           }).ausgang == Ausgang::Ok;
}

// A term: optional '-' and digits, saturated to the int32 range.
int32_t TermLesen(const std::string& text) {
    const bool negativ = !text.empty() && text[0] == '-';
    int64_t wert = 0;
    for (size_t i = negativ ? 1 : 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        wert = std::min<int64_t>(wert * 10 + (text[i] - '0'), int64_t{1} << 31);
    wert = negativ ? -wert : wert;
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, wert)));
}

// Any finite extended factor from "SSSS:MMMMMMMMMMMMMMMM" (sign/exponent and significand in hex);
// unnormals get their leading bit.
Extended FaktorAusBits(const std::string& text) {
    const size_t doppelpunkt = text.find(':');
    const uint16_t se =
        static_cast<uint16_t>(std::strtoul(text.substr(0, doppelpunkt).c_str(), nullptr, 16));
    uint64_t m = doppelpunkt == std::string::npos
                     ? 0
                     : std::strtoull(text.c_str() + doppelpunkt + 1, nullptr, 16);
    if ((se & 0x7FFF) != 0)
        m |= uint64_t{1} << 63;
    return ExtendedFromBits(static_cast<uint16_t>((se & 0x7FFF) == 0x7FFF ? se - 1 : se), m);
}

// The store's overflow bound: 2^128 - 2^103 and beyond round to infinity.
bool UeberSingle(Extended x) {
    return !std::isfinite(x) || std::fabs(x) >= 0x1.ffffffp127L;
}

void EinfachPruefen(int32_t n, float Z, Extended F) {
    const Extended soll = static_cast<Extended>(n) * static_cast<Extended>(Z) / 100.0L + 1.0L;
    fuzz::FpuZuruecksetzen();
    if (!Gleich(F, soll))
        Abbruch("FaktorEinfach(" + std::to_string(n) + ", " + Hex(Z) + ") = " + Hex(F) +
                ", the rule gives " + Hex(soll));
}

// Checks the outcome and the value of FaktorZinseszins.
void ZinseszinsPruefen(int32_t n, float Z, Ausgang ausgang, Extended F) {
    const std::string wo = "FaktorZinseszins(" + std::to_string(n) + ", " + Hex(Z) + ")";
    if (Z == -100.0f) {
        fuzz::AusgangPruefen(wo, ausgang, Ausgang::ZeroDivide);
        return;
    }
    if (Z < -100.0f) {
        fuzz::AusgangPruefen(wo, ausgang, Ausgang::InvalidOp);
        return;
    }
    if (n == 0 || Z == 0.0f) {
        fuzz::AusgangPruefen(wo, ausgang, Ausgang::Ok);
        if (!Gleich(F, 1.0L))
            Abbruch(wo + " = " + Hex(F) + ", not exactly 1");
        return;
    }
    const Extended t = static_cast<Extended>(n) * log1pl(static_cast<Extended>(Z) / 100.0L);
    const Extended grenze = 16384.0L * 0.693147180559945309417232121458176568L;
    const bool nahe = std::fabs(t - grenze) < 1e-9L;
    if (!nahe)
        fuzz::AusgangPruefen(wo, ausgang, t > grenze ? Ausgang::Overflow : Ausgang::Ok);
    if (ausgang != Ausgang::Ok || nahe || t < -11300.0L) { // no value, or one at a range end
        fuzz::FpuZuruecksetzen();
        return;
    }
    const Extended soll = expl(t);
    const Extended fehler = std::fabs(F / soll - 1.0L);
    const Extended schranke =
        (std::fabs(static_cast<Extended>(n)) + 4.0L * std::fabs(t) + 16.0L) * 0x1p-61L;
    char text[64];
    std::snprintf(text, sizeof text, ", relative error %.3Lg above %.3Lg", fehler, schranke);
    fuzz::FpuZuruecksetzen();
    if (!(fehler <= schranke))
        Abbruch(wo + " = " + Hex(F) + ", exp(n ln u) = " + Hex(soll) + text);
}

// Aufzinsen(F, A) or Abzinsen(F, A) against the product or quotient rounded by the compiler's own
// extended arithmetic and single store.
float FormPruefen(bool vorwaerts, Extended F, float A, Ausgang& ausgang) {
    const std::string wo =
        std::string(vorwaerts ? "Aufzinsen(" : "Abzinsen(") + Hex(F) + ", " + Hex(A) + ")";
    float ergebnis = 0;
    ausgang = Ausfuehren(wo, false, [&] {
                  ergebnis = vorwaerts ? Aufzinsen(F, A) : Abzinsen(F, A);
              }).ausgang;
    Ausgang soll = Ausgang::Ok;
    Extended exakt = 0;
    if (!vorwaerts && F == 0.0L) {
        soll = A == 0.0f ? Ausgang::InvalidOp : Ausgang::ZeroDivide;
    } else {
        exakt = vorwaerts ? F * static_cast<Extended>(A) : static_cast<Extended>(A) / F;
        if (UeberSingle(exakt))
            soll = Ausgang::Overflow;
    }
    const float gespeichert = soll == Ausgang::Ok ? static_cast<float>(exakt) : 0.0f;
    fuzz::FpuZuruecksetzen();
    fuzz::AusgangPruefen(wo, ausgang, soll);
    if (soll == Ausgang::Ok && !Gleich(ergebnis, gespeichert))
        Abbruch(wo + " = " + Hex(ergebnis) + ", the rule gives " + Hex(gespeichert));
    return ergebnis;
}

bool Nachbarn(float a, float b) {
    return a == b || std::nextafter(a, INFINITY) == b || std::nextafter(a, -INFINITY) == b;
}

// A to E and back (and E to A and back): see the header comment.
void HinUndZurueck(bool vorwaerts, Extended F, float start) {
    Ausgang hin, zurueck;
    const float mitte = FormPruefen(vorwaerts, F, start, hin);
    if (hin != Ausgang::Ok || !std::isnormal(mitte))
        return;
    const float ende = FormPruefen(!vorwaerts, F, mitte, zurueck);
    fuzz::AusgangPruefen("the way back from " + Hex(mitte), zurueck, Ausgang::Ok);
    if (!Nachbarn(start, ende))
        Abbruch(std::string(vorwaerts ? "compounding then discounting "
                                      : "discounting then compounding ") +
                Hex(start) + " with " + Hex(F) + " gives " + Hex(mitte) + " and back " + Hex(ende) +
                ": more than one single step away");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FpuInitialisieren();
    return 0;
}

// An input is up to four fields separated by ';': the kind and the term ("e10" simple interest,
// "z10" compound interest, "f" any factor), the rate (or for "f" the factor's bits), the amount,
// and "." to use the full stop as separator instead of the comma. Example: "z10;5;1000".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> felder(1);
    for (size_t i = 0; i < size && felder.size() <= 4; ++i) {
        if (data[i] == ';')
            felder.emplace_back();
        else
            felder.back() += static_cast<char>(data[i]);
    }
    felder.resize(4);
    Dezimaltrennzeichen = felder[3] == "." ? '.' : ',';
    const char art = felder[0].empty() ? 'f' : felder[0][0];
    const int32_t n = TermLesen(felder[0].empty() ? "" : felder[0].substr(1));
    float Z = 0, A = 0;
    Extended F = 0;
    if (art != 'e' && art != 'z') {
        F = FaktorAusBits(felder[1]);
    } else {
        if (!StoredLesen(felder[1], Z))
            return 0;
        const std::string wo = std::string(art == 'e' ? "FaktorEinfach(" : "FaktorZinseszins(") +
                               std::to_string(n) + ", " + Hex(Z) + ")";
        const Ausgang ausgang = Ausfuehren(wo, false, [&] {
                                    F = art == 'e' ? FaktorEinfach(n, Z) : FaktorZinseszins(n, Z);
                                }).ausgang;
        if (art == 'e') {
            fuzz::AusgangPruefen(wo, ausgang, Ausgang::Ok);
            EinfachPruefen(n, Z, F);
        } else {
            ZinseszinsPruefen(n, Z, ausgang, F);
            if (ausgang != Ausgang::Ok)
                return 0;
        }
    }
    if (!StoredLesen(felder[2], A))
        return 0;
    HinUndZurueck(true, F, A);
    HinUndZurueck(false, F, A);
    return 0;
}
