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
#include <stdexcept>
#include <vector>

#include "app/application.h"
#include "app/title.h"
#include "box_recording.h"
#include "calc/amount_text.h"
#include "calc/faults.h"
#include "controls/dispatch.h"
#include "module_map.h"
#include "x87/fpu.h"

namespace {

// Records what happens to the forms of one run, in order: "hide N" and "destroy N".
struct Protokoll {
    QStringList eintraege;
};

class Probe : public QWidget {
public:
    Probe(int nummer, Protokoll* protokoll) : nummer_(nummer), protokoll_(protokoll) {
        setWindowTitle(QStringLiteral("Form %1").arg(nummer));
        resize(200, 100);
    }
    ~Probe() override { protokoll_->eintraege << QStringLiteral("destroy %1").arg(nummer_); }

    bool refuseClose = false;

protected:
    void hideEvent(QHideEvent* event) override {
        protokoll_->eintraege << QStringLiteral("hide %1").arg(nummer_);
        QWidget::hideEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (refuseClose)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }

private:
    int nummer_;
    Protokoll* protokoll_;
};

// The command line each run gets: the program name only.
struct Befehlszeile {
    char name[32] = "tst_application";
    char* argv[2] = {name, nullptr};
    int argc = 1;
};

// Runs a step inside the event loop, after the loop has gone round once; steps run in the order
// they were given. Called before the run, it keeps the step until the application object exists.
std::vector<std::function<void()>>& Vorgemerkt() {
    static std::vector<std::function<void()>> schritte;
    return schritte;
}

void Spaeter(std::function<void()> schritt) {
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(schritt));
    else
        Vorgemerkt().push_back(std::move(schritt));
}

// Runs the program with these forms and gives its exit code. Steps given to Spaeter beforehand
// are started with the first form, when the application object exists.
int Lauf(std::vector<FormFactory> fabriken) {
    if (!fabriken.empty()) {
        FormFactory erste = std::move(fabriken.front());
        fabriken.front() = [erste] {
            for (std::function<void()>& schritt : Vorgemerkt())
                QTimer::singleShot(0, QCoreApplication::instance(), std::move(schritt));
            Vorgemerkt().clear();
            return erste();
        };
    }
    Befehlszeile befehl;
    const int code = RunApplication(befehl.argc, befehl.argv, fabriken);
    Vorgemerkt().clear();
    return code;
}

// Puts LC_ALL and the decimal separator back when a test has changed them.
class LocaleZurueck {
public:
    LocaleZurueck()
        : hatte_(qEnvironmentVariableIsSet("LC_ALL")), lcAll_(qgetenv("LC_ALL")),
          trennzeichen_(Dezimaltrennzeichen) {}
    ~LocaleZurueck() {
        if (hatte_)
            qputenv("LC_ALL", lcAll_);
        else
            qunsetenv("LC_ALL");
        Dezimaltrennzeichen = trennzeichen_;
    }
    LocaleZurueck(const LocaleZurueck&) = delete;
    LocaleZurueck& operator=(const LocaleZurueck&) = delete;

private:
    bool hatte_;
    QByteArray lcAll_;
    char trennzeichen_;
};

enum class Art { KonvertierungImZweiten, LaufzeitImErsten, ZahlImErsten, KeinFormularImZweiten };

} // namespace

Q_DECLARE_METATYPE(Art)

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
    uint16_t steuerwort_ = 0;
    char trennzeichen_ = 0;
};

void TestApplication::init() {
    steuerwort_ = FpuControlWord();
    trennzeichen_ = Dezimaltrennzeichen;
}

void TestApplication::cleanup() {
    FpuSetControlWord(steuerwort_);
    Dezimaltrennzeichen = trennzeichen_;
}

void TestApplication::startUp_setsUpBeforeTheFirstForm() {
    // Everything start-up sets is first set otherwise, so that each check below can fail.
    FpuSetControlWord(0x037F); // the unit's power-on word, not the program's
    Dezimaltrennzeichen = '?';
    SetApplicationTitle(QStringLiteral("falsch"));
    QGuiApplication::setDesktopFileName(QStringLiteral("falsch"));
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QCoreApplication::setQuitLockEnabled(true);

    Protokoll protokoll;
    bool geprueft = false;
    // Start-up has run all its steps by the time the first form is made.
    const auto pruefen = [] {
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
    const FormFactory hauptform = [&]() -> QWidget* {
        geprueft = true;
        pruefen();
        auto* form = new Probe(1, &protokoll);
        // A form has no icon of its own: it shows the program's.
        [&] {
            QCOMPARE(form->windowIcon().cacheKey(), QGuiApplication::windowIcon().cacheKey());
        }();
        Spaeter([] { QCoreApplication::quit(); });
        return form;
    };
    QCOMPARE(Lauf({hauptform}), 0);
    QVERIFY(geprueft);
}

void TestApplication::run_showsOnlyTheMainForm_exitHidesThenDestroysInReverse() {
    Protokoll protokoll;
    QStringList erzeugt;
    QList<bool> sichtbar;
    QPointer<Probe> formen[3];
    const auto fabrik = [&](int nummer) -> FormFactory {
        return [&, nummer]() -> QWidget* {
            erzeugt << QString::number(nummer);
            formen[nummer - 1] = new Probe(nummer, &protokoll);
            return formen[nummer - 1];
        };
    };
    Spaeter([&] {
        for (const QPointer<Probe>& form : formen)
            sichtbar << (form && form->isVisible());
        // The program shows its second form, as the savings form opens its dialog.
        formen[1]->show();
        protokoll.eintraege.clear();
        QCoreApplication::quit();
    });
    QCOMPARE(Lauf({fabrik(1), fabrik(2), fabrik(3)}), 0);
    QCOMPARE(erzeugt, QStringList({"1", "2", "3"}));
    QCOMPARE(sichtbar, QList<bool>({true, false, false}));
    // Every visible form hidden at once, then all destroyed, last made first.
    QCOMPARE(protokoll.eintraege,
             QStringList({"hide 1", "hide 2", "destroy 3", "destroy 2", "destroy 1"}));
}

void TestApplication::closingTheLastWindow_doesNotEndTheProgram() {
    Protokoll protokoll;
    QPointer<Probe> form;
    bool nochDa = false;
    const FormFactory hauptform = [&]() -> QWidget* { return form = new Probe(1, &protokoll); };
    Spaeter([&] {
        form->close(); // hides the only window
        // Two more rounds of the loop, in which an automatic end would have been taken.
        Spaeter([&] {
            Spaeter([&] {
                nochDa = true;
                QCoreApplication::quit();
            });
        });
    });
    QCOMPARE(Lauf({hauptform}), 0);
    QVERIFY(nochDa);
}

void TestApplication::endRequest_isNotRefusedByAWindow() {
    Protokoll protokoll;
    bool abgelehnt = false;
    const FormFactory hauptform = [&]() -> QWidget* {
        auto* form = new Probe(1, &protokoll);
        form->refuseClose = true;
        return form;
    };
    Spaeter([&] {
        QCoreApplication::quit();
        // Only reached if the loop goes on after the end request.
        Spaeter([&] {
            abgelehnt = true;
            QCoreApplication::exit(0);
        });
    });
    QCOMPARE(Lauf({hauptform}), 0);
    QVERIFY(!abgelehnt);
    QCOMPARE(protokoll.eintraege, QStringList({"hide 1", "destroy 1"}));
}

void TestApplication::endRequest_endsAModalLoopToo() {
    Protokoll protokoll;
    int ergebnis = -1;
    bool dialogBliebOffen = false;
    bool schleifeLiefWeiter = false;
    const FormFactory hauptform = [&]() -> QWidget* { return new Probe(1, &protokoll); };
    Spaeter([&] {
        QDialog dialog;
        // Runs inside the dialog's modal loop.
        Spaeter([&] {
            QCoreApplication::quit();
            Spaeter([&] {
                dialogBliebOffen = true;
                dialog.done(7);
            });
        });
        ergebnis = dialog.exec();
        Spaeter([&] {
            schleifeLiefWeiter = true;
            QCoreApplication::exit(0);
        });
    });
    QCOMPARE(Lauf({hauptform}), 0);
    QVERIFY(!dialogBliebOffen);
    QCOMPARE(ergebnis, int(QDialog::Rejected));
    QVERIFY(!schleifeLiefWeiter);
}

void TestApplication::noForms_noLoop() {
    // Would hang if the loop ran: nothing could end it.
    QCOMPARE(Lauf({}), 0);
}

void TestApplication::failureInHandler_showsTheErrorBoxOfThisProgram() {
    Protokoll protokoll;
    ModalWatchdog dog;
    BoxSeen seen;
    const FormFactory hauptform = [&]() -> QWidget* {
        dog.Attach();
        dog.Expect(Record(&seen));
        auto* form = new Probe(1, &protokoll);
        Spaeter([form] {
            Dispatch([](QObject*) { throw std::runtime_error("Handler gescheitert"); }, form);
            QCoreApplication::quit();
        });
        return form;
    };
    QCOMPARE(Lauf({hauptform}), 0);
    QCOMPARE(dog.Shown(), 1);
    SPARBUCH_VERIFY_NO_UNEXPECTED_BOX(dog);
    // The program's reporter, not the control layer's default: full stop rule, and the title
    // from the file name.
    QCOMPARE(seen.text, QStringLiteral("Handler gescheitert."));
    QCOMPARE(seen.title, QStringLiteral("tst_application"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
}

void TestApplication::localeChange_rereadsTheDecimalSeparator() {
    LocaleZurueck zurueck;
    Protokoll protokoll;
    char anfangs = 0, nachC = 0, nachDeutsch = 0, ohneEreignis = 0;
    const FormFactory hauptform = [&]() -> QWidget* { return new Probe(1, &protokoll); };
    Spaeter([&] {
        QEvent localeChange(QEvent::LocaleChange);
        anfangs = Dezimaltrennzeichen;
        qputenv("LC_ALL", "C");
        ohneEreignis = Dezimaltrennzeichen; // nothing happens before the notification
        QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
        nachC = Dezimaltrennzeichen;
        qputenv("LC_ALL", "de_DE.UTF-8");
        QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
        nachDeutsch = Dezimaltrennzeichen;
        QCoreApplication::quit();
    });
    QCOMPARE(Lauf({hauptform}), 0);
    QCOMPARE(anfangs, ',');
    QCOMPARE(ohneEreignis, ',');
    QCOMPARE(nachC, '.');
    QCOMPARE(nachDeutsch, ',');
}

void TestApplication::fatal_data() {
    QTest::addColumn<Art>("art");
    // Texts written out from the box's format "Exception %s in Modul %s bei %p.\n%s%s"; "@" stands
    // for the eight hex digits of the raising code's offset, found through /proc/self/maps.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("protokoll");
    QTest::newRow("EConvertError in the second form -> first hidden and destroyed, 1")
        << Art::KonvertierungImZweiten
        << QStringLiteral("Exception EConvertError in Modul tst_application bei @.\n"
                          "'abc' ist kein gültiger Gleitkommawert.")
        << QStringList({"destroy 1"});
    QTest::newRow("std::runtime_error in the first form -> no form, 1")
        << Art::LaufzeitImErsten
        << QStringLiteral("Exception std::runtime_error in Modul tst_application bei 00000000.\n"
                          "Ressource TSparbuch nicht gefunden.")
        << QStringList();
    QTest::newRow("throw 42 in the first form -> class int, 1")
        << Art::ZahlImErsten
        << QStringLiteral("Exception int in Modul tst_application bei 00000000.\n")
        << QStringList();
    QTest::newRow("second factory gives no form -> std::logic_error, 1")
        << Art::KeinFormularImZweiten
        << QStringLiteral("Exception std::logic_error in Modul tst_application bei 00000000.\n"
                          "Ein Formular wurde nicht erzeugt.")
        << QStringList({"destroy 1"});
}

void TestApplication::fatal() {
    QFETCH(Art, art);
    QFETCH(QString, text);
    QFETCH(QStringList, protokoll);
    Protokoll tatsaechlich;
    ModalWatchdog dog;
    BoxSeen seen;
    const void* raisedAt = nullptr;
    bool drittesErzeugt = false;
    const bool imErsten = art == Art::LaufzeitImErsten || art == Art::ZahlImErsten;

    const FormFactory scheitern = [&]() -> QWidget* {
        switch (art) {
        case Art::KonvertierungImZweiten:
            try {
                RaiseConvertError("abc");
            } catch (const Exception& e) {
                raisedAt = e.Address();
                throw;
            }
        case Art::LaufzeitImErsten:
            throw std::runtime_error("Ressource TSparbuch nicht gefunden");
        case Art::ZahlImErsten:
            throw 42;
        case Art::KeinFormularImZweiten:
            return nullptr;
        }
        return nullptr;
    };
    std::vector<FormFactory> fabriken;
    fabriken.push_back([&]() -> QWidget* {
        dog.Attach();
        dog.Expect(Record(&seen));
        if (imErsten)
            return scheitern();
        auto* form = new Probe(1, &tatsaechlich);
        form->show(); // so that the exit path has a visible form to hide
        tatsaechlich.eintraege.clear();
        return form;
    });
    if (!imErsten)
        fabriken.push_back(scheitern);
    fabriken.push_back([&]() -> QWidget* {
        drittesErzeugt = true;
        return new Probe(3, &tatsaechlich);
    });

    QCOMPARE(Lauf(fabriken), 1);
    if (raisedAt) {
        const MapsModul maps = ModulAusMaps(raisedAt);
        QCOMPARE(maps.datei, QStringLiteral("tst_application"));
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
    QVERIFY(!drittesErzeugt);
    if (!protokoll.isEmpty())
        protokoll.prepend(QStringLiteral("hide 1"));
    QCOMPARE(tatsaechlich.eintraege, protokoll);
}

QTEST_APPLESS_MAIN(TestApplication)
#include "tst_application.moc"
