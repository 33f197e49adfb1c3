// libFuzzer target of the savings form's arithmetic, without the form: the recalculation, the
// compound-interest switch and the currency switch, rebuilt from the calls they make into the
// number code. The fields are plain texts; a write that changes a text runs the recalculation
// nested, and every handler runs inside a trap, as in the program. The order of reads, the
// validations and the single stores follow the handlers:
//   - simple interest: validate start capital, end capital, rate; read the input capital, then the
//     rate, then the term; Aufzinsen/Abzinsen(FaktorEinfach(n, Z), ...); 0 after a message;
//   - compound interest: read the rate, then the input capital, unvalidated; then the term;
//   - the compound-interest switch: read rate, start and end capital, then compute the computed
//     field with the kind of interest the box now selects;
//   - the currency switch: x = start capital by simple interest, the rate of the dialog
//     (validated, 0 after a message), start capital := amount of x / r (DM) or r * x (Euro),
//     unstored; y = end capital by simple interest from the fields as they now are, the rate read
//     again, end capital := amount of y / r or r * y.
//
// An input is a list of events, one per line: "A<text>" types into the input capital field,
// "Z<text>" into the rate, "N<digits>" sets the term (0-500), "K" toggles compound interest,
// "R" switches the direction, "W0"/"W1" selects DM or Euro, "D<text>" sets the rate dialog's
// text, "S." or "S," sets the decimal separator.
//
// Properties:
// - Only the four failure classes reach a trap, and the conversion error only from an unvalidated
//   read (compound interest, the switch); validated reads meet nothing but the conversion error.
// - The floating-point state is clean after every call into the number code.
// - Every computed text converts, so the recalculation nests at most one level deep, or two when
//   the computed field held a text that is no number (see ErgebnisSchreiben).
// - A recalculation set off by the write of a computed result (by the recalculation itself or by
//   the compound-interest switch) recomputes the same text from the same inputs: it writes
//   nothing and meets no fault.
// - Once a recalculation has ended without a failure, and until the direction or the separator
//   changes (which recomputes nothing) or a failure ends a handler, the fields are a fixed point
//   of the recalculation.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "calc/amount_text.h"
#include "calc/fpu.h"
#include "calc/interest.h"
#include "fuzz_support.h"

namespace {

using fuzz::Abbruch;
using fuzz::Ausgang;

// One call into the number code, with the state checked after it (a failure passes on).
template <typename F> auto Ruf(const char* wo, F&& f) -> decltype(f()) {
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            fuzz::FpuPruefen(wo, false);
        } else {
            auto wert = f();
            fuzz::FpuPruefen(wo, false);
            return wert;
        }
    } catch (const Exception&) {
        fuzz::FpuPruefen(wo, true);
        throw;
    }
}

class Formular {
public:
    std::string anfangskapital = "0,00", endkapital = "0,00", zinssatz = "0,00";
    std::string kurs = "0,50"; // the rate dialog's field
    int32_t laufzeit = 0;
    bool endkapitalBerechnet = true; // EdEndkapital disabled, EdAnfangskapital enabled
    bool zinseszins = false;
    int waehrung = 0;
    // Whether the computed field holds what the recalculation makes of the inputs: false at the
    // start (nothing is computed before the first change), after a change of direction or
    // separator and after a failure; true again when a recalculation ends without one.
    bool eingeschwungen = false;

    // The trap of every dispatch.
    template <typename H> void Dispatch(H&& handler) {
        ungeprueft_ = false;
        const fuzz::Ergebnis e = fuzz::Ausfuehren("a handler", true, handler);
        if (e.ausgang == Ausgang::ConvertError && !ungeprueft_)
            Abbruch("a conversion error from a validated read reached the trap: " + e.meldung);
        if (e.ausgang != Ausgang::Ok) {
            eingeschwungen = false;
            ++fehler_;
            if (ergebnisNachlauf_ > 0)
                Abbruch(std::string("the recalculation after a computed result met ") +
                        fuzz::Name(e.ausgang));
        }
    }

    void Neuberechnung() {
        if (++tiefe_ > 2 + ersatzKette_)
            Abbruch("the recalculation nests deeper than one level");
        const bool nachlauf = ergebnisNachlauf_ > 0;
        const int schreibvorgaenge = schreibvorgaenge_;
        const int fehler = fehler_;
        struct Tiefe {
            int& t;
            ~Tiefe() { --t; }
        } tiefe{tiefe_};
        // The four steps, conditions read afresh.
        if (!endkapitalBerechnet && !zinseszins) {
            const int meldungen = meldungen_;
            const float a = AnfangskapitalEinfach();
            ErgebnisSchreiben(anfangskapital,
                              Ruf("BetragText", [&] { return BetragText(LoadSingle(a)); }),
                              meldungen != meldungen_);
        }
        if (endkapitalBerechnet && !zinseszins) {
            const int meldungen = meldungen_;
            const float e = EndkapitalEinfach();
            ErgebnisSchreiben(endkapital,
                              Ruf("BetragText", [&] { return BetragText(LoadSingle(e)); }),
                              meldungen != meldungen_);
        }
        if (!endkapitalBerechnet && zinseszins) {
            const float z = Gespeichert(zinssatz);
            const float e = Gespeichert(endkapital);
            const float a =
                Ruf("Abzinsen", [&] { return Abzinsen(FaktorZinseszins(laufzeit, z), e); });
            ErgebnisSchreiben(anfangskapital,
                              Ruf("BetragText", [&] { return BetragText(LoadSingle(a)); }));
        }
        if (endkapitalBerechnet && zinseszins) {
            const float z = Gespeichert(zinssatz);
            const float a = Gespeichert(anfangskapital);
            const float e =
                Ruf("Aufzinsen", [&] { return Aufzinsen(FaktorZinseszins(laufzeit, z), a); });
            ErgebnisSchreiben(endkapital,
                              Ruf("BetragText", [&] { return BetragText(LoadSingle(e)); }));
        }
        if (nachlauf && schreibvorgaenge_ != schreibvorgaenge)
            Abbruch("the recalculation after a computed result wrote a different text");
        if (fehler_ == fehler) // a failure in a nested run leaves its field unsettled
            eingeschwungen = true;
    }

    void ZinseszinsUmschalten() {
        zinseszins = !zinseszins;
        Dispatch([&] {
            const float z = Gespeichert(zinssatz);
            float a = Gespeichert(anfangskapital);
            float e = Gespeichert(endkapital);
            if (endkapitalBerechnet) {
                e = Ruf("Aufzinsen", [&] {
                    return Aufzinsen(
                        zinseszins ? FaktorZinseszins(laufzeit, z) : FaktorEinfach(laufzeit, z), a);
                });
                ErgebnisSchreiben(endkapital,
                                  Ruf("BetragText", [&] { return BetragText(LoadSingle(e)); }));
            }
            if (!endkapitalBerechnet) {
                a = Ruf("Abzinsen", [&] {
                    return Abzinsen(
                        zinseszins ? FaktorZinseszins(laufzeit, z) : FaktorEinfach(laufzeit, z), e);
                });
                ErgebnisSchreiben(anfangskapital,
                                  Ruf("BetragText", [&] { return BetragText(LoadSingle(a)); }));
            }
        });
    }

    void WaehrungWaehlen(int item) {
        if (item == waehrung)
            return;
        waehrung = item;
        Dispatch([&] {
            const bool euro = item == 1;
            const float x = AnfangskapitalEinfach();
            float r = KursLesen();
            Schreiben(anfangskapital,
                      Ruf("BetragText", [&] { return BetragText(Umrechnen(euro, x, r)); }));
            const float y = EndkapitalEinfach();
            r = KursLesen();
            Schreiben(endkapital,
                      Ruf("BetragText", [&] { return BetragText(Umrechnen(euro, y, r)); }));
        });
    }

    // A write of a field's text; a change runs the recalculation nested, as the OnChange of the
    // capital fields and the rate does.
    void Schreiben(std::string& feld, const std::string& text) {
        if (feld == text)
            return;
        feld = text;
        ++schreibvorgaenge_;
        Dispatch([&] { Neuberechnung(); });
    }

    void LaufzeitSetzen(int32_t n) {
        if (n == laufzeit)
            return;
        laufzeit = n;
        Dispatch([&] { Neuberechnung(); });
    }

    std::string& Eingabefeld() { return endkapitalBerechnet ? anfangskapital : endkapital; }

    // Whether one more recalculation would leave every field as it is, on a copy.
    bool Fixpunkt() const {
        Formular kopie = *this;
        kopie.Dispatch([&] { kopie.Neuberechnung(); });
        return kopie.eingeschwungen && kopie.anfangskapital == anfangskapital &&
               kopie.endkapital == endkapital;
    }

private:
    int tiefe_ = 0;
    int fehler_ = 0; // failures caught by the traps
    int ersatzKette_ = 0;
    int meldungen_ = 0; // "Ungültiger Wert!" messages so far
    int ergebnisNachlauf_ = 0;
    int schreibvorgaenge_ = 0;
    bool ungeprueft_ = false;

    // The write of a computed result: the recalculation it sets off must find nothing to do.
    // The "0" of a validated method after its message is no such result when the invalid text was
    // the one it now replaces (the computed field's own): the recalculation then computes the
    // field from valid texts for the first time, may fail, and its write nests one level more.
    void ErgebnisSchreiben(std::string& feld, const std::string& text, bool ersatz = false) {
        if (ZahlAusTextOderNichts(text) != Ausgang::Ok)
            Abbruch("the computed text '" + text + "' does not convert");
        int& zaehler = ersatz ? ersatzKette_ : ergebnisNachlauf_;
        ++zaehler;
        Schreiben(feld, text);
        --zaehler;
    }

    Ausgang ZahlAusTextOderNichts(const std::string& text) {
        return fuzz::Ausfuehren("ZahlAusText", true, [&] { (void)ZahlAusText(text); }).ausgang;
    }

    bool WertGueltig(const std::string& text) {
        const Ausgang a = ZahlAusTextOderNichts(text);
        if (a != Ausgang::Ok && a != Ausgang::ConvertError)
            Abbruch(std::string("validating '") + text + "' met " + fuzz::Name(a));
        if (a != Ausgang::Ok)
            ++meldungen_;
        return a == Ausgang::Ok;
    }

    // An unvalidated read of a field as a stored number.
    float Gespeichert(const std::string& text) {
        ungeprueft_ = true;
        const Extended wert = Ruf("ZahlAusText", [&] { return ZahlAusText(text); });
        ungeprueft_ = false;
        return Ruf("StoreSingle", [&] { return StoreSingle(wert); });
    }

    // A read after validation: nothing but the store may fail.
    float GeprueftGespeichert(const std::string& text) {
        const Extended wert = ZahlAusText(text);
        return Ruf("StoreSingle", [&] { return StoreSingle(wert); });
    }

    bool DreiGueltig() {
        return WertGueltig(anfangskapital) && WertGueltig(endkapital) && WertGueltig(zinssatz);
    }

    float EndkapitalEinfach() {
        if (!DreiGueltig())
            return 0;
        const float A = GeprueftGespeichert(anfangskapital);
        const float Z = GeprueftGespeichert(zinssatz);
        return Ruf("Aufzinsen", [&] { return Aufzinsen(FaktorEinfach(laufzeit, Z), A); });
    }

    float AnfangskapitalEinfach() {
        if (!DreiGueltig())
            return 0;
        const float E = GeprueftGespeichert(endkapital);
        const float Z = GeprueftGespeichert(zinssatz);
        return Ruf("Abzinsen", [&] { return Abzinsen(FaktorEinfach(laufzeit, Z), E); });
    }

    float KursLesen() {
        if (!WertGueltig(kurs))
            return 0;
        return GeprueftGespeichert(kurs);
    }

    static Extended Umrechnen(bool euro, float betrag, float r) {
        return euro ? x87::Mul(LoadSingle(r), LoadSingle(betrag))
                    : x87::Div(LoadSingle(betrag), LoadSingle(r));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FpuInitialisieren();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Dezimaltrennzeichen = ',';
    Formular form;
    const std::string eingabe(reinterpret_cast<const char*>(data), size);
    size_t anfang = 0;
    for (int ereignisse = 0; anfang < eingabe.size() && ereignisse < 64; ++ereignisse) {
        size_t ende = eingabe.find('\n', anfang);
        if (ende == std::string::npos)
            ende = eingabe.size();
        const std::string zeile = eingabe.substr(anfang, ende - anfang);
        anfang = ende + 1;
        if (zeile.empty())
            continue;
        const std::string wert = zeile.substr(1);
        switch (zeile[0]) {
        case 'A':
            form.Schreiben(form.Eingabefeld(), wert);
            break;
        case 'Z':
            form.Schreiben(form.zinssatz, wert);
            break;
        case 'N': {
            int32_t n = 0;
            for (size_t i = 0; i < wert.size() && i < 3 && wert[i] >= '0' && wert[i] <= '9'; ++i)
                n = n * 10 + (wert[i] - '0');
            form.LaufzeitSetzen(n > 500 ? 500 : n);
            break;
        }
        case 'K':
            form.ZinseszinsUmschalten();
            break;
        case 'R':
            form.endkapitalBerechnet = !form.endkapitalBerechnet;
            form.eingeschwungen = false;
            break;
        case 'W':
            form.WaehrungWaehlen(wert == "1" ? 1 : 0);
            break;
        case 'D':
            form.kurs = wert;
            break;
        case 'S':
            Dezimaltrennzeichen = wert == "." ? '.' : ',';
            form.eingeschwungen = false;
            break;
        default:
            break;
        }
        if (form.eingeschwungen && !form.Fixpunkt())
            Abbruch("after the event '" + zeile + "' one more recalculation changes a field");
    }
    return 0;
}
