// Memory of a field that takes one large paste after another: Ctrl+A, Ctrl+V of "1" followed by
// 99,999 blanks (a valid number of 100 kB) into the start capital of the savings form, built as
// the program builds it, with its recalculation running after every paste. Every 100 pastes the
// heap in use (glibc's statistics) and the resident set size are printed, both as growth above
// the start, and at the end the time per paste.
//
// Usage: bench_paste_memory [PASTES]   (default 1000)
// The offscreen platform is used unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/error_box.h"
#include "app/title.h"
#include "calc/amount_text.h"
#include "controls/dispatch.h"
#include "forms/spar/sparbuch.h"
#include "forms/wechsel/wechselkurs.h"
#include "support/heap_in_use.h"
#include "x87/fpu.h"

namespace {

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

double MiB(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int pastes = argc > 1 ? std::atoi(argv[1]) : 1000;
    FpuInitialize();
    TrennzeichenLesen();
    QApplication app(argc, argv);
    SetApplicationTitle(TitleFromFileName(QCoreApplication::applicationFilePath()));
    SetFailureReporter(ReportFailure);
    TSparbuch savingsForm;
    TWechselkurs rateForm(&savingsForm);
    savingsForm.show();
    (void)QTest::qWaitForWindowActive(&savingsForm);
    TEdit* field = savingsForm.EdAnfangskapital;
    field->setFocus(Qt::MouseFocusReason);
    QGuiApplication::clipboard()->setText(QStringLiteral("1") + QString(99999, QLatin1Char(' ')));

    const auto paste = [field] {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    };
    paste(); // the first one lays out the long text
    QCoreApplication::processEvents();
    const std::size_t heapStart = HeapInUse();
    const double residentStart = ResidentMiB();
    std::printf("pastes  heap growth MiB  resident growth MiB\n");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= pastes; ++i) {
        paste();
        if (i % 100 == 0 || i == pastes) {
            QCoreApplication::processEvents();
            std::printf("%6d  %15.1f  %19.1f\n", i, MiB(HeapInUse()) - MiB(heapStart),
                        ResidentMiB() - residentStart);
            std::fflush(stdout);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.2f ms per paste (select all, paste 100 kB, recalculate)\n",
                pastes > 0 ? seconds * 1000.0 / pastes : 0.0);
    return 0;
}
