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
#include "calc/checked_steps.h"
#include "calc/faults.h"
#include "fuzz_support.h"

namespace {

void Fail(const char* reason, const std::string& text) {
    std::fprintf(stderr, "%s: '%s'\n", reason, text.c_str());
    std::abort();
}

// ZahlAusText clears every flag, whatever the outcome, and leaves the register stack empty.
void CheckFpu(const std::string& text) {
    fuzz::CheckFpu("ZahlAusText('" + text + "')", true);
}

bool IsSubnormalOrZero(Extended x) {
    return (SignExponentOf(x) & 0x7FFF) == 0;
}

void Check(const std::string& text, char sep) {
    Dezimaltrennzeichen = sep;
    Extended value;
    try {
        value = ZahlAusText(text);
    } catch (const EConvertError&) {
        CheckFpu(text);
        return;
    }
    CheckFpu(text);
    const std::string first = ZahlAlsText(value);
    if (first.size() > 23)
        Fail("text longer than 23 bytes", first);
    Extended back;
    try {
        back = ZahlAusText(first);
    } catch (const EConvertError&) {
        Fail("own text does not read back", first);
    }
    CheckFpu(first);
    const std::string second = ZahlAlsText(back);
    if (second != first && !IsSubnormalOrZero(back))
        Fail("text not stable under a round trip", text + "' -> '" + first + "' -> '" + second);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FpuInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check(text, ',');
    Check(text, '.');
    return 0;
}
