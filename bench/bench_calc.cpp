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

constexpr int kBatches = 31;
constexpr int kCallsPerBatch = 20000;

volatile long double gSinkLd;
volatile uint64_t gSinkExtended;
volatile float gSinkSingle;
volatile size_t gSinkLength;

// Heap allocations: every malloc of the process is counted.
unsigned long long gAllocations = 0;

double AllocationsPerCall(const std::function<void()>& operation) {
    const unsigned long long before = gAllocations;
    for (int i = 0; i < kCallsPerBatch; ++i)
        operation();
    return static_cast<double>(gAllocations - before) / kCallsPerBatch;
}

double MedianNanoseconds(const std::function<void()>& operation) {
    std::vector<double> times;
    for (int batch = 0; batch < kBatches; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCallsPerBatch; ++i)
            operation();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::nano>(end - start).count() /
                        kCallsPerBatch);
    }
    std::nth_element(times.begin(), times.begin() + kBatches / 2, times.end());
    return times[kBatches / 2];
}

} // namespace

extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
    ++gAllocations;
    return __libc_malloc(size);
}

int main() {
    FpuInitialize();
    Dezimaltrennzeichen = ',';

    const std::string amount = "1628,89";
    const std::string capital = "1000";
    const std::string rate = "5";
    const char* const cText = "1628.89";
    const float endCapital = 1628.8946533203125f;

    struct Measurement {
        const char* name;
        std::function<void()> operation;
    };
    const Measurement measurements[] = {
        {"strtold(\"1628.89\")", [&] { gSinkLd = std::strtold(cText, nullptr); }},
        {"ZahlAusText(\"1628,89\")", [&] { gSinkExtended = SignificandOf(ZahlAusText(amount)); }},
        {"BetragText(1628.8946533203125f)", [&] { gSinkLength = BetragText(endCapital).size(); }},
        {"compound end capital from texts",
         [&] {
             const float z = StoreSingle(ZahlAusText(rate));
             const float a = StoreSingle(ZahlAusText(capital));
             const float e = Aufzinsen(FaktorZinseszins(10, z), a);
             gSinkSingle = e;
             gSinkLength = BetragText(e).size();
         }},
    };

    std::printf("median of %d batches of %d calls\n", kBatches, kCallsPerBatch);
    std::printf("%-34s %10s %12s %10s\n", "operation", "ns/call", "x strtold", "mallocs");
    double strtoldNs = 0;
    for (const Measurement& m : measurements) {
        const double ns = MedianNanoseconds(m.operation);
        if (strtoldNs == 0)
            strtoldNs = ns;
        std::printf("%-34s %10.1f %12.2f %10.2f\n", m.name, ns, ns / strtoldNs,
                    AllocationsPerCall(m.operation));
    }
    return 0;
}
