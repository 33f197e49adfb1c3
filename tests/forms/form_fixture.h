#pragma once

// Shared fixture of the form tests: both forms as the program creates them, the program's error
// box as failure reporter, and the watchdog that answers every box and records what it said.

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "app/error_box.h"
#include "app/title.h"
#include "calc/amount_text.h"
#include "controls/dispatch.h"
#include "forms/spar/sparbuch.h"
#include "forms/wechsel/wechselkurs.h"
#include "support/box_recording.h"

// Key events sent to no widget go to the focus widget, as a user's keys do.
inline QWidget* const kFocused = nullptr;

// The watchdog of the form tests: every box is answered as a user would answer it (its default
// button) and recorded as "<caption>: <text>", the invalid-value message as
// "Fehler: Ungültiger Wert!", an error box as "Sparbuch: <message>". A test takes and compares
// what it expects; its cleanup fails on any box left untaken.
inline std::unique_ptr<ModalWatchdog> BoxRecorder() {
    auto dog = std::make_unique<ModalWatchdog>();
    dog->Attach();
    dog->AnswerEveryBox();
    return dog;
}

// Gives a late box its moment to show, fails the test on a box that it did not take, a queued
// answer never used or a window left open, then drops the watchdog and the forms.
#define SPARBUCH_FORM_TEST_CLEANUP(dog, forms)                                                     \
    do {                                                                                           \
        (dog)->Settle();                                                                           \
        const QStringList problems = (dog)->Problems();                                            \
        (dog).reset();                                                                             \
        (forms).reset();                                                                           \
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));             \
    } while (false)

// Both forms, created in the program's order, the savings form shown and active with the
// decimal comma in force.
struct Forms {
    Forms() {
        separator = Dezimaltrennzeichen;
        Dezimaltrennzeichen = ',';
        SetApplicationTitle(QStringLiteral("Sparbuch"));
        SetFailureReporter(ReportFailure);
        spar = std::make_unique<TSparbuch>();
        wechsel = std::make_unique<TWechselkurs>(spar.get());
        spar->show();
        spar->activateWindow();
    }
    ~Forms() {
        wechsel.reset();
        spar.reset();
        Dezimaltrennzeichen = separator;
    }
    bool Active() { return QTest::qWaitForWindowActive(spar.get()); }

    // Replaces the whole text of an enabled field as the user would: select all, then type.
    void Type(TEdit* field, const QString& keys) {
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, keys);
    }

    std::unique_ptr<TSparbuch> spar;
    std::unique_ptr<TWechselkurs> wechsel;
    char separator;
};
