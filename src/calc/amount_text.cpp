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
    char trennzeichen = '.';
    if (locale != static_cast<locale_t>(nullptr)) {
        const char* radix = nl_langinfo_l(RADIXCHAR, locale);
        if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0')
            trennzeichen = radix[0];
        freelocale(locale);
    }
    Dezimaltrennzeichen = trennzeichen;
}

namespace {

// While the scanner runs: the program's word (faults masked, nearest, 64 bits) whatever the
// caller had; afterwards the caller's word again, with the flags the scanner caused cleared.
class ScannerUmgebung {
public:
    ScannerUmgebung() : alt_(FpuSteuerwort()) { FpuSteuerwortSetzen(kSteuerwort); }
    ~ScannerUmgebung() { FpuSteuerwortSetzen(alt_); }
    ScannerUmgebung(const ScannerUmgebung&) = delete;
    ScannerUmgebung& operator=(const ScannerUmgebung&) = delete;

private:
    uint16_t alt_;
};

bool IstZiffer(char c) {
    return c >= '0' && c <= '9';
}

// m := m * 10 + digit, in two rounded steps.
Extended ZifferAnhaengen(Extended m, char ziffer, uint16_t& status) {
    uint16_t s;
    m = x87::roh::Mul(m, ZehnerEinzeln(1), s);
    status |= s;
    m = x87::roh::Add(m, x87::roh::Fild(int32_t{ziffer - '0'}, s), s);
    status |= s;
    return m;
}

// The scanner; false for an invalid text or an overflow.
bool Scannen(const char* p, Extended& ergebnis) {
    uint16_t status = 0;
    while (*p == ' ')
        ++p;
    bool negativ = false;
    if (*p == '+' || *p == '-') {
        negativ = *p == '-';
        ++p;
    }
    bool gelesen = false;
    Extended m = Extended(0);
    for (; IstZiffer(*p); ++p, gelesen = true)
        m = ZifferAnhaengen(m, *p, status);
    int64_t nachkommastellen = 0;
    if (*p != '\0' && *p == Dezimaltrennzeichen) {
        ++p;
        gelesen = true;
        for (; IstZiffer(*p); ++p, ++nachkommastellen)
            m = ZifferAnhaengen(m, *p, status);
    }
    if (!gelesen)
        return false;
    int64_t exponent = 0;
    if (*p == 'E' || *p == 'e') {
        ++p;
        bool exponentNegativ = false;
        if (*p == '+' || *p == '-') {
            exponentNegativ = *p == '-';
            ++p;
        }
        // Stopping at 500 keeps the exponent small; a digit left over makes the text invalid.
        for (; IstZiffer(*p) && exponent < 500; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (exponentNegativ)
            exponent = -exponent;
    }
    while (*p == ' ')
        ++p;
    if (*p != '\0')
        return false;
    Extended x = ZehnerSkalieren(m, exponent - nachkommastellen, status);
    if (negativ) {
        uint16_t s;
        x = x87::roh::Chs(x, s);
        status |= s;
    }
    if (status & (x87::kOverflow | x87::kInvalid))
        return false;
    ergebnis = x;
    return true;
}

} // namespace

Extended ZahlAusText(const std::string& text) {
    Extended wert = Extended(0);
    bool gueltig;
    {
        ScannerUmgebung umgebung;
        gueltig = Scannen(text.c_str(), wert);
    }
    if (!gueltig)
        KonvertierungsfehlerAusloesen(text);
    return wert;
}

Extended AufCentRunden(Extended x) {
    const Extended hundert = ZehnerEinzeln(2);
    const int64_t cents = x87::Fistp(x87::Mul(x, hundert));
    return x87::Div(x87::Fild(cents), hundert);
}

std::string BetragText(Extended x) {
    return ZahlAlsText(AufCentRunden(x));
}
