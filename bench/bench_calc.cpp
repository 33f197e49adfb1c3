// Cost of the amount arithmetic in nanoseconds per call, and as a multiple of one strtold call
// measured in the same run (a yardstick that moves with the machine), with the heap allocations
// per call. Built once per backend (bench_calc on the x87 unit, bench_calc_portable on the
// portable arithmetic); bench/run.sh prints the two side by side.
//
// Each operation runs in batches; the median batch time divided by the batch size is reported,
// which keeps a stray interruption from skewing the figure.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "calc/amount_text.h"
#include "calc/checked_steps.h"
#include "calc/interest.h"
#include "x87/fpu.h"

namespace {

constexpr int kStapel = 31;
constexpr int kAufrufeJeStapel = 20000;

volatile long double gSenkeLd;
volatile uint64_t gSenkeExtended;
volatile float gSenkeSingle;
volatile size_t gSenkeLaenge;

// Heap allocations: every malloc of the process is counted.
unsigned long long gAllokationen = 0;

double AllokationenJeAufruf(const std::function<void()>& operation) {
    const unsigned long long vorher = gAllokationen;
    for (int i = 0; i < kAufrufeJeStapel; ++i)
        operation();
    return static_cast<double>(gAllokationen - vorher) / kAufrufeJeStapel;
}

double MedianNanosekunden(const std::function<void()>& operation) {
    std::vector<double> zeiten;
    for (int stapel = 0; stapel < kStapel; ++stapel) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kAufrufeJeStapel; ++i)
            operation();
        const auto ende = std::chrono::steady_clock::now();
        zeiten.push_back(std::chrono::duration<double, std::nano>(ende - start).count() /
                         kAufrufeJeStapel);
    }
    std::nth_element(zeiten.begin(), zeiten.begin() + kStapel / 2, zeiten.end());
    return zeiten[kStapel / 2];
}

} // namespace

extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
    ++gAllokationen;
    return __libc_malloc(size);
}

int main() {
    FpuInitialisieren();
    Dezimaltrennzeichen = ',';

    const std::string betrag = "1628,89";
    const std::string kapital = "1000";
    const std::string zins = "5";
    const char* const cText = "1628.89";
    const float endkapital = 1628.8946533203125f;

    struct Messung {
        const char* name;
        std::function<void()> operation;
    };
    const Messung messungen[] = {
        {"strtold(\"1628.89\")", [&] { gSenkeLd = std::strtold(cText, nullptr); }},
        {"ZahlAusText(\"1628,89\")", [&] { gSenkeExtended = SignificandOf(ZahlAusText(betrag)); }},
        {"BetragText(1628.8946533203125f)", [&] { gSenkeLaenge = BetragText(endkapital).size(); }},
        {"compound end capital from texts",
         [&] {
             const float z = StoreSingle(ZahlAusText(zins));
             const float a = StoreSingle(ZahlAusText(kapital));
             const float e = Aufzinsen(FaktorZinseszins(10, z), a);
             gSenkeSingle = e;
             gSenkeLaenge = BetragText(e).size();
         }},
    };

    std::printf("median of %d batches of %d calls\n", kStapel, kAufrufeJeStapel);
    std::printf("%-34s %10s %12s %10s\n", "operation", "ns/call", "x strtold", "mallocs");
    double strtoldNs = 0;
    for (const Messung& m : messungen) {
        const double ns = MedianNanosekunden(m.operation);
        if (strtoldNs == 0)
            strtoldNs = ns;
        std::printf("%-34s %10.1f %12.2f %10.2f\n", m.name, ns, ns / strtoldNs,
                    AllokationenJeAufruf(m.operation));
    }
    return 0;
}
