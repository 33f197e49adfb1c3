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
//   the computed field held a text that is no number (see WriteResult).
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
#include "calc/checked_steps.h"
#include "calc/interest.h"
#include "fuzz_support.h"

namespace {

using fuzz::Fail;
using fuzz::Outcome;

// One call into the number code, with the state checked after it (a failure passes on).
template <typename F> auto Call(const char* where, F&& f) -> decltype(f()) {
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            fuzz::CheckFpu(where, false);
        } else {
            auto value = f();
            fuzz::CheckFpu(where, false);
            return value;
        }
    } catch (const Exception&) {
        fuzz::CheckFpu(where, true);
        throw;
    }
}

class Form {
public:
    std::string startCapital = "0,00", endCapital = "0,00", rate = "0,00";
    std::string exchangeRate = "0,50"; // the rate dialog's field
    int32_t term = 0;
    bool endCapitalComputed = true; // EdEndkapital disabled, EdAnfangskapital enabled
    bool compound = false;
    int currency = 0;
    // Whether the computed field holds what the recalculation makes of the inputs: false at the
    // start (nothing is computed before the first change), after a change of direction or
    // separator and after a failure; true again when a recalculation ends without one.
    bool settled = false;

    // The trap of every dispatch.
    template <typename H> void Dispatch(H&& handler) {
        unvalidated_ = false;
        const fuzz::Result e = fuzz::Run("a handler", true, handler);
        if (e.outcome == Outcome::ConvertError && !unvalidated_)
            Fail("a conversion error from a validated read reached the trap: " + e.message);
        if (e.outcome != Outcome::Ok) {
            settled = false;
            ++failures_;
            if (resultEchoes_ > 0)
                Fail(std::string("the recalculation after a computed result met ") +
                     fuzz::Name(e.outcome));
        }
    }

    void Recalculate() {
        if (++depth_ > 2 + replacementChain_)
            Fail("the recalculation nests deeper than one level");
        const bool echo = resultEchoes_ > 0;
        const int writes = writes_;
        const int failures = failures_;
        struct DepthGuard {
            int& t;
            ~DepthGuard() { --t; }
        } depth{depth_};
        // The four steps, conditions read afresh.
        if (!endCapitalComputed && !compound) {
            const int messages = messages_;
            const float a = AnfangskapitalEinfach();
            WriteResult(startCapital, Call("BetragText", [&] { return BetragText(LoadSingle(a)); }),
                        messages != messages_);
        }
        if (endCapitalComputed && !compound) {
            const int messages = messages_;
            const float e = EndkapitalEinfach();
            WriteResult(endCapital, Call("BetragText", [&] { return BetragText(LoadSingle(e)); }),
                        messages != messages_);
        }
        if (!endCapitalComputed && compound) {
            const float z = Stored(rate);
            const float e = Stored(endCapital);
            const float a =
                Call("Abzinsen", [&] { return Abzinsen(FaktorZinseszins(term, z), e); });
            WriteResult(startCapital,
                        Call("BetragText", [&] { return BetragText(LoadSingle(a)); }));
        }
        if (endCapitalComputed && compound) {
            const float z = Stored(rate);
            const float a = Stored(startCapital);
            const float e =
                Call("Aufzinsen", [&] { return Aufzinsen(FaktorZinseszins(term, z), a); });
            WriteResult(endCapital, Call("BetragText", [&] { return BetragText(LoadSingle(e)); }));
        }
        if (echo && writes_ != writes)
            Fail("the recalculation after a computed result wrote a different text");
        if (failures_ == failures) // a failure in a nested run leaves its field unsettled
            settled = true;
    }

    void ToggleCompound() {
        compound = !compound;
        Dispatch([&] {
            const float z = Stored(rate);
            float a = Stored(startCapital);
            float e = Stored(endCapital);
            if (endCapitalComputed) {
                e = Call("Aufzinsen", [&] {
                    return Aufzinsen(compound ? FaktorZinseszins(term, z) : FaktorEinfach(term, z),
                                     a);
                });
                WriteResult(endCapital,
                            Call("BetragText", [&] { return BetragText(LoadSingle(e)); }));
            }
            if (!endCapitalComputed) {
                a = Call("Abzinsen", [&] {
                    return Abzinsen(compound ? FaktorZinseszins(term, z) : FaktorEinfach(term, z),
                                    e);
                });
                WriteResult(startCapital,
                            Call("BetragText", [&] { return BetragText(LoadSingle(a)); }));
            }
        });
    }

    void SelectCurrency(int item) {
        if (item == currency)
            return;
        currency = item;
        Dispatch([&] {
            const bool euro = item == 1;
            const float x = AnfangskapitalEinfach();
            float r = KursLesen();
            Write(startCapital,
                  Call("BetragText", [&] { return BetragText(Convert(euro, x, r)); }));
            const float y = EndkapitalEinfach();
            r = KursLesen();
            Write(endCapital, Call("BetragText", [&] { return BetragText(Convert(euro, y, r)); }));
        });
    }

    // A write of a field's text; a change runs the recalculation nested, as the OnChange of the
    // capital fields and the rate does.
    void Write(std::string& field, const std::string& text) {
        if (field == text)
            return;
        field = text;
        ++writes_;
        Dispatch([&] { Recalculate(); });
    }

    void SetTerm(int32_t n) {
        if (n == term)
            return;
        term = n;
        Dispatch([&] { Recalculate(); });
    }

    std::string& InputField() { return endCapitalComputed ? startCapital : endCapital; }

    // Whether one more recalculation would leave every field as it is, on a copy.
    bool IsFixedPoint() const {
        Form copy = *this;
        copy.Dispatch([&] { copy.Recalculate(); });
        return copy.settled && copy.startCapital == startCapital && copy.endCapital == endCapital;
    }

private:
    int depth_ = 0;
    int failures_ = 0; // failures caught by the traps
    int replacementChain_ = 0;
    int messages_ = 0; // "Ungültiger Wert!" messages so far
    int resultEchoes_ = 0;
    int writes_ = 0;
    bool unvalidated_ = false;

    // The write of a computed result: the recalculation it sets off must find nothing to do.
    // The "0" of a validated method after its message is no such result when the invalid text was
    // the one it now replaces (the computed field's own): the recalculation then computes the
    // field from valid texts for the first time, may fail, and its write nests one level more.
    void WriteResult(std::string& field, const std::string& text, bool replacement = false) {
        if (ConversionOutcome(text) != Outcome::Ok)
            Fail("the computed text '" + text + "' does not convert");
        int& counter = replacement ? replacementChain_ : resultEchoes_;
        ++counter;
        Write(field, text);
        --counter;
    }

    Outcome ConversionOutcome(const std::string& text) {
        return fuzz::Run("ZahlAusText", true, [&] { (void)ZahlAusText(text); }).outcome;
    }

    bool WertGueltig(const std::string& text) {
        const Outcome a = ConversionOutcome(text);
        if (a != Outcome::Ok && a != Outcome::ConvertError)
            Fail(std::string("validating '") + text + "' met " + fuzz::Name(a));
        if (a != Outcome::Ok)
            ++messages_;
        return a == Outcome::Ok;
    }

    // An unvalidated read of a field as a stored number.
    float Stored(const std::string& text) {
        unvalidated_ = true;
        const Extended value = Call("ZahlAusText", [&] { return ZahlAusText(text); });
        unvalidated_ = false;
        return Call("StoreSingle", [&] { return StoreSingle(value); });
    }

    // A read after validation: nothing but the store may fail.
    float ValidatedStored(const std::string& text) {
        const Extended value = ZahlAusText(text);
        return Call("StoreSingle", [&] { return StoreSingle(value); });
    }

    bool AllThreeValid() {
        return WertGueltig(startCapital) && WertGueltig(endCapital) && WertGueltig(rate);
    }

    float EndkapitalEinfach() {
        if (!AllThreeValid())
            return 0;
        const float A = ValidatedStored(startCapital);
        const float Z = ValidatedStored(rate);
        return Call("Aufzinsen", [&] { return Aufzinsen(FaktorEinfach(term, Z), A); });
    }

    float AnfangskapitalEinfach() {
        if (!AllThreeValid())
            return 0;
        const float E = ValidatedStored(endCapital);
        const float Z = ValidatedStored(rate);
        return Call("Abzinsen", [&] { return Abzinsen(FaktorEinfach(term, Z), E); });
    }

    float KursLesen() {
        if (!WertGueltig(exchangeRate))
            return 0;
        return ValidatedStored(exchangeRate);
    }

    static Extended Convert(bool euro, float magnitude, float r) {
        return euro ? checked::Mul(LoadSingle(r), LoadSingle(magnitude))
                    : checked::Div(LoadSingle(magnitude), LoadSingle(r));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FpuInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Dezimaltrennzeichen = ',';
    Form form;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t begin = 0;
    for (int events = 0; begin < input.size() && events < 64; ++events) {
        size_t end = input.find('\n', begin);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(begin, end - begin);
        begin = end + 1;
        if (line.empty())
            continue;
        const std::string value = line.substr(1);
        switch (line[0]) {
        case 'A':
            form.Write(form.InputField(), value);
            break;
        case 'Z':
            form.Write(form.rate, value);
            break;
        case 'N': {
            int32_t n = 0;
            for (size_t i = 0; i < value.size() && i < 3 && value[i] >= '0' && value[i] <= '9'; ++i)
                n = n * 10 + (value[i] - '0');
            form.SetTerm(n > 500 ? 500 : n);
            break;
        }
        case 'K':
            form.ToggleCompound();
            break;
        case 'R':
            form.endCapitalComputed = !form.endCapitalComputed;
            form.settled = false;
            break;
        case 'W':
            form.SelectCurrency(value == "1" ? 1 : 0);
            break;
        case 'D':
            form.exchangeRate = value;
            break;
        case 'S':
            Dezimaltrennzeichen = value == "." ? '.' : ',';
            form.settled = false;
            break;
        default:
            break;
        }
        if (form.settled && !form.IsFixedPoint())
            Fail("after the event '" + line + "' one more recalculation changes a field");
    }
    return 0;
}
