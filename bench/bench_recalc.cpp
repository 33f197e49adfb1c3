// Cost of one keystroke's recalculation: a write of the start capital text with both forms built
// as the program builds them. Each write replaces the text, runs EdAnfangskapitalChange, which
// computes the end capital and writes it, and that write runs the handler a second time, nested,
// whose own write finds the text unchanged. The writes alternate between two valid texts, so every
// one of them changes both fields.
//
// Two figures per interest mode: nanoseconds per write (the median of timed batches), and, when
// the program runs under callgrind, the instructions of the timed writes alone: instrumentation is
// switched on around them and the counters are dumped once per mode ("simple", "compound"), so
// the set-up and the warm-up writes are not counted. bench/recalc_callgrind.sh divides and splits
// those counts. No painting takes place: nothing returns to the event loop between writes, and
// Qt merges the repaint requests of a window into one that is never served.
//
// Usage: bench_recalc [WRITES_PER_BATCH [BATCHES]]   (defaults 2000 and 31)
// The offscreen platform is used unless QT_QPA_PLATFORM says otherwise.

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Without valgrind's header the run is timed only.
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name)
#define RUNNING_ON_VALGRIND 0
#endif

#include <QApplication>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "app/title.h"
#include "calc/amount_text.h"
#include "controls/dispatch.h"
#include "forms/spar/sparbuch.h"
#include "forms/wechsel/wechselkurs.h"
#include "x87/fpu.h"

namespace {

struct Mode {
    const char* name;
    bool compound;
    // The start capital texts written in turn and the end capital each must give (rate 5 %,
    // 10 years): 1000 * 1.5 and 2000 * 1.5, or 1000 * 1.05^10 = 1628.894627 and twice that.
    QString first;
    QString firstResult;
    QString second;
    QString secondResult;
};

// A failure or an invalid-value message would mean the benchmark measures something else: stop
// instead of opening a box that nobody answers.
void StopOnFailure(QObject*) {
    const char* what = "unknown failure";
    try {
        throw;
    } catch (const std::exception& failure) {
        what = failure.what();
    } catch (...) {
    }
    std::fprintf(stderr, "bench_recalc: a handler failed: %s\n", what);
    std::exit(1);
}

void Expect(const TEdit* field, const QString& expected, const char* mode) {
    // valgrind runs the x87 unit's 80-bit arithmetic in 64 bits: under it the figures are only
    // counted, never checked.
    if (RUNNING_ON_VALGRIND || field->Text() == expected)
        return;
    std::fprintf(stderr, "bench_recalc (%s): end capital shows '%s', expected '%s'\n", mode,
                 qPrintable(field->Text()), qPrintable(expected));
    std::exit(1);
}

// One batch of writes; the caller makes sure count is even, so the field ends on `second`.
void Writes(TSparbuch& form, const Mode& mode, int count) {
    for (int i = 0; i < count; i += 2) {
        form.EdAnfangskapital->SetText(mode.first);
        form.EdAnfangskapital->SetText(mode.second);
    }
}

double MedianNanosecondsPerWrite(TSparbuch& form, const Mode& mode, int writes, int batches) {
    std::vector<double> perWrite;
    CALLGRIND_START_INSTRUMENTATION;
    for (int batch = 0; batch < batches; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        Writes(form, mode, writes);
        const auto end = std::chrono::steady_clock::now();
        perWrite.push_back(std::chrono::duration<double, std::nano>(end - start).count() / writes);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(mode.name);
    const auto middle = perWrite.begin() + static_cast<std::ptrdiff_t>(perWrite.size() / 2);
    std::nth_element(perWrite.begin(), middle, perWrite.end());
    return *middle;
}

int Argument(int argc, char** argv, int index, int fallback) {
    if (argc <= index)
        return fallback;
    const int value = std::atoi(argv[index]);
    return value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // An even count, so every batch leaves the same text behind.
    const int writes = (Argument(argc, argv, 1, 2000) + 1) / 2 * 2;
    const int batches = Argument(argc, argv, 2, 31);

    FpuInitialize();
    Dezimaltrennzeichen = ',';
    QApplication app(argc, argv);
    SetApplicationTitle(TitleFromFileName(QCoreApplication::applicationFilePath()));
    SetFailureReporter(StopOnFailure);

    TSparbuch savingsForm;
    TWechselkurs rateForm(&savingsForm);
    savingsForm.show();
    QCoreApplication::processEvents();

    // Rate and term as a user would enter them; each runs the recalculation once more.
    savingsForm.EdZinssatz->SetText(QStringLiteral("5"));
    savingsForm.SEdLaufzeit->SetText(QStringLiteral("10"));

    const Mode modes[] = {
        {"simple", false, QStringLiteral("1000"), QStringLiteral("1500"), QStringLiteral("2000"),
         QStringLiteral("3000")},
        {"compound", true, QStringLiteral("1000"), QStringLiteral("1628,89"),
         QStringLiteral("2000"), QStringLiteral("3257,79")},
    };

    std::printf("median of %d batches of %d writes of the start capital\n", batches, writes);
    std::printf("%-10s %12s\n", "interest", "ns/write");
    for (const Mode& mode : modes) {
        if (savingsForm.CBoxZinseszins->Checked() != mode.compound)
            savingsForm.CBoxZinseszins->click(); // toggles and runs the compound-interest switch
        // Warm-up: the first writes fill Qt's glyph and layout caches.
        Writes(savingsForm, mode, 100);
        savingsForm.EdAnfangskapital->SetText(mode.first);
        Expect(savingsForm.EdEndkapital, mode.firstResult, mode.name);
        savingsForm.EdAnfangskapital->SetText(mode.second);
        Expect(savingsForm.EdEndkapital, mode.secondResult, mode.name);

        const double ns = MedianNanosecondsPerWrite(savingsForm, mode, writes, batches);
        Expect(savingsForm.EdEndkapital, mode.secondResult, mode.name);
        // QApplication has put the user's locale in force for printf, which would print a
        // decimal comma under LC_ALL=de_DE.UTF-8: the tenths are formatted by hand.
        const long long tenths = std::llround(ns * 10);
        std::printf("%-10s %10lld.%lld\n", mode.name, tenths / 10, tenths % 10);
    }
    return 0;
}
