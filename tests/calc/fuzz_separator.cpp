// libFuzzer target of the separator reader, TrennzeichenLesen, under fuzzed locale environments:
// LC_ALL, LC_NUMERIC and LANG each unset, set to one of the known locale names, or to a fuzzed
// text, with the private test locales of LOCPATH in use or not (without LOCPATH the C library
// takes the installed locales).
//
// The test locales are built by scripts/test-extra-fuzz.sh into a directory named by LOCPATH:
// de_DE.UTF-8 and de_DE.ISO-8859-1 (','), ps_AF.UTF-8 (U+066B, two bytes), xx_MIDDOT.ISO-8859-1
// (the middle dot as the single byte 0xB7) and xx_MIDDOT.UTF-8 (the same dot as two bytes). The
// target refuses to run without them.
//
// Properties: TrennzeichenLesen raises nothing and leaves the floating-point state clean; the
// separator it sets is the decimal point the C library's setlocale/localeconv give for the same
// environment when that is exactly one byte, and '.' otherwise (also when the locale cannot be
// loaded); afterwards 1.5 is written with that separator and reads back.

#include <algorithm>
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
#include "calc/checked_steps.h"
#include "fuzz_support.h"

namespace {

using fuzz::Fail;
using fuzz::Outcome;
using fuzz::Run;

std::string localePath;         // LOCPATH as the run started
std::vector<std::string> names; // the locale names to choose from

// The separator the rule gives, by the C library's other route to the locale.
char ExpectedSeparator() {
    const char* point = ".";
    if (std::setlocale(LC_NUMERIC, "") != nullptr)
        point = std::localeconv()->decimal_point;
    const char expected = std::strlen(point) == 1 ? point[0] : '.';
    std::setlocale(LC_NUMERIC, "C");
    return expected;
}

void SetVariable(const char* variable, FuzzedDataProvider& fdp) {
    const int choice = fdp.ConsumeIntegralInRange<int>(0, static_cast<int>(names.size()) + 1);
    if (choice == 0)
        unsetenv(variable);
    else if (choice <= static_cast<int>(names.size()))
        setenv(variable, names[static_cast<size_t>(choice - 1)].c_str(), 1);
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
    FpuInitialize();
    const char* path = std::getenv("LOCPATH");
    if (path == nullptr || *path == '\0')
        Fail("LOCPATH does not name the test locales (scripts/test-extra-fuzz.sh builds them)");
    localePath = path;
    names = {"",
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
             "xx_MIDDOT.ISO-8859-1",
             "xx_MIDDOT.UTF-8"};
    // The private locales in name order: readdir's order depends on the file system, and an
    // input must choose the same locale on every machine.
    std::vector<std::string> built;
    if (DIR* dir = opendir(path)) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                built.emplace_back(entry->d_name);
        closedir(dir);
    }
    std::sort(built.begin(), built.end());
    names.insert(names.end(), built.begin(), built.end());
    // The locales must be there, or the multi-byte and non-ASCII cases would go untested.
    unsetenv("LC_ALL");
    unsetenv("LANG");
    const std::pair<const char*, char> probes[] = {
        {"xx_MIDDOT.ISO-8859-1", '\xB7'}, {"xx_MIDDOT.UTF-8", '.'}, {"de_DE.UTF-8", ','}};
    for (const auto& [name, separator] : probes) {
        setenv("LC_NUMERIC", name, 1);
        TrennzeichenLesen();
        if (Dezimaltrennzeichen != separator)
            Fail(std::string("test locale ") + name + " missing or wrong in " + path);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    if (fdp.ConsumeBool())
        setenv("LOCPATH", localePath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    SetVariable("LC_ALL", fdp);
    SetVariable("LC_NUMERIC", fdp);
    SetVariable("LANG", fdp);
    Dezimaltrennzeichen = fdp.ConsumeBool() ? ',' : '#'; // whatever was there before
    fuzz::ExpectOutcome("TrennzeichenLesen",
                        Run("TrennzeichenLesen", false, [] { TrennzeichenLesen(); }).outcome,
                        Outcome::Ok);
    const char separator = Dezimaltrennzeichen;
    const char expected = ExpectedSeparator();
    if (separator != expected)
        Fail("TrennzeichenLesen set '" + std::string(1, separator) + "', the locale gives '" +
             std::string(1, expected) + "'");
    std::string text;
    Run("ZahlAlsText(1.5)", false, [&] { text = ZahlAlsText(1.5L); });
    if (text != std::string("1") + separator + "5")
        Fail("1.5 is written as '" + text + "' with the separator '" + separator + "'");
    Extended back = 0;
    fuzz::ExpectOutcome("reading '" + text + "'",
                        Run("ZahlAusText", false, [&] { back = ZahlAusText(text); }).outcome,
                        Outcome::Ok);
    if (back != 1.5L)
        Fail("'" + text + "' reads back as " + fuzz::Hex(back));
    fuzz::ResetFpu();
    return 0;
}
