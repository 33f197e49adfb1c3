// libFuzzer target of the amount-text scanner.
//
// Each input is read with ',' and with '.' as the separator. A rejected text must fail with
// EConvertError and nothing else; an accepted one must survive a round trip: its text
// (ZahlAlsText) must read back and write again to the same text. The only exception is a value at
// the bottom of the normal range whose 15-digit text reads back as a subnormal, which by design
// has no digits and prints "0". After every conversion the unit must hold the program's control
// word, no exception flag and an empty register stack.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/amount_text.h"
#include "calc/faults.h"
#include "calc/fpu.h"
#include "fuzz_support.h"

namespace {

void Abbruch(const char* grund, const std::string& text) {
    std::fprintf(stderr, "%s: '%s'\n", grund, text.c_str());
    std::abort();
}

// ZahlAusText clears every flag, whatever the outcome, and leaves the register stack empty.
void FpuPruefen(const std::string& text) {
    fuzz::FpuPruefen("ZahlAusText('" + text + "')", true);
}

bool IstSubnormalOderNull(Extended x) {
    return (SignExponentOf(x) & 0x7FFF) == 0;
}

void Pruefen(const std::string& text, char sep) {
    Dezimaltrennzeichen = sep;
    Extended wert;
    try {
        wert = ZahlAusText(text);
    } catch (const EConvertError&) {
        FpuPruefen(text);
        return;
    }
    FpuPruefen(text);
    const std::string erster = ZahlAlsText(wert);
    if (erster.size() > 23)
        Abbruch("text longer than 23 bytes", erster);
    Extended zurueck;
    try {
        zurueck = ZahlAusText(erster);
    } catch (const EConvertError&) {
        Abbruch("own text does not read back", erster);
    }
    FpuPruefen(erster);
    const std::string zweiter = ZahlAlsText(zurueck);
    if (zweiter != erster && !IstSubnormalOderNull(zurueck))
        Abbruch("text not stable under a round trip",
                text + "' -> '" + erster + "' -> '" + zweiter);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FpuInitialisieren();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Pruefen(text, ',');
    Pruefen(text, '.');
    return 0;
}
