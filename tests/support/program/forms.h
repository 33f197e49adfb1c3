#pragma once
// Both forms as the program creates them, for the tests that work them: the savings form shown
// and active, the program's error box as failure reporter, the decimal comma in force.

#include <QtTest>

#include <memory>

#include "app/error_box.h"
#include "app/title.h"
#include "calc/amount_text.h"
#include "controls/dispatch.h"
#include "forms/spar/sparbuch.h"
#include "forms/wechsel/wechselkurs.h"
#include "support/separator_guard.h"

// Key events sent to no widget go to the focus widget, as a user's keys do.
inline QWidget* const kFocused = nullptr;

// Both forms, created in the program's order, the savings form shown and active with the
// decimal comma in force; the separator before is back when they go.
struct Forms {
    Forms() {
        SetApplicationTitle(QStringLiteral("Sparbuch"));
        SetFailureReporter(ReportFailure);
        savings = std::make_unique<TSparbuch>();
        rate = std::make_unique<TWechselkurs>(savings.get());
        savings->show();
        savings->activateWindow();
    }
    ~Forms() {
        rate.reset();
        savings.reset();
    }
    bool Active() { return QTest::qWaitForWindowActive(savings.get()); }

    // Replaces the whole text of an enabled field as the user would: select all, then type.
    void Type(TEdit* field, const QString& keys) {
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, keys);
    }

    // Made first and gone last: the forms live with the decimal comma.
    SeparatorGuard separator{','};
    std::unique_ptr<TSparbuch> savings;
    std::unique_ptr<TWechselkurs> rate;
};
