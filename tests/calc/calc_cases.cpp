// The differential test of the two backends, one program per backend.
//
//   calc_cases write COUNT SEED FILE   computes COUNT seeded cases and writes their answer lines
//   calc_cases check FILE [PART PARTS] computes the same cases here and compares line by line;
//                                      with PART and PARTS only the cases i with i % PARTS == PART,
//                                      so that several processes can share the work
//
// The file is written by the x87 unit and checked by the portable arithmetic, on x86 and (under
// qemu-user) on ARM64. Every field must be identical, with one exception: ln and 2^f - 1 may each
// differ from the unit's in the last place, which can move the compound factor. Such a case is
// accepted only when putting the unit's ln and 2^f - 1 into this backend's steps gives the unit's
// factor bit for bit and, from that factor, the unit's stored capitals and texts; it is counted and
// printed to FILE.last-place (and to the output when a displayed text differs). Any other
// difference fails and is printed with its inputs.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "calc/amount_text.h"
#include "differential_cases.h"
#include "x87/fpu.h"

namespace {

constexpr const char* kKopf = "sparbuch-calc-cases";

int Schreiben(uint64_t anzahl, uint64_t seed, const char* datei) {
    std::ofstream aus(datei, std::ios::binary);
    aus << kKopf << ' ' << seed << ' ' << anzahl << '\n';
    for (uint64_t i = 0; i < anzahl; ++i)
        aus << Antwort(FallErzeugen(seed, i)) << '\n';
    aus.close();
    if (!aus) {
        std::cerr << "calc_cases: cannot write " << datei << '\n';
        return 2;
    }
    return 0;
}

std::string Eingabetext(const Eingaben& e) {
    switch (e.fall) {
    case Fall::Parsen:
        return "text '" + e.text + "'";
    case Fall::Formatieren: {
        char puffer[40];
        std::snprintf(puffer, sizeof puffer, "value %04X:%016llX", e.signExponent,
                      static_cast<unsigned long long>(e.significand));
        return puffer;
    }
    case Fall::Waehrung:
        return "amount '" + e.anfang + "' rate '" + e.ende + "'";
    default:
        return "rate '" + e.text + "' years " + std::to_string(e.laufzeit) + " start '" + e.anfang +
               "' end '" + e.ende + "'";
    }
}

struct Zaehler {
    uint64_t gleich = 0, erklaert = 0, nurLetztesBit = 0, weiter = 0, anderesText = 0, fehler = 0;
};

// The stored value a field stands for: its bits, or 0 where reading the text failed.
float SingleAusFeld(const std::string& feld) {
    if (feld.size() != 8)
        return 0.0f;
    return SingleFromBits(static_cast<uint32_t>(std::strtoul(feld.c_str(), nullptr, 16)));
}

// A compound case whose lines differ: explained by the last place of ln or 2^f - 1 alone?
bool Erklaeren(const Eingaben& e, const std::vector<std::string>& r,
               const std::vector<std::string>& o, std::string& befund) {
    if (r.size() != 11 || o.size() != 11)
        return false;
    for (size_t i = 1; i <= 3; ++i)
        if (r[i] != o[i])
            return false; // the inputs already differ
    const bool lnGleich = r[4] == o[4];
    if (!lnGleich && !Benachbart(r[4], o[4]))
        return false;
    const float z = SingleAusFeld(r[1]);
    const Zinsschritte mitLn = ZinseszinsSchritte(e.laufzeit, z, &r[4]);
    const bool e2Gleich = mitLn.zweiHochFMinusEins == r[5];
    if (!e2Gleich && !Benachbart(mitLn.zweiHochFMinusEins, r[5]))
        return false;
    if (ZinseszinsSchritte(e.laufzeit, z, &r[4], &r[5]).faktor != r[6])
        return false;
    const std::vector<std::string> kapital =
        KapitalFelder(r[6], SingleAusFeld(r[2]), SingleAusFeld(r[3]));
    for (size_t i = 0; i < 4; ++i)
        if (kapital[i] != r[7 + i])
            return false;
    befund = std::string("ln ") + (lnGleich ? "same" : "last place") + ", 2^f-1 " +
             (e2Gleich ? "same" : "last place") + ", factor " + r[6] + " here " + o[6] +
             (Benachbart(r[6], o[6]) ? " (last bit)" : " (further)") + ", texts " + r[8] + "/" +
             r[10] + " here " + o[8] + "/" + o[10];
    return true;
}

int Pruefen(const char* datei, uint64_t teil, uint64_t teile) {
    std::ifstream ein(datei, std::ios::binary);
    std::string kopf;
    uint64_t seed = 0, anzahl = 0;
    if (!(ein >> kopf >> seed >> anzahl) || kopf != kKopf) {
        std::cerr << "calc_cases: " << datei << " is no case file\n";
        return 2;
    }
    std::string zeile;
    std::getline(ein, zeile);
    const std::string berichtDatei =
        std::string(datei) + ".last-place" + (teile > 1 ? "." + std::to_string(teil) : "");
    std::ofstream bericht(berichtDatei, std::ios::binary);
    Zaehler z;
    for (uint64_t i = 0; i < anzahl; ++i) {
        if (!std::getline(ein, zeile)) {
            std::cerr << "calc_cases: " << datei << " ends after " << i << " cases\n";
            return 2;
        }
        if (i % teile != teil)
            continue;
        const Eingaben e = FallErzeugen(seed, i);
        const std::string hier = Antwort(e);
        if (hier == zeile) {
            ++z.gleich;
            continue;
        }
        const std::vector<std::string> r = Felder(zeile), o = Felder(hier);
        std::string befund;
        if (e.fall == Fall::Zinseszins && Erklaeren(e, r, o, befund)) {
            ++z.erklaert;
            ++(Benachbart(r[6], o[6]) ? z.nurLetztesBit : z.weiter);
            const bool anderesText = r[8] != o[8] || r[10] != o[10];
            if (anderesText)
                ++z.anderesText;
            // All go to the report file; one whose displayed text differs also to the output.
            bericht << "last place " << i << ": " << Eingabetext(e) << ": " << befund << '\n';
            if (anderesText)
                std::cout << "TEXT " << i << ": " << Eingabetext(e) << ": " << befund << '\n';
            continue;
        }
        ++z.fehler;
        std::cout << "DIFFERENT " << i << ": " << Eingabetext(e) << "\n  unit: " << zeile
                  << "\n  here: " << hier << '\n';
    }
    std::cout << (anzahl - teil + teile - 1) / teile << " cases: " << z.gleich << " identical, "
              << z.erklaert
              << " compound cases differing only through the last place of ln or 2^f-1 ("
              << z.nurLetztesBit << " with the factor's last bit, " << z.weiter << " further; "
              << z.anderesText << " of them with a different text), " << z.fehler
              << " different\nthe last-place cases, one per line: " << berichtDatei << '\n';
    return z.fehler == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    FpuInitialisieren();
    Dezimaltrennzeichen = ',';
    const std::string modus = argc > 1 ? argv[1] : "";
    if (modus == "write" && argc == 5)
        return Schreiben(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10),
                         argv[4]);
    if (modus == "check" && argc == 3)
        return Pruefen(argv[2], 0, 1);
    if (modus == "check" && argc == 5) {
        const uint64_t teil = std::strtoull(argv[3], nullptr, 10);
        const uint64_t teile = std::strtoull(argv[4], nullptr, 10);
        if (teile > 0 && teil < teile)
            return Pruefen(argv[2], teil, teile);
    }
    std::cerr << "usage: calc_cases write COUNT SEED FILE | calc_cases check FILE [PART PARTS]\n";
    return 2;
}
