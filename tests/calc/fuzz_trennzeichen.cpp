// libFuzzer target of the separator reader, TrennzeichenLesen, under fuzzed locale environments:
// LC_ALL, LC_NUMERIC and LANG each unset, set to one of the known locale names, or to a fuzzed
// text, with the private test locales of LOCPATH in use or not (without LOCPATH the C library
// takes the installed locales).
//
// The test locales are built by scripts/test-extra-fuzz.sh into a directory named by LOCPATH:
// de_DE.UTF-8 and de_DE.ISO-8859-1 (','), ps_AF.UTF-8 (U+066B, two bytes), xx_MITTE.ISO-8859-1
// (the middle dot as the single byte 0xB7) and xx_MITTE.UTF-8 (the same dot as two bytes). The
// target refuses to run without them.
//
// Properties: TrennzeichenLesen raises nothing and leaves the floating-point state clean; the
// separator it sets is the decimal point the C library's setlocale/localeconv give for the same
// environment when that is exactly one byte, and '.' otherwise (also when the locale cannot be
// loaded); afterwards 1.5 is written with that separator and reads back.

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

#include "calc/amount_text.h"
#include "calc/fpu.h"
#include "fuzz_support.h"

namespace {

using fuzz::Abbruch;
using fuzz::Ausfuehren;
using fuzz::Ausgang;

std::string lokalPfad;          // LOCPATH as the run started
std::vector<std::string> namen; // the locale names to choose from

// The separator the rule gives, by the C library's other route to the locale.
char ErwartetesTrennzeichen() {
    const char* punkt = ".";
    if (std::setlocale(LC_NUMERIC, "") != nullptr)
        punkt = std::localeconv()->decimal_point;
    const char erwartet = std::strlen(punkt) == 1 ? punkt[0] : '.';
    std::setlocale(LC_NUMERIC, "C");
    return erwartet;
}

void Setzen(const char* variable, FuzzedDataProvider& fdp) {
    const int wahl = fdp.ConsumeIntegralInRange<int>(0, static_cast<int>(namen.size()) + 1);
    if (wahl == 0)
        unsetenv(variable);
    else if (wahl <= static_cast<int>(namen.size()))
        setenv(variable, namen[static_cast<size_t>(wahl - 1)].c_str(), 1);
    else
        setenv(variable, fdp.ConsumeRandomLengthString(40).c_str(), 1);
}

} // namespace

// glibc's newlocale does not free the search list it builds from LOCPATH (49 bytes a call); only
// that allocation is excused, so a locale the reader forgets to free is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:argz_add_sep\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FpuInitialisieren();
    const char* pfad = std::getenv("LOCPATH");
    if (pfad == nullptr || *pfad == '\0')
        Abbruch("LOCPATH does not name the test locales (scripts/test-extra-fuzz.sh builds them)");
    lokalPfad = pfad;
    namen = {"",
             "C",
             "POSIX",
             "C.UTF-8",
             "C.utf8",
             "de_DE",
             "de_DE.utf8",
             "de_DE.UTF-8",
             "de_DE.ISO-8859-1",
             "en_US.UTF-8",
             "ps_AF.UTF-8",
             "xx_MITTE.ISO-8859-1",
             "xx_MITTE.UTF-8"};
    if (DIR* verzeichnis = opendir(pfad)) {
        while (const dirent* eintrag = readdir(verzeichnis))
            if (eintrag->d_name[0] != '.')
                namen.emplace_back(eintrag->d_name);
        closedir(verzeichnis);
    }
    // The locales must be there, or the multi-byte and non-ASCII cases would go untested.
    unsetenv("LC_ALL");
    unsetenv("LANG");
    const std::pair<const char*, char> proben[] = {
        {"xx_MITTE.ISO-8859-1", '\xB7'}, {"xx_MITTE.UTF-8", '.'}, {"de_DE.UTF-8", ','}};
    for (const auto& [name, trennzeichen] : proben) {
        setenv("LC_NUMERIC", name, 1);
        TrennzeichenLesen();
        if (Dezimaltrennzeichen != trennzeichen)
            Abbruch(std::string("test locale ") + name + " missing or wrong in " + pfad);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    if (fdp.ConsumeBool())
        setenv("LOCPATH", lokalPfad.c_str(), 1);
    else
        unsetenv("LOCPATH");
    Setzen("LC_ALL", fdp);
    Setzen("LC_NUMERIC", fdp);
    Setzen("LANG", fdp);
    Dezimaltrennzeichen = fdp.ConsumeBool() ? ',' : '#'; // whatever was there before
    fuzz::AusgangPruefen(
        "TrennzeichenLesen",
        Ausfuehren("TrennzeichenLesen", false, [] { TrennzeichenLesen(); }).ausgang, Ausgang::Ok);
    const char gelesen = Dezimaltrennzeichen;
    const char erwartet = ErwartetesTrennzeichen();
    if (gelesen != erwartet)
        Abbruch("TrennzeichenLesen set '" + std::string(1, gelesen) + "', the locale gives '" +
                std::string(1, erwartet) + "'");
    std::string text;
    Ausfuehren("ZahlAlsText(1.5)", false, [&] { text = ZahlAlsText(1.5L); });
    if (text != std::string("1") + gelesen + "5")
        Abbruch("1.5 is written as '" + text + "' with the separator '" + gelesen + "'");
    Extended zurueck = 0;
    fuzz::AusgangPruefen(
        "reading '" + text + "'",
        Ausfuehren("ZahlAusText", false, [&] { zurueck = ZahlAusText(text); }).ausgang,
        Ausgang::Ok);
    if (zurueck != 1.5L)
        Abbruch("'" + text + "' reads back as " + fuzz::Hex(zurueck));
    fuzz::FpuZuruecksetzen();
    return 0;
}
