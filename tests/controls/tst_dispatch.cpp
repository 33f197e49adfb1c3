// Dispatch, the trap around every handler: what reaches the failure reporter, that nothing escapes,
// a failure without a reporter, CancelMode and the beep hook. The error box the program installs
// is tested with the shell (tests/app/tst_error_box.cpp).

#include <QTest>
#include <stdexcept>

#include "controls/dispatch.h"
#include "controls/tbutton.h"
#include "recording_hooks.h"
#include "support/guarded_test.h"

namespace {

// Derives straight from std::exception, not from the library's runtime or logic errors, so a catch
// clause for those two families would miss it.
struct CustomFailure : std::exception {
    const char* what() const noexcept override { return "Eigener Fehler"; }
};

} // namespace

// QTest keeps data columns by meta type, so the failure needs one to pass through addColumn and
// QFETCH. The macro specialises a Qt template and therefore stands outside the anonymous
// namespace.
Q_DECLARE_METATYPE(std::exception_ptr)

class TestDispatch : public GuardedTest {
    Q_OBJECT

private slots:
    void handlerGetsSender();
    void emptyHandlerDoesNothing();
    void failureReachesReporterOnce_data();
    void failureReachesReporterOnce();
    void nestedFailureEndsOnlyInnerHandler();
    void failingReporterIsSwallowed();
    void failureWithoutReporterShowsNothing();
    void cancelModeWithoutCaptureDoesNothing();
    void beepHook();
};

void TestDispatch::handlerGetsSender() {
    QObject sender;
    QObject* seen = nullptr;
    Dispatch([&](QObject* s) { seen = s; }, &sender);
    QCOMPARE(seen, &sender);
}

// If the empty event were called and threw, the trap would pass that failure on, so an empty
// sender list shows that nothing was reported.
void TestDispatch::emptyHandlerDoesNothing() {
    RecordingReporter reporter;
    QObject sender;
    Dispatch(TNotifyEvent(), &sender);
    QVERIFY(reporter.senders.isEmpty());
}

void TestDispatch::failureReachesReporterOnce_data() {
    // The failure the handler throws, and what the reporter reads from it.
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("message");

    // An exception_ptr keeps the dynamic type of what it holds, so one test body can throw a
    // runtime_error, the test's own class or a plain int from the same column.
    QTest::newRow("std::runtime_error -> its what()")
        << std::make_exception_ptr(std::runtime_error("Gleitkommadivision durch Null"))
        << "Gleitkommadivision durch Null";
    QTest::newRow("std::logic_error -> its what()")
        << std::make_exception_ptr(std::logic_error("Ungültige Gleitkommaoperation"))
        << "Ungültige Gleitkommaoperation";
    QTest::newRow("own std::exception -> its what()")
        << std::make_exception_ptr(CustomFailure()) << "Eigener Fehler";
    // An int has no what(), so this row can be matched only by the catch-all branch of the
    // reporter below.
    QTest::newRow("int 42 -> reported as non-standard")
        << std::make_exception_ptr(42) << "<non-standard>";
}

void TestDispatch::failureReachesReporterOnce() {
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, message);
    RecordingReporter recorder;
    QObject sender;
    int reports = 0;
    bool sameFailure = false;
    SetFailureReporter([&](QObject* s) {
        ++reports;
        // A failed QCOMPARE returns from this lambda alone, not from the test; the message then
        // stays unrecorded and the comparison at the end fails too.
        QCOMPARE(s, &sender);
        // Inside the catch block: the failure being handled is the very one thrown, neither
        // copied nor sliced to a base class.
        sameFailure = std::current_exception() == failure;
        // A bare throw needs an exception being handled: it works because the reporter is called
        // from inside the catch block, and would end the program if the call came after it.
        try {
            throw;
        } catch (const std::exception& caught) {
            recorder.messages << QString::fromUtf8(caught.what());
        } catch (...) {
            recorder.messages << QStringLiteral("<non-standard>");
        }
    });
    QStringList log;

    log << QStringLiteral("before");
    Dispatch(
        [&](QObject*) {
            log << QStringLiteral("handler");
            std::rethrow_exception(failure);
        },
        &sender);
    log << QStringLiteral("after");

    QCOMPARE(reports, 1);
    QVERIFY(sameFailure);
    QCOMPARE(recorder.messages, QStringList{message});
    QCOMPARE(log, (QStringList{"before", "handler", "after"}));
}

void TestDispatch::nestedFailureEndsOnlyInnerHandler() {
    RecordingReporter reporter;
    QObject outer;
    QObject inner;
    QStringList log;

    Dispatch(
        [&](QObject*) {
            log << QStringLiteral("outer 1");
            // The inner call has a trap of its own, which ends the exception there; the outer
            // handler sees a normal return and goes on to "outer 2".
            Dispatch(
                [&](QObject*) {
                    log << QStringLiteral("inner");
                    throw std::overflow_error("Gleitkommaüberlauf");
                },
                &inner);
            log << QStringLiteral("outer 2");
        },
        &outer);

    QCOMPARE(log, (QStringList{"outer 1", "inner", "outer 2"}));
    QCOMPARE(reporter.senders, QList<QObject*>{&inner});
}

void TestDispatch::failingReporterIsSwallowed() {
    RecordingReporter guard; // removes the failing reporter at the end
    int reports = 0;
    SetFailureReporter([&](QObject*) {
        ++reports;
        throw std::runtime_error("reporter fails too");
    });
    QObject sender;
    bool after = false;

    // Two exceptions in a row: "first" leaves the handler and starts the report, then the reporter
    // throws its own. A count of 1 shows that the second is not reported in turn.
    Dispatch([](QObject*) { throw std::runtime_error("first"); }, &sender);
    after = true;

    QVERIFY(after);
    QCOMPARE(reports, 1);
}

void TestDispatch::failureWithoutReporterShowsNothing() {
    SetFailureReporter({});
    ModalWatchdog& watchdog = Watchdog();
    QObject sender;
    bool after = false;

    Dispatch([](QObject*) { throw std::overflow_error("Gleitkommaüberlauf"); }, &sender);
    after = true;

    QVERIFY(after);
    QVERIFY(watchdog.Unexpected().isEmpty()); // no box opened
}

void TestDispatch::cancelModeWithoutCaptureDoesNothing() {
    TButton button(nullptr, QStringLiteral("Bt"), QRect(0, 0, 80, 25), QStringLiteral("x"));
    int clicks = 0;
    button.OnClick = [&](QObject*) { ++clicks; };
    CancelMode();
    QCOMPARE(clicks, 0);
    QVERIFY(!button.isDown());
}

void TestDispatch::beepHook() {
    {
        BeepCounter beeps;
        Beep();
        Beep();
        QCOMPARE(beeps.count, 2);
    }
    int after = 0;
    // The hook captures a local, so it must be gone before the test returns; the empty hook on the
    // next line removes it.
    SetBeepHook([&] { ++after; });
    SetBeepHook({});
    Beep(); // the platform beep again; the removed hook is not called
    QCOMPARE(after, 0);
}

QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
