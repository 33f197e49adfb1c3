/*
 * Turns edit-field text into extended numbers and rounds amounts to cents for display. ZahlAusText
 * scans under a temporary control word: Scan gathers the digits into one whole number, scales it
 * at the end and collects status flags instead of throwing; only afterwards is a failure raised.
 * AufCentRunden uses the checked steps, which throw at the step that faults. Both directions read
 * the global Dezimaltrennzeichen, so TrennzeichenLesen has to run before text in the user's format
 * is converted.
 */
#include "calc/amount_text.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

#include "calc/checked_steps.h"
#include "calc/decimal_scaling.h"
#include "calc/faults.h"
#include "calc/powers_of_ten.h"

char Dezimaltrennzeichen = '.';

void TrennzeichenLesen() {
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    char separator = '.';
    if (locale != static_cast<locale_t>(nullptr)) {
        const char* radix = nl_langinfo_l(RADIXCHAR, locale);
        // The byte is copied here because radix points into the locale's data, which freelocale
        // releases.
        if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0')
            separator = radix[0];
        freelocale(locale);
    }
    Dezimaltrennzeichen = separator;
}

namespace {

// While the scanner runs: the program's word (faults masked, nearest, 64 bits) whatever the
// caller had; afterwards the caller's word again, with the flags the scanner caused cleared.
class ScannerEnvironment {
public:
    ScannerEnvironment() : saved_(FpuControlWord()) { FpuSetControlWord(kControlWord); }
    ~ScannerEnvironment() { FpuSetControlWord(saved_); }
    ScannerEnvironment(const ScannerEnvironment&) = delete;
    ScannerEnvironment& operator=(const ScannerEnvironment&) = delete;

private:
    uint16_t saved_;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// m := m * 10 + digit, in two rounded steps.
Extended AppendDigit(Extended m, char digit, uint16_t& status) {
    uint16_t s;
    m = x87::raw::Mul(m, PowerOfTen(1), s);
    status |= s;
    m = x87::raw::Add(m, x87::raw::Fild(int32_t{digit - '0'}, s), s);
    status |= s;
    return m;
}

// The scanner; false for an invalid text or an overflow.
bool Scan(const char* p, Extended& result) {
    uint16_t status = 0;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    bool consumed = false;
    Extended m = Extended(0);
    for (; IsDigit(*p); ++p, consumed = true)
        m = AppendDigit(m, *p, status);
    int64_t fractionDigits = 0;
    // The test for the terminator keeps the scan inside the text even if Dezimaltrennzeichen were
    // 0.
    if (*p != '\0' && *p == Dezimaltrennzeichen) {
        ++p;
        consumed = true;
        for (; IsDigit(*p); ++p, ++fractionDigits)
            m = AppendDigit(m, *p, status);
    }
    if (!consumed)
        return false;
    int64_t exponent = 0;
    if (*p == 'E' || *p == 'e') {
        ++p;
        bool exponentNegative = false;
        if (*p == '+' || *p == '-') {
            exponentNegative = *p == '-';
            ++p;
        }
        // Stopping at 500 keeps the exponent small; a digit left over makes the text invalid.
        for (; IsDigit(*p) && exponent < 500; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (exponentNegative)
            exponent = -exponent;
    }
    while (*p == ' ')
        ++p;
    if (*p != '\0')
        return false;
    // With ',' as separator, "12,5E2" gives m = 125, one fraction digit and exponent 2, so 125 is
    // scaled by 10^1 to 1250.
    Extended x = ScaleByPowerOfTen(m, exponent - fractionDigits, status);
    if (negative) {
        uint16_t s;
        x = x87::raw::Chs(x, s);
        status |= s;
    }
    // status holds the flags of every step, so an overflow while the digits were accumulated is
    // caught here too, even if a negative exponent followed.
    if (status & (x87::kOverflow | x87::kInvalid))
        return false;
    result = x;
    return true;
}

} // namespace

Extended ZahlAusText(const std::string& text) {
    Extended value = Extended(0);
    bool valid;
    {
        // The inner block ends the scanner's environment, so the caller's control word is back
        // before the error is raised.
        ScannerEnvironment environment;
        valid = Scan(text.c_str(), value);
    }
    if (!valid)
        RaiseConvertError(text);
    return value;
}

Extended AufCentRunden(Extended x) {
    const Extended hundred = PowerOfTen(2);
    // A tie goes to the even cent: 0.125 gives 12.5, then 12 and 0.12, while 0.375 gives 37.5,
    // then 38 and 0.38.
    const int64_t cents = checked::Fistp(checked::Mul(x, hundred));
    return checked::Div(checked::Fild(cents), hundred);
}

std::string BetragText(Extended x) {
    return ZahlAlsText(AufCentRunden(x));
}
