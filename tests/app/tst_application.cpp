// The application shell run as a whole: start-up order and settings, the forms' creation, display
// and destruction, the end request, the locale re-read and the fatal path. Every test makes and
// ends its own application object through RunApplication, so the test itself runs without one.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/application.h"
#include "app/title.h"
#include "calc/amount_text.h"
#include "calc/faults.h"
#include "controls/dispatch.h"
#include "module_map.h"
#include "support/box_recording.h"
#include "support/separator_guard.h"
#include "x87/fpu.h"

namespace {

// Records what happens to the forms of one run, in order: "hide N" and "destroy N".
struct Journal {
    QStringList entries;
};

class Probe : public QWidget {
public:
    Probe(int number, Journal* journal) : number_(number), journal_(journal) {
        setWindowTitle(QStringLiteral("Form %1").arg(number));
        resize(200, 100);
    }
    ~Probe() override { journal_->entries << QStringLiteral("destroy %1").arg(number_); }

    bool refuseClose = false;

protected:
    void hideEvent(QHideEvent* event) override {
        journal_->entries << QStringLiteral("hide %1").arg(number_);
        QWidget::hideEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (refuseClose)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }

private:
    int number_;
    Journal* journal_;
};

// The command line each run gets: the program name only.
struct CommandLine {
    char name[32] = "tst_application";
    char* argv[2] = {name, nullptr};
    int argc = 1;
};

// Runs a step inside the event loop, after the loop has gone round once; steps run in the order
// they were given. Called before the run, it keeps the step until the application object exists.
std::vector<std::function<void()>>& PendingSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

void RunLater(std::function<void()> step) {
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(step));
    else
        PendingSteps().push_back(std::move(step));
}

// Runs the program with these forms and gives its exit code. Steps given to RunLater beforehand
// are started with the first form, when the application object exists.
int RunForms(std::vector<FormFactory> factories) {
    if (!factories.empty()) {
        FormFactory first = std::move(factories.front());
        factories.front() = [first] {
            for (std::function<void()>& step : PendingSteps())
                QTimer::singleShot(0, QCoreApplication::instance(), std::move(step));
            PendingSteps().clear();
            return first();
        };
    }
    CommandLine commandLine;
    const int code = RunApplication(commandLine.argc, commandLine.argv, factories);
    PendingSteps().clear();
    return code;
}

// Puts LC_ALL and the decimal separator back when a test has changed them.
class LocaleRestorer {
public:
    LocaleRestorer() : hadLcAll_(qEnvironmentVariableIsSet("LC_ALL")), lcAll_(qgetenv("LC_ALL")) {}
    ~LocaleRestorer() {
        if (hadLcAll_)
            qputenv("LC_ALL", lcAll_);
        else
            qunsetenv("LC_ALL");
    }
    LocaleRestorer(const LocaleRestorer&) = delete;
    LocaleRestorer& operator=(const LocaleRestorer&) = delete;

private:
    bool hadLcAll_;
    QByteArray lcAll_;
    SeparatorGuard separator_;
};

enum class FailureKind {
    ConvertErrorInSecond,
    RuntimeErrorInFirst,
    IntegerInFirst,
    NoFormFromSecond
};

} // namespace

Q_DECLARE_METATYPE(FailureKind)

class TestApplication : public QObject {
    Q_OBJECT

private slots:
    // Every run loads the program's control word and reads the separator; both are put back.
    void init();
    void cleanup();

    void startUp_setsUpBeforeTheFirstForm();
    void run_showsOnlyTheMainForm_exitHidesThenDestroysInReverse();
    void closingTheLastWindow_doesNotEndTheProgram();
    void endRequest_isNotRefusedByAWindow();
    void endRequest_endsAModalLoopToo();
    void noForms_noLoop();
    void failureInHandler_showsTheErrorBoxOfThisProgram();
    void localeChange_rereadsTheDecimalSeparator();
    void fatal_data();
    void fatal();

private:
    uint16_t controlWord_ = 0;
    std::optional<SeparatorGuard> separator_;
};

void TestApplication::init() {
    controlWord_ = FpuControlWord();
    separator_.emplace();
}

void TestApplication::cleanup() {
    FpuSetControlWord(controlWord_);
    separator_.reset();
}

void TestApplication::startUp_setsUpBeforeTheFirstForm() {
    // Everything start-up sets is first set otherwise, so that each check below can fail.
    FpuSetControlWord(0x037F); // the unit's power-on word, not the program's
    Dezimaltrennzeichen = '?';
    SetApplicationTitle(QStringLiteral("falsch"));
    QGuiApplication::setDesktopFileName(QStringLiteral("falsch"));
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QCoreApplication::setQuitLockEnabled(true);

    Journal journal;
    bool checked = false;
    // Start-up has run all its steps by the time the first form is made.
    const auto checkStartUp = [] {
        QCOMPARE(FpuControlWord(), kControlWord);
        QCOMPARE(Dezimaltrennzeichen, ','); // LC_ALL=de_DE.UTF-8 in the test environment
        QVERIFY(qobject_cast<QApplication*>(QCoreApplication::instance()));
        QCOMPARE(ApplicationTitle(), QStringLiteral("tst_application"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("de.sparbuch.Sparbuch"));
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
        QVERIFY(!QCoreApplication::isQuitLockEnabled());

        const QImage image(QString::fromLatin1(kMainIconPng));
        QCOMPARE(image.size(), QSize(32, 32));
        QVERIFY(QFile::exists(QString::fromLatin1(kMainIconSvg)));
        const QIcon icon = QGuiApplication::windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        QCOMPARE(icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32),
                 image.convertToFormat(QImage::Format_ARGB32));
    };
    const FormFactory mainForm = [&]() -> QWidget* {
        checked = true;
        checkStartUp();
        auto* form = new Probe(1, &journal);
        // A form has no icon of its own: it shows the program's.
        [&] {
            QCOMPARE(form->windowIcon().cacheKey(), QGuiApplication::windowIcon().cacheKey());
        }();
        RunLater([] { QCoreApplication::quit(); });
        return form;
    };
    QCOMPARE(RunForms({mainForm}), 0);
    QVERIFY(checked);
}

void TestApplication::run_showsOnlyTheMainForm_exitHidesThenDestroysInReverse() {
    Journal journal;
    QStringList created;
    QList<bool> visible;
    QPointer<Probe> forms[3];
    const auto factory = [&](int number) -> FormFactory {
        return [&, number]() -> QWidget* {
            created << QString::number(number);
            forms[number - 1] = new Probe(number, &journal);
            return forms[number - 1];
        };
    };
    RunLater([&] {
        for (const QPointer<Probe>& form : forms)
            visible << (form && form->isVisible());
        // The program shows its second form, as the savings form opens its dialog.
        forms[1]->show();
        journal.entries.clear();
        QCoreApplication::quit();
    });
    QCOMPARE(RunForms({factory(1), factory(2), factory(3)}), 0);
    QCOMPARE(created, QStringList({"1", "2", "3"}));
    QCOMPARE(visible, QList<bool>({true, false, false}));
    // Every visible form hidden at once, then all destroyed, last made first.
    QCOMPARE(journal.entries,
             QStringList({"hide 1", "hide 2", "destroy 3", "destroy 2", "destroy 1"}));
}

void TestApplication::closingTheLastWindow_doesNotEndTheProgram() {
    Journal journal;
    QPointer<Probe> form;
    bool stillRunning = false;
    const FormFactory mainForm = [&]() -> QWidget* { return form = new Probe(1, &journal); };
    RunLater([&] {
        form->close(); // hides the only window
        // Two more rounds of the loop, in which an automatic end would have been taken.
        RunLater([&] {
            RunLater([&] {
                stillRunning = true;
                QCoreApplication::quit();
            });
        });
    });
    QCOMPARE(RunForms({mainForm}), 0);
    QVERIFY(stillRunning);
}

void TestApplication::endRequest_isNotRefusedByAWindow() {
    Journal journal;
    bool refused = false;
    const FormFactory mainForm = [&]() -> QWidget* {
        auto* form = new Probe(1, &journal);
        form->refuseClose = true;
        return form;
    };
    RunLater([&] {
        QCoreApplication::quit();
        // Only reached if the loop goes on after the end request.
        RunLater([&] {
            refused = true;
            QCoreApplication::exit(0);
        });
    });
    QCOMPARE(RunForms({mainForm}), 0);
    QVERIFY(!refused);
    QCOMPARE(journal.entries, QStringList({"hide 1", "destroy 1"}));
}

void TestApplication::endRequest_endsAModalLoopToo() {
    Journal journal;
    int result = -1;
    bool dialogStayedOpen = false;
    bool loopWentOn = false;
    const FormFactory mainForm = [&]() -> QWidget* { return new Probe(1, &journal); };
    RunLater([&] {
        QDialog dialog;
        // Runs inside the dialog's modal loop.
        RunLater([&] {
            QCoreApplication::quit();
            RunLater([&] {
                dialogStayedOpen = true;
                dialog.done(7);
            });
        });
        result = dialog.exec();
        RunLater([&] {
            loopWentOn = true;
            QCoreApplication::exit(0);
        });
    });
    QCOMPARE(RunForms({mainForm}), 0);
    QVERIFY(!dialogStayedOpen);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!loopWentOn);
}

void TestApplication::noForms_noLoop() {
    // Would hang if the loop ran: nothing could end it.
    QCOMPARE(RunForms({}), 0);
}

void TestApplication::failureInHandler_showsTheErrorBoxOfThisProgram() {
    Journal journal;
    ModalWatchdog dog;
    BoxSeen seen;
    const FormFactory mainForm = [&]() -> QWidget* {
        dog.Attach();
        dog.Expect(Record(&seen));
        auto* form = new Probe(1, &journal);
        RunLater([form] {
            Dispatch([](QObject*) { throw std::runtime_error("Handler gescheitert"); }, form);
            QCoreApplication::quit();
        });
        return form;
    };
    QCOMPARE(RunForms({mainForm}), 0);
    QCOMPARE(dog.Shown(), 1);
    SPARBUCH_VERIFY_NO_UNEXPECTED_BOX(dog);
    // The program's reporter, not the control layer's default: full stop rule, and the title
    // from the file name.
    QCOMPARE(seen.text, QStringLiteral("Handler gescheitert."));
    QCOMPARE(seen.title, QStringLiteral("tst_application"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
}

void TestApplication::localeChange_rereadsTheDecimalSeparator() {
    LocaleRestorer restoreLocale;
    Journal journal;
    char atStart = 0, afterC = 0, afterGerman = 0, beforeNotification = 0;
    const FormFactory mainForm = [&]() -> QWidget* { return new Probe(1, &journal); };
    RunLater([&] {
        QEvent localeChange(QEvent::LocaleChange);
        atStart = Dezimaltrennzeichen;
        qputenv("LC_ALL", "C");
        beforeNotification = Dezimaltrennzeichen; // nothing happens before the notification
        QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
        afterC = Dezimaltrennzeichen;
        qputenv("LC_ALL", "de_DE.UTF-8");
        QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
        afterGerman = Dezimaltrennzeichen;
        QCoreApplication::quit();
    });
    QCOMPARE(RunForms({mainForm}), 0);
    QCOMPARE(atStart, ',');
    QCOMPARE(beforeNotification, ',');
    QCOMPARE(afterC, '.');
    QCOMPARE(afterGerman, ',');
}

void TestApplication::fatal_data() {
    QTest::addColumn<FailureKind>("kind");
    // Texts written out from the box's format "Exception %s in Modul %s bei %p.\n%s%s"; "@" stands
    // for the eight hex digits of the raising code's offset, found through /proc/self/maps.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("journal");
    QTest::newRow("EConvertError in the second form -> first hidden and destroyed, 1")
        << FailureKind::ConvertErrorInSecond
        << QStringLiteral("Exception EConvertError in Modul tst_application bei @.\n"
                          "'abc' ist kein gültiger Gleitkommawert.")
        << QStringList({"destroy 1"});
    QTest::newRow("std::runtime_error in the first form -> no form, 1")
        << FailureKind::RuntimeErrorInFirst
        << QStringLiteral("Exception std::runtime_error in Modul tst_application bei 00000000.\n"
                          "Ressource TSparbuch nicht gefunden.")
        << QStringList();
    QTest::newRow("throw 42 in the first form -> class int, 1")
        << FailureKind::IntegerInFirst
        << QStringLiteral("Exception int in Modul tst_application bei 00000000.\n")
        << QStringList();
    QTest::newRow("second factory gives no form -> std::logic_error, 1")
        << FailureKind::NoFormFromSecond
        << QStringLiteral("Exception std::logic_error in Modul tst_application bei 00000000.\n"
                          "Ein Formular wurde nicht erzeugt.")
        << QStringList({"destroy 1"});
}

void TestApplication::fatal() {
    QFETCH(FailureKind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, journal);
    Journal actual;
    ModalWatchdog dog;
    BoxSeen seen;
    const void* raisedAt = nullptr;
    bool thirdCreated = false;
    const bool inFirst =
        kind == FailureKind::RuntimeErrorInFirst || kind == FailureKind::IntegerInFirst;

    const FormFactory failing = [&]() -> QWidget* {
        switch (kind) {
        case FailureKind::ConvertErrorInSecond:
            try {
                RaiseConvertError("abc");
            } catch (const Exception& e) {
                raisedAt = e.Address();
                throw;
            }
        case FailureKind::RuntimeErrorInFirst:
            throw std::runtime_error("Ressource TSparbuch nicht gefunden");
        case FailureKind::IntegerInFirst:
            throw 42;
        case FailureKind::NoFormFromSecond:
            return nullptr;
        }
        return nullptr;
    };
    std::vector<FormFactory> factories;
    factories.push_back([&]() -> QWidget* {
        dog.Attach();
        dog.Expect(Record(&seen));
        if (inFirst)
            return failing();
        auto* form = new Probe(1, &actual);
        form->show(); // so that the exit path has a visible form to hide
        actual.entries.clear();
        return form;
    });
    if (!inFirst)
        factories.push_back(failing);
    factories.push_back([&]() -> QWidget* {
        thirdCreated = true;
        return new Probe(3, &actual);
    });

    QCOMPARE(RunForms(factories), 1);
    if (raisedAt) {
        const MapsModule maps = ModuleFromMaps(raisedAt);
        QCOMPARE(maps.file, QStringLiteral("tst_application"));
        text.replace(u'@', QStringLiteral("%1")
                               .arg(static_cast<qulonglong>(reinterpret_cast<uintptr_t>(raisedAt) -
                                                            maps.start),
                                    8, 16, QLatin1Char('0'))
                               .toUpper());
    }
    SPARBUCH_VERIFY_NO_UNEXPECTED_BOX(dog);
    QCOMPARE(dog.Shown(), 1);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.title, QStringLiteral("Anwendungsfehler"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QVERIFY(!thirdCreated);
    if (!journal.isEmpty())
        journal.prepend(QStringLiteral("hide 1"));
    QCOMPARE(actual.entries, journal);
}

QTEST_APPLESS_MAIN(TestApplication)
#include "tst_application.moc"
