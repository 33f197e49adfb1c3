#pragma once

// Shared fixture of the form tests: both forms as the program creates them, the program's error
// box as failure reporter, and a watchdog that answers every modal box and records what it said.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "app/error_box.h"
#include "app/title.h"
#include "calc/amount_text.h"
#include "controls/dispatch.h"
#include "forms/spar/sparbuch.h"
#include "forms/wechsel/wechselkurs.h"

// Key events sent to no widget go to the focus widget, as a user's keys do.
inline QWidget* const kFocused = nullptr;

// Answers modal boxes as a user would and keeps their texts: "Ungültiger Wert!" messages as
// "msg:<text>", error boxes as "box:<text>", each with the caption checked by the test.
class BoxWatchdog : public QObject {
public:
    BoxWatchdog() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
        timer_.start();
    }
    QStringList seen;
    QStringList captions;
    // What the watchdog saw since the last call, then forgets it.
    QStringList Take() {
        QStringList out = seen;
        seen.clear();
        captions.clear();
        return out;
    }

private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << QStringLiteral("box:") + box->text();
            captions << box->windowTitle();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (auto* message = modal->findChild<QLabel*>(QStringLiteral("Message"))) {
            seen << QStringLiteral("msg:") + message->text();
            captions << modal->windowTitle();
            if (auto* retry = modal->findChild<QPushButton*>(QStringLiteral("Retry")))
                retry->click();
        }
    }
    QTimer timer_;
};

// Both forms, created in the program's order, the savings form shown and active with the
// decimal comma in force.
struct Forms {
    Forms() {
        separator = Dezimaltrennzeichen;
        Dezimaltrennzeichen = ',';
        SetApplicationTitle(TitleFromFileName(QCoreApplication::applicationFilePath()));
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
