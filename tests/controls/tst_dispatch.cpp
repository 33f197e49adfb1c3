// Dispatch, the trap around every handler: what reaches the failure reporter, that nothing escapes,
// the default reporter's box, CancelMode and the beep hook.

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include "controls/dispatch.h"
#include "controls/tbutton.h"
#include "controls/tform.h"
#include "recording_hooks.h"
#include "support/guarded_test.h"
#include "support/wait_until_active.h"

namespace {

struct CustomFailure : std::exception {
    const char* what() const noexcept override { return "Eigener Fehler"; }
};

// Sets the application's display name and puts the old one back.
class DisplayNameGuard {
public:
    explicit DisplayNameGuard(const QString& name)
        : old_(QGuiApplication::applicationDisplayName()) {
        QGuiApplication::setApplicationDisplayName(name);
    }
    ~DisplayNameGuard() { QGuiApplication::setApplicationDisplayName(old_); }

private:
    QString old_;
};

} // namespace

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
    void defaultReporterShowsCriticalBox();
    void cancelModeWithoutCaptureDoesNothing();
    void beepHook();
};

void TestDispatch::handlerGetsSender() {
    QObject sender;
    QObject* seen = nullptr;
    Dispatch([&](QObject* s) { seen = s; }, &sender);
    QCOMPARE(seen, &sender);
}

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

    QTest::newRow("std::runtime_error -> its what()")
        << std::make_exception_ptr(std::runtime_error("Gleitkommadivision durch Null"))
        << "Gleitkommadivision durch Null";
    QTest::newRow("std::logic_error -> its what()")
        << std::make_exception_ptr(std::logic_error("Ungültige Gleitkommaoperation"))
        << "Ungültige Gleitkommaoperation";
    QTest::newRow("own std::exception -> its what()")
        << std::make_exception_ptr(CustomFailure()) << "Eigener Fehler";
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
        QCOMPARE(s, &sender);
        // Inside the catch block: the failure being handled is the very one thrown, neither
        // copied nor sliced to a base class.
        sameFailure = std::current_exception() == failure;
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
    RecordingReporter guard; // puts the default back at the end
    int reports = 0;
    SetFailureReporter([&](QObject*) {
        ++reports;
        throw std::runtime_error("reporter fails too");
    });
    QObject sender;
    bool after = false;

    Dispatch([](QObject*) { throw std::runtime_error("first"); }, &sender);
    after = true;

    QVERIFY(after);
    QCOMPARE(reports, 1);
}

void TestDispatch::defaultReporterShowsCriticalBox() {
    SetFailureReporter({}); // the default reporter
    DisplayNameGuard name(QStringLiteral("Sparbuchtest"));
    ModalWatchdog& watchdog = Watchdog();
    TForm form;
    TButton button(form.Client(), QStringLiteral("Bt"), QRect(10, 10, 80, 25),
                   QStringLiteral("&Los"));
    form.SetDesignedGeometry(QPoint(30, 30), QSize(120, 60), QSize(120, 50));
    form.show();
    QVERIFY(WaitUntilActive(&form));
    // The button holds the mouse capture when the failure arrives.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(button.isDown());
    int clicks = 0;
    button.OnClick = [&](QObject*) { ++clicks; };

    bool seen = false;
    watchdog.Expect([&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        QVERIFY(box);
        seen = true;
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->text(), QStringLiteral("Gleitkommaüberlauf"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Sparbuchtest"));
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(!button.isDown()); // CancelMode came first
        box->button(QMessageBox::Ok)->click();
    });
    Dispatch([](QObject*) { throw std::overflow_error("Gleitkommaüberlauf"); }, &button);

    QVERIFY(seen);
    QVERIFY(watchdog.Unexpected().isEmpty());
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicks, 0); // the capture was cancelled: no click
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
    SetBeepHook([&] { ++after; });
    SetBeepHook({});
    Beep(); // the platform beep again; the removed hook is not called
    QCOMPARE(after, 0);
}

QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
