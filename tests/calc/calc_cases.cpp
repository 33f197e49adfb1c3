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

constexpr const char* kHeader = "sparbuch-calc-cases";

int Write(uint64_t count, uint64_t seed, const char* file) {
    std::ofstream out(file, std::ios::binary);
    out << kHeader << ' ' << seed << ' ' << count << '\n';
    for (uint64_t i = 0; i < count; ++i)
        out << Answer(MakeCase(seed, i)) << '\n';
    out.close();
    if (!out) {
        std::cerr << "calc_cases: cannot write " << file << '\n';
        return 2;
    }
    return 0;
}

std::string InputText(const Inputs& e) {
    switch (e.kind) {
    case Case::Parse:
        return "text '" + e.text + "'";
    case Case::Format: {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "value %04X:%016llX", e.signExponent,
                      static_cast<unsigned long long>(e.significand));
        return buffer;
    }
    case Case::Currency:
        return "amount '" + e.start + "' rate '" + e.end + "'";
    default:
        return "rate '" + e.text + "' years " + std::to_string(e.years) + " start '" + e.start +
               "' end '" + e.end + "'";
    }
}

struct Counts {
    uint64_t identical = 0, explained = 0, lastBitOnly = 0, further = 0, otherText = 0,
             different = 0;
};

// The stored value a field stands for: its bits, or 0 where reading the text failed.
float SingleFromField(const std::string& field) {
    if (field.size() != 8)
        return 0.0f;
    return SingleFromBits(static_cast<uint32_t>(std::strtoul(field.c_str(), nullptr, 16)));
}

// A compound case whose lines differ: explained by the last place of ln or 2^f - 1 alone?
bool Explain(const Inputs& e, const std::vector<std::string>& r, const std::vector<std::string>& o,
             std::string& finding) {
    if (r.size() != 11 || o.size() != 11)
        return false;
    for (size_t i = 1; i <= 3; ++i)
        if (r[i] != o[i])
            return false; // the inputs already differ
    const bool lnSame = r[4] == o[4];
    if (!lnSame && !Adjacent(r[4], o[4]))
        return false;
    const float z = SingleFromField(r[1]);
    const CompoundSteps withLn = CompoundFactorSteps(e.years, z, &r[4]);
    const bool e2Same = withLn.twoToFMinusOne == r[5];
    if (!e2Same && !Adjacent(withLn.twoToFMinusOne, r[5]))
        return false;
    if (CompoundFactorSteps(e.years, z, &r[4], &r[5]).factor != r[6])
        return false;
    const std::vector<std::string> capital =
        CapitalFields(r[6], SingleFromField(r[2]), SingleFromField(r[3]));
    for (size_t i = 0; i < 4; ++i)
        if (capital[i] != r[7 + i])
            return false;
    finding = std::string("ln ") + (lnSame ? "same" : "last place") + ", 2^f-1 " +
              (e2Same ? "same" : "last place") + ", factor " + r[6] + " here " + o[6] +
              (Adjacent(r[6], o[6]) ? " (last bit)" : " (further)") + ", texts " + r[8] + "/" +
              r[10] + " here " + o[8] + "/" + o[10];
    return true;
}

int Check(const char* file, uint64_t part, uint64_t parts) {
    std::ifstream in(file, std::ios::binary);
    std::string header;
    uint64_t seed = 0, count = 0;
    if (!(in >> header >> seed >> count) || header != kHeader) {
        std::cerr << "calc_cases: " << file << " is no case file\n";
        return 2;
    }
    std::string line;
    std::getline(in, line);
    const std::string reportFile =
        std::string(file) + ".last-place" + (parts > 1 ? "." + std::to_string(part) : "");
    std::ofstream report(reportFile, std::ios::binary);
    Counts z;
    for (uint64_t i = 0; i < count; ++i) {
        if (!std::getline(in, line)) {
            std::cerr << "calc_cases: " << file << " ends after " << i << " cases\n";
            return 2;
        }
        if (i % parts != part)
            continue;
        const Inputs e = MakeCase(seed, i);
        const std::string here = Answer(e);
        if (here == line) {
            ++z.identical;
            continue;
        }
        const std::vector<std::string> r = Fields(line), o = Fields(here);
        std::string finding;
        if (e.kind == Case::Compound && Explain(e, r, o, finding)) {
            ++z.explained;
            ++(Adjacent(r[6], o[6]) ? z.lastBitOnly : z.further);
            const bool otherText = r[8] != o[8] || r[10] != o[10];
            if (otherText)
                ++z.otherText;
            // All go to the report file; one whose displayed text differs also to the output.
            report << "last place " << i << ": " << InputText(e) << ": " << finding << '\n';
            if (otherText)
                std::cout << "TEXT " << i << ": " << InputText(e) << ": " << finding << '\n';
            continue;
        }
        ++z.different;
        std::cout << "DIFFERENT " << i << ": " << InputText(e) << "\n  unit: " << line
                  << "\n  here: " << here << '\n';
    }
    std::cout << (count - part + parts - 1) / parts << " cases: " << z.identical << " identical, "
              << z.explained
              << " compound cases differing only through the last place of ln or 2^f-1 ("
              << z.lastBitOnly << " with the factor's last bit, " << z.further << " further; "
              << z.otherText << " of them with a different text), " << z.different
              << " different\nthe last-place cases, one per line: " << reportFile << '\n';
    return z.different == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    FpuInitialize();
    Dezimaltrennzeichen = ',';
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 5)
        return Write(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10),
                     argv[4]);
    if (mode == "check" && argc == 3)
        return Check(argv[2], 0, 1);
    if (mode == "check" && argc == 5) {
        const uint64_t part = std::strtoull(argv[3], nullptr, 10);
        const uint64_t parts = std::strtoull(argv[4], nullptr, 10);
        if (parts > 0 && part < parts)
            return Check(argv[2], part, parts);
    }
    std::cerr << "usage: calc_cases write COUNT SEED FILE | calc_cases check FILE [PART PARTS]\n";
    return 2;
}
