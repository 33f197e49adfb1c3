#include "differential_cases.h"

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <utility>

#include "calc/amount_text.h"
#include "calc/checked_steps.h"
#include "calc/faults.h"
#include "calc/interest.h"

namespace {

// splitmix64: the same numbers on every processor.
class Zufall {
public:
    explicit Zufall(uint64_t zustand) : zustand_(zustand) {}
    uint64_t Naechste() {
        uint64_t z = (zustand_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    uint64_t Bis(uint64_t n) { return Naechste() % n; }
    bool Jedes(uint64_t n) { return Bis(n) == 0; }

private:
    uint64_t zustand_;
};

std::string Ziffern(Zufall& z, uint64_t anzahl) {
    std::string s;
    for (uint64_t i = 0; i < anzahl; ++i)
        s += static_cast<char>('0' + z.Bis(10));
    return s;
}

// A text of the scanner's grammar, often broken: blanks, signs, digits, separators, exponents.
std::string FreierText(Zufall& z) {
    static const char* const kStoerer[] = {"x", ".", ",", "+", "-", "E", " ", "1.000,5", "e+"};
    std::string s;
    if (z.Jedes(3))
        s.append(z.Bis(3), ' ');
    if (z.Jedes(3))
        s += z.Jedes(2) ? '-' : '+';
    s += Ziffern(z, z.Bis(22));
    if (!z.Jedes(3))
        s += z.Jedes(8) ? '.' : ',';
    s += Ziffern(z, z.Bis(22));
    if (z.Jedes(3)) {
        s += z.Jedes(2) ? 'E' : 'e';
        if (z.Jedes(2))
            s += z.Jedes(2) ? '-' : '+';
        s += Ziffern(z, z.Bis(5));
    }
    if (z.Jedes(6))
        s += std::string(z.Bis(3) + 1, ' ');
    if (z.Jedes(12)) {
        // One draw per statement: the order of a call's arguments is unspecified.
        const uint64_t stelle = z.Bis(s.size() + 1);
        s.insert(stelle, kStoerer[z.Bis(9)]);
    }
    return s;
}

// A decimal text: mantissa digits, separator, a few fraction digits, sometimes an exponent.
std::string Dezimaltext(Zufall& z, bool vorzeichen, uint64_t hoechstensGanzstellen) {
    std::string s;
    if (vorzeichen && z.Jedes(4))
        s += '-';
    std::string ganz = Ziffern(z, z.Bis(hoechstensGanzstellen) + 1);
    ganz.erase(0, std::min(ganz.find_first_not_of('0'), ganz.size() - 1));
    s += ganz;
    if (!z.Jedes(3))
        s += ',' + Ziffern(z, z.Bis(4) + 1);
    if (z.Jedes(10))
        s += 'E' + std::to_string(static_cast<int64_t>(z.Bis(80)) - 40);
    return s;
}

// A float's value as a text of 9 significant digits, with ',' as the separator.
std::string SingleText(float f) {
    char puffer[48];
    std::snprintf(puffer, sizeof puffer, "%.9g", static_cast<double>(f));
    std::string s(puffer);
    for (char& c : s)
        c = c == '.' ? ',' : c;
    return s;
}

// A rate text from -150 to +1E39: everyday rates, any single in the range, and edges.
std::string Zinstext(Zufall& z) {
    static const char* const kKanten[] = {"-100",          "-150",  "0",        "1E39",
                                          "-99,99999",     "1E36",  "10",       "-10",
                                          "3,40282347E38", "1E-30", "-100,0001"};
    switch (z.Bis(8)) {
    case 0:
        return kKanten[z.Bis(11)];
    case 1:
    case 2: {
        // Any single between -150 and 1E39 (in magnitude classes, so that small ones occur).
        for (;;) {
            const float f = SingleFromBits(static_cast<uint32_t>(z.Naechste()));
            if (f > -150.0f && f < 3.4e38f)
                return SingleText(f);
        }
    }
    case 3:
        return Dezimaltext(z, true, 40);
    default: {
        // Everyday rates with up to three decimals.
        const int64_t tausendstel = static_cast<int64_t>(z.Bis(40000)) - 9999;
        const std::string v = tausendstel < 0 ? "-" : "";
        const uint64_t b = static_cast<uint64_t>(tausendstel < 0 ? -tausendstel : tausendstel);
        return v + std::to_string(b / 1000) + ',' + std::to_string(1000 + b % 1000).substr(1);
    }
    }
}

std::string Kapitaltext(Zufall& z) {
    switch (z.Bis(6)) {
    case 0:
        return z.Jedes(2) ? "0" : FreierText(z);
    case 1:
        return Dezimaltext(z, true, 30);
    default:
        return Dezimaltext(z, false, 9);
    }
}

std::string Hex(Extended x) {
    char puffer[32];
    std::snprintf(puffer, sizeof puffer, "%04X:%016" PRIX64, SignExponentOf(x), SignificandOf(x));
    return puffer;
}

std::string HexSingle(float f) {
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%08" PRIX32, BitsOfSingle(f));
    return puffer;
}

Extended AusHex(const std::string& feld) {
    uint16_t se = 0;
    uint64_t m = 0;
    std::sscanf(feld.c_str(), "%4" SCNx16 ":%16" SCNx64, &se, &m);
    return ExtendedFromBits(se, m);
}

bool IstBitfeld(const std::string& feld) {
    return feld.size() == 21 && feld[4] == ':';
}

// The field of a computation: its result, or the class name of its failure.
std::string Feld(const std::function<std::string()>& rechnung) {
    try {
        return rechnung();
    } catch (const Exception& e) {
        return e.ClassName();
    }
}

} // namespace

std::string GespeichertFeld(const std::string& text, float& wert) {
    return Feld([&] {
        wert = StoreSingle(ZahlAusText(text));
        return HexSingle(wert);
    });
}

Eingaben FallErzeugen(uint64_t seed, uint64_t i) {
    Zufall z(seed ^ (i * 0xD1B54A32D192ED03u));
    Eingaben e{};
    e.fall = static_cast<Fall>(i % kFallArten);
    switch (e.fall) {
    case Fall::Parsen:
        e.text = z.Jedes(2) ? FreierText(z) : Kapitaltext(z);
        break;
    case Fall::Formatieren:
        if (z.Jedes(8)) {
            e.signExponent = static_cast<uint16_t>(z.Naechste());
        } else {
            const uint64_t sign = z.Jedes(4) ? 0x8000 : 0;
            e.signExponent = static_cast<uint16_t>(sign | (16383 - 30 + z.Bis(100)));
        }
        e.significand = z.Naechste();
        if (!z.Jedes(50))
            e.significand |= uint64_t{1} << 63;
        break;
    case Fall::Einfach:
    case Fall::Zinseszins:
        e.text = Zinstext(z);
        e.laufzeit = static_cast<int32_t>(z.Jedes(10) ? z.Bis(3) * 250 : z.Bis(501));
        e.anfang = Kapitaltext(z);
        e.ende = Kapitaltext(z);
        break;
    case Fall::Waehrung:
        e.anfang = Kapitaltext(z);
        e.ende = z.Jedes(3) ? "1,95583" : Dezimaltext(z, false, 3);
        break;
    }
    return e;
}

Zinsschritte ZinseszinsSchritte(int32_t n, float z, const std::string* l, const std::string* e2) {
    // The steps of FaktorZinseszins, one by one, so that the logarithm and 2^f - 1 of another
    // backend can be put in; Antwort checks that they give FaktorZinseszins's own result.
    Zinsschritte s{"-", "-", "-"};
    Extended ln = 0, i = 0, f = 0;
    s.ln = Feld([&] {
        const Extended u = x87::Add(x87::Div(LoadSingle(z), LoadSingle(100.0f)), x87::Fld1());
        ln = x87::Ln(u);
        return Hex(ln);
    });
    if (l != nullptr && IstBitfeld(*l))
        ln = AusHex(*l);
    else if (!IstBitfeld(s.ln))
        return s;
    Extended e = 0;
    s.zweiHochFMinusEins = Feld([&] {
        const Extended p = x87::Mul(x87::Mul(ln, x87::Fild(n)), x87::Fldl2e());
        i = x87::Frndint(p);
        f = x87::Sub(p, i);
        e = x87::F2xm1(f);
        return Hex(e);
    });
    if (e2 != nullptr && IstBitfeld(*e2))
        e = AusHex(*e2);
    else if (!IstBitfeld(s.zweiHochFMinusEins))
        return s;
    s.faktor = Feld([&] { return Hex(x87::Fscale(x87::Add(e, x87::Fld1()), i)); });
    return s;
}

std::vector<std::string> KapitalFelder(const std::string& faktor, float a, float e) {
    if (!IstBitfeld(faktor))
        return {"-", "-", "-", "-"};
    const Extended f = AusHex(faktor);
    float ende = 0, anfang = 0;
    const std::string endeFeld = Feld([&] {
        ende = Aufzinsen(f, a);
        return HexSingle(ende);
    });
    const std::string anfangFeld = Feld([&] {
        anfang = Abzinsen(f, e);
        return HexSingle(anfang);
    });
    return {endeFeld, endeFeld.size() == 8 ? Feld([&] { return BetragText(ende); }) : "-",
            anfangFeld, anfangFeld.size() == 8 ? Feld([&] { return BetragText(anfang); }) : "-"};
}

std::string Antwort(const Eingaben& e) {
    std::string zeile;
    const auto anhaengen = [&zeile](const std::string& feld) {
        if (!zeile.empty())
            zeile += ' ';
        zeile += feld;
    };
    switch (e.fall) {
    case Fall::Parsen: {
        anhaengen("P");
        anhaengen(Feld([&] { return Hex(ZahlAusText(e.text)); }));
        float wert = 0;
        const std::string gespeichert = GespeichertFeld(e.text, wert);
        anhaengen(gespeichert);
        anhaengen(gespeichert.size() == 8 ? Feld([&] { return BetragText(wert); }) : "-");
        break;
    }
    case Fall::Formatieren: {
        const Extended x = ExtendedFromBits(e.signExponent, e.significand);
        anhaengen("F");
        anhaengen(ZahlAlsText(x));
        anhaengen(Feld([&] { return Hex(AufCentRunden(x)); }));
        anhaengen(Feld([&] { return BetragText(x); }));
        break;
    }
    case Fall::Einfach:
    case Fall::Zinseszins: {
        const bool zinseszins = e.fall == Fall::Zinseszins;
        anhaengen(zinseszins ? "Z" : "S");
        float z = 0, a = 0, ende = 0;
        const std::string zFeld = GespeichertFeld(e.text, z);
        anhaengen(zFeld);
        anhaengen(GespeichertFeld(e.anfang, a));
        anhaengen(GespeichertFeld(e.ende, ende));
        if (zFeld.size() != 8)
            break;
        std::string faktor;
        if (zinseszins) {
            const Zinsschritte s = ZinseszinsSchritte(e.laufzeit, z);
            faktor = Feld([&] { return Hex(FaktorZinseszins(e.laufzeit, z)); });
            // The steps one by one must give FaktorZinseszins's result or its first fault.
            const std::string& schritte = !IstBitfeld(s.ln)                   ? s.ln
                                          : !IstBitfeld(s.zweiHochFMinusEins) ? s.zweiHochFMinusEins
                                                                              : s.faktor;
            if (faktor != schritte)
                return "STEPS-DIFFER " + faktor + " " + schritte; // never a match
            anhaengen(s.ln);
            anhaengen(s.zweiHochFMinusEins);
        } else {
            faktor = Feld([&] { return Hex(FaktorEinfach(e.laufzeit, z)); });
        }
        anhaengen(faktor);
        for (const std::string& feld : KapitalFelder(faktor, a, ende))
            anhaengen(feld);
        break;
    }
    case Fall::Waehrung: {
        anhaengen("W");
        float x = 0, r = 0;
        const std::string xFeld = GespeichertFeld(e.anfang, x);
        const std::string rFeld = GespeichertFeld(e.ende, r);
        anhaengen(xFeld);
        anhaengen(rFeld);
        if (xFeld.size() == 8 && rFeld.size() == 8) {
            anhaengen(Feld([&] { return BetragText(x87::Div(x, r)); }));
            anhaengen(Feld([&] { return BetragText(x87::Mul(r, x)); }));
        }
        break;
    }
    }
    return zeile;
}

std::vector<std::string> Felder(const std::string& zeile) {
    std::vector<std::string> felder;
    size_t anfang = 0;
    while (anfang <= zeile.size()) {
        const size_t ende = zeile.find(' ', anfang);
        felder.push_back(zeile.substr(anfang, ende == std::string::npos ? ende : ende - anfang));
        if (ende == std::string::npos)
            break;
        anfang = ende + 1;
    }
    return felder;
}

bool Benachbart(const std::string& a, const std::string& b) {
    if (!IstBitfeld(a) || !IstBitfeld(b))
        return false;
    const Extended x = AusHex(a), y = AusHex(b);
    const uint16_t sx = SignExponentOf(x), sy = SignExponentOf(y);
    if ((sx & 0x8000) != (sy & 0x8000) || (sx & 0x7FFF) == 0x7FFF || (sy & 0x7FFF) == 0x7FFF)
        return false;
    // Magnitudes in order: the exponent, then the significand below its leading bit, whose
    // largest value steps over into the next exponent.
    using Stelle = std::pair<unsigned, uint64_t>;
    const auto stelle = [](Extended v) {
        return Stelle(SignExponentOf(v) & 0x7FFFu, SignificandOf(v) & ~(uint64_t{1} << 63));
    };
    const auto naechste = [](Stelle p) {
        constexpr uint64_t kGroesste = ~(uint64_t{1} << 63);
        return p.second == kGroesste ? Stelle(p.first + 1, 0) : Stelle(p.first, p.second + 1);
    };
    const Stelle px = stelle(x), py = stelle(y);
    return naechste(px) == py || naechste(py) == px;
}
