// TSpinEdit: reading Value, stepping and clamping, the refused and the accepted keys, the arrow
// buttons with their repetition (on a hand-driven clock), and the clamp when the field is left.

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include "controls/tbutton.h"
#include "controls/tedit.h"
#include "controls/tform.h"
#include "controls/tspinedit.h"
#include "recording_hooks.h"
#include "support/guarded_test.h"
#include "support/manual_repeat_clock.h"
#include "support/wait_until_active.h"

namespace {

// The term field of the savings form (0..500, step 1) next to a plain edit, with a hand clock.
struct SpinForm {
    // Members are destroyed in reverse order, so this clock must stay declared above the form: the
    // field keeps a pointer to it until the form has gone.
    ManualRepeatClock clock; // outlives the field
    // Must come before edit and spin, whose initialisers call form.Client().
    TForm form;
    TEdit* edit;
    TSpinEdit* spin;
    // Calls of OnChange since construction or the last Start.
    int notifications = 0;
    // The field's text at each notification, so a test can check the order of the steps and not
    // just their number.
    QStringList texts;
    SpinForm()
        : edit(new TEdit(form.Client(), QStringLiteral("EdZinssatz"), QRect(10, 10, 145, 21),
                         QStringLiteral("0,00"))),
          spin(new TSpinEdit(form.Client(), QStringLiteral("SEdLaufzeit"), QRect(10, 40, 89, 22), 0,
                             0, 500)) {
        // Without this the field would run on its own TimerRepeatClock, and clock.Advance would
        // have no effect on the repetition.
        spin->SetRepeatClock(&clock);
        spin->OnChange = [this](QObject* sender) {
            // A failing QCOMPARE returns from the lambda, so a notification with the wrong sender
            // is also left out of the count.
            QCOMPARE(sender, spin);
            ++notifications;
            texts << spin->Text();
        };
        // The edit comes first, so it holds the focus once the form is shown. With two stops in
        // the cycle, Tab on either one leads to the other.
        form.SetTabOrder({edit, spin});
        form.SetDesignedGeometry(QPoint(60, 60), QSize(200, 100), QSize(200, 90));
    }
    // Tests that look at the focus widget need an active window. The result has to be checked by
    // the caller, in a QVERIFY, because a failed check in here could not end the test.
    bool ShowActive() {
        form.show();
        return WaitUntilActive(&form);
    }
    // Writes a start text without counting it.
    void Start(const QString& text) {
        // The reset has to follow SetText, so that a notification raised by the start text itself
        // is dropped.
        spin->SetText(text);
        notifications = 0;
        texts.clear();
    }
    // In the button's own coordinates, since the mouse events are sent to the button and not to
    // the field.
    QPoint UpCentre() const { return spin->UpButton()->rect().center(); }
    QPoint DownCentre() const { return spin->DownButton()->rect().center(); }
};

// How the focus leaves the term field for the plain edit beside it.
enum class Leave {
    Tab,         // Tab, the next control of the cycle
    Click,       // a left click into the edit
    Accelerator, // Alt with the accelerator of a button whose handler focuses the edit
};

} // namespace

// Needed by addColumn<Leave> and QFETCH, which carry the value in a QVariant. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Leave)

class TestTSpinEdit : public GuardedTest {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so the two names must be changed together.
    void value_data();
    void value();
    void steps_data();
    void steps();
    void stepsWithEqualLimitsAreNotClamped();
    void noNotificationAtCreation();
    void refusedKeysBeepAndLeaveText_data();
    void refusedKeysBeepAndLeaveText();
    void middleButtonPasteIsRefused();
    void navigationKeysWork_data();
    void navigationKeysWork();
    void copyWorks();
    void contextMenuOffersCopyAndSelectAllOnly();
    void upDownKeysStep();
    void buttonClickStepsOnceOnRelease();
    void buttonPressGivesFocusAndSelectsAll();
    void buttonPressKeepsSelectionWhenFocused();
    void heldButtonRepeats();
    void heldButtonSuspendsOffTheButton();
    void releaseOffTheButtonAddsNothing();
    void cancelModeStopsRepetition();
    void failingStepStopsRepetition();
    void leavingClampsOutOfRangeValue_data();
    void leavingClampsOutOfRangeValue();
    void windowDeactivationDoesNotClamp();
    void timerClockCallsOnceAndStops();
};

// The accepted form is optional leading blanks, one optional sign and decimal digits whose number
// fits 32 bits. Other texts read as MinValue. The limits play no part in reading: -7 and
// 2147483647 come back as they are, although the field's range is 0..500.
void TestTSpinEdit::value_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("0 -> 0") << "0" << 0;
    QTest::newRow("500 -> 500") << "500" << 500;
    QTest::newRow("-7 -> -7") << "-7" << -7;
    QTest::newRow("+12 -> 12") << "+12" << 12;
    // Leading blanks are skipped, while the trailing blank of "42 " further down spoils the
    // number.
    QTest::newRow("'  42' -> 42") << "  42" << 42;
    QTest::newRow("007 -> 7") << "007" << 7;
    QTest::newRow("2147483647 -> 2147483647") << "2147483647" << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is not
    // part of a C++ literal.
    QTest::newRow("-2147483648 -> -2147483648") << "-2147483648" << int(-2147483647 - 1);
    // Not an integer: MinValue (0 here).
    QTest::newRow("'' -> Min 0") << "" << 0;
    QTest::newRow("abc -> Min 0") << "abc" << 0;
    QTest::newRow("'42 ' -> Min 0") << "42 " << 0;
    QTest::newRow("4,5 -> Min 0") << "4,5" << 0;
    QTest::newRow("1e3 -> Min 0") << "1e3" << 0;
    QTest::newRow("0x10 -> Min 0") << "0x10" << 0;
    QTest::newRow("- -> Min 0") << "-" << 0;
    QTest::newRow("+-1 -> Min 0") << "+-1" << 0;
    // One past the largest int: it neither wraps to a negative number nor stops at the maximum,
    // but counts as no integer.
    QTest::newRow("2147483648 -> Min 0") << "2147483648" << 0;
    // These are the Unicode digits for 1 and 2. A conversion that accepted digits of other scripts
    // would give 12.
    QTest::newRow("Arabic-Indic digits -> Min 0") << QStringLiteral("\u0661\u0662") << 0;
}

void TestTSpinEdit::value() {
    QFETCH(QString, text);
    QFETCH(int, value);
    SpinForm f;
    f.Start(text);
    QCOMPARE(f.spin->Value(), value);
}

// A step reads Value, adds or subtracts 1, clamps the result to 0..500 and notifies if the text
// has changed. From "700" up, 701 becomes 500 and fires; from "500" up, 501 becomes 500 again and
// nothing fires. "abc" reads as 0, goes down to -1 and is clamped to 0, which fires because the
// text differs.
void TestTSpinEdit::steps_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("notifications");

    QTest::newRow("0 up -> 1, fires") << "0" << true << "1" << 1;
    QTest::newRow("1 down -> 0, fires") << "1" << false << "0" << 1;
    QTest::newRow("499 up -> 500, fires") << "499" << true << "500" << 1;
    QTest::newRow("500 up -> 500, nothing") << "500" << true << "500" << 0;
    QTest::newRow("0 down -> 0, nothing") << "0" << false << "0" << 0;
    QTest::newRow("'' up -> 1 (from Min), fires") << "" << true << "1" << 1;
    QTest::newRow("abc down -> 0 (Min, clamped), fires") << "abc" << false << "0" << 1;
    QTest::newRow("700 up -> 500, fires") << "700" << true << "500" << 1;
    QTest::newRow("-5 down -> 0, fires") << "-5" << false << "0" << 1;
    QTest::newRow("007 up -> 8, fires") << "007" << true << "8" << 1;
}

// Calls the step methods directly on a form that is not shown, so neither focus nor keys nor the
// clock take part.
void TestTSpinEdit::steps() {
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(QString, after);
    QFETCH(int, notifications);
    SpinForm f;
    f.Start(start);

    if (up)
        f.spin->StepUp();
    else
        f.spin->StepDown();

    QCOMPARE(f.spin->Text(), after);
    QCOMPARE(f.notifications, notifications);
}

// The last four arguments are start value, minimum, maximum and step. Equal limits mean no limits:
// from 5 with step 3 the field goes up to 8, then down through 5 to 2, where a clamp would hold it
// at 5.
void TestTSpinEdit::stepsWithEqualLimitsAreNotClamped() {
    TSpinEdit spin(nullptr, QStringLiteral("S"), QRect(0, 0, 89, 22), 5, 5, 5, 3);
    spin.StepUp();
    QCOMPARE(spin.Text(), QStringLiteral("8"));
    spin.StepDown();
    spin.StepDown();
    QCOMPARE(spin.Text(), QStringLiteral("2"));
    // The 32-bit arithmetic wraps rather than overflowing.
    spin.SetText(QStringLiteral("2147483647"));
    // 2147483647 + 3 lies two past the smallest int after wrapping: -2147483648 + 2 = -2147483646.
    spin.StepUp();
    QCOMPARE(spin.Text(), QStringLiteral("-2147483646"));
}

void TestTSpinEdit::noNotificationAtCreation() {
    SpinForm f;
    QVERIFY(f.ShowActive());
    // Start is not called here, so the count takes in the showing of the form and the arrival of
    // the focus; neither may notify.
    QTest::keyClick(f.edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.spin);
    QCOMPARE(f.spin->Text(), QStringLiteral("0"));
    QCOMPARE(f.notifications, 0);
    // A value outside the limits is clamped silently at creation.
    TSpinEdit clamped(nullptr, QStringLiteral("S"), QRect(0, 0, 89, 22), 900, 0, 500);
    QCOMPARE(clamped.Text(), QStringLiteral("500"));
}

// Each row gives the key, its modifiers and the text that the event carries. The text is empty for
// combinations sent without a character, so those have to be recognised by key and modifiers.
void TestTSpinEdit::refusedKeysBeepAndLeaveText_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("digit 5 -> beep") << int(Qt::Key_5) << none << "5";
    QTest::newRow("keypad 5 -> beep") << int(Qt::Key_5) << int(Qt::KeypadModifier) << "5";
    QTest::newRow("letter a -> beep") << int(Qt::Key_A) << none << "a";
    QTest::newRow("letter S -> beep") << int(Qt::Key_S) << shift << "S";
    QTest::newRow("Space -> beep") << int(Qt::Key_Space) << none << " ";
    QTest::newRow("minus -> beep") << int(Qt::Key_Minus) << none << "-";
    QTest::newRow("U+00E4 -> beep") << int(Qt::Key_Adiaeresis) << none << QStringLiteral("\u00e4");
    // The key code says nothing here; just the event's text shows that a character was typed.
    QTest::newRow("U+20AC -> beep") << int(Qt::Key_unknown) << none << QStringLiteral("\u20ac");
    QTest::newRow("Backspace -> beep") << int(Qt::Key_Backspace) << none << "\b";
    QTest::newRow("Enter -> beep") << int(Qt::Key_Return) << none << "\r";
    QTest::newRow("keypad Enter -> beep") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r";
    QTest::newRow("Delete -> beep") << int(Qt::Key_Delete) << none << "";
    QTest::newRow("Ctrl+V -> beep") << int(Qt::Key_V) << ctrl << "";
    QTest::newRow("Shift+Insert -> beep") << int(Qt::Key_Insert) << shift << "";
    QTest::newRow("Ctrl+X -> beep") << int(Qt::Key_X) << ctrl << "";
    QTest::newRow("Shift+Delete -> beep") << int(Qt::Key_Delete) << shift << "";
    QTest::newRow("Ctrl+Z -> beep") << int(Qt::Key_Z) << ctrl << "";
    QTest::newRow("Ctrl+Backspace -> beep") << int(Qt::Key_Backspace) << ctrl << "";
}

void TestTSpinEdit::refusedKeysBeepAndLeaveText() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    SpinForm f;
    QVERIFY(f.ShowActive());
    f.Start(QStringLiteral("123"));
    f.spin->setFocus(Qt::MouseFocusReason);
    // Selects the "2" of "123", so a key that slipped through would show: a character would
    // replace it, Delete or Backspace would remove it.
    f.spin->setSelection(1, 1);
    // Gives the paste keys something to insert; a paste that went through would turn "123" into
    // "1773".
    QGuiApplication::clipboard()->setText(QStringLiteral("77"));
    BeepCounter beeps;

    // The events are built by hand so that key, modifiers and text reach the field exactly as the
    // row states them, including pairs such as Key_unknown with a character.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(f.spin, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(f.spin, &release);

    // One beep for press and release together: the release of a refused key must stay silent.
    QCOMPARE(beeps.count, 1);
    QCOMPARE(f.spin->Text(), QStringLiteral("123"));
    QCOMPARE(f.notifications, 0);
    QCOMPARE(f.spin->selectedText(), QStringLiteral("2"));
}

void TestTSpinEdit::middleButtonPasteIsRefused() {
    SpinForm f;
    QVERIFY(f.ShowActive());
    f.Start(QStringLiteral("12"));
    // The selection clipboard, which a middle click pastes from, exists on some platforms only,
    // such as X11. Elsewhere the click has nothing to paste and the test expects no beep.
    if (QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(QStringLiteral("9"), QClipboard::Selection);
    BeepCounter beeps;

    QTest::mouseClick(f.spin, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 10));

    QCOMPARE(f.spin->Text(), QStringLiteral("12"));
    QCOMPARE(f.notifications, 0);
    QCOMPARE(beeps.count, QGuiApplication::clipboard()->supportsSelection() ? 1 : 0);
    // Dropping text would be another way to edit the field past the key filter.
    QVERIFY(!f.spin->acceptDrops());
}

// With Shift the caret moves just as without it, and the text between position 2 and the new caret
// is selected: Shift+Left ends at 1 and selects the "2", Shift+End ends at 5 and selects "345".
void TestTSpinEdit::navigationKeysWork_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selected");

    // Start: "12345" with the caret after "12".
    QTest::newRow("Left -> caret 1") << int(Qt::Key_Left) << int(Qt::NoModifier) << 1 << "";
    QTest::newRow("Right -> caret 3") << int(Qt::Key_Right) << int(Qt::NoModifier) << 3 << "";
    QTest::newRow("Home -> caret 0") << int(Qt::Key_Home) << int(Qt::NoModifier) << 0 << "";
    QTest::newRow("End -> caret 5") << int(Qt::Key_End) << int(Qt::NoModifier) << 5 << "";
    QTest::newRow("Shift+Left -> selects 2")
        << int(Qt::Key_Left) << int(Qt::ShiftModifier) << 1 << "2";
    QTest::newRow("Shift+Right -> selects 3")
        << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 3 << "3";
    QTest::newRow("Shift+Home -> selects 12")
        << int(Qt::Key_Home) << int(Qt::ShiftModifier) << 0 << "12";
    QTest::newRow("Shift+End -> selects 345")
        << int(Qt::Key_End) << int(Qt::ShiftModifier) << 5 << "345";
}

void TestTSpinEdit::navigationKeysWork() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, caret);
    QFETCH(QString, selected);
    SpinForm f;
    f.spin->SetText(QStringLiteral("12345")); // out of range, but a text like any other here
    QVERIFY(f.ShowActive());
    f.spin->setFocus(Qt::MouseFocusReason);
    // Also removes a selection that taking the focus may have left, so that the keys start from a
    // bare caret.
    f.spin->setCursorPosition(2);
    BeepCounter beeps;

    QTest::keyClick(f.spin, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(f.spin->cursorPosition(), caret);
    QCOMPARE(f.spin->selectedText(), selected);
    QCOMPARE(f.spin->Text(), QStringLiteral("12345"));
    QCOMPARE(beeps.count, 0);
}

void TestTSpinEdit::copyWorks() {
    SpinForm f;
    f.spin->SetText(QStringLiteral("250"));
    QVERIFY(f.ShowActive());
    f.spin->setFocus(Qt::MouseFocusReason);
    f.spin->setSelection(0, 2);
    // A known old content shows a copy that did nothing, whatever earlier tests left on the
    // clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    BeepCounter beeps;

    QTest::keyClick(f.spin, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("25"));
    QCOMPARE(beeps.count, 0);
    // Select all changes no text, so it is let through although typed letters are refused.
    QTest::keyClick(f.spin, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.spin->selectedText(), QStringLiteral("250"));
}

void TestTSpinEdit::contextMenuOffersCopyAndSelectAllOnly() {
    SpinForm f;
    f.spin->SetText(QStringLiteral("123"));
    f.spin->setSelection(0, 1);
    // The caller owns the returned menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(f.spin->CreateEditMenu());
    QStringList names;
    QList<bool> enabled;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            names << action->objectName();
            enabled << action->isEnabled();
        }
    }
    // Compared by object name, not by caption. Cut, paste, delete and undo must be absent
    // altogether, not merely disabled.
    QCOMPARE(names, (QStringList{"edit-copy", "select-all"}));
    QCOMPARE(enabled, (QList<bool>{true, true}));

    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    // Relies on copy being the first action and select-all the last. The copy has to come first,
    // while the selection is still the single "1".
    menu->actions().constFirst()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1"));
    menu->actions().constLast()->trigger();
    QCOMPARE(f.spin->selectedText(), QStringLiteral("123"));
    QCOMPARE(f.spin->Text(), QStringLiteral("123"));
}

void TestTSpinEdit::upDownKeysStep() {
    SpinForm f;
    QVERIFY(f.ShowActive());
    f.spin->setFocus(Qt::TabFocusReason);
    // Set after the focus has arrived, so the recorded texts come from the keys alone: 499 to 500,
    // nothing at the limit, then 499 and 498.
    f.Start(QStringLiteral("499"));

    QTest::keyClick(f.spin, Qt::Key_Up);
    QTest::keyClick(f.spin, Qt::Key_Up); // at the limit: nothing
    QTest::keyClick(f.spin, Qt::Key_Down);
    QTest::keyClick(f.spin, Qt::Key_Down);

    QCOMPARE(f.texts, (QStringList{"500", "499", "498"}));
    // The arrow keys must be used up by the field and not move the focus to the neighbouring edit.
    QCOMPARE(QApplication::focusWidget(), f.spin);
}

void TestTSpinEdit::buttonClickStepsOnceOnRelease() {
    SpinForm f;
    QVERIFY(f.ShowActive());
    f.Start(QStringLiteral("10"));
    QAbstractButton* up = f.spin->UpButton();

    // Press and release are sent apart, because the press merely arms the repetition and the step
    // of a short click comes with the release.
    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, f.UpCentre());
    QVERIFY(up->isDown());
    QCOMPARE(f.notifications, 0); // nothing on the press
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, f.UpCentre());
    QVERIFY(!up->isDown());
    QCOMPARE(f.texts, QStringList{"11"});

    QTest::mouseClick(f.spin->DownButton(), Qt::LeftButton, Qt::NoModifier, f.DownCentre());
    QCOMPARE(f.texts, (QStringList{"11", "10"}));
    // The release must also take back the call armed by the press; otherwise a step would follow
    // 400 ms after a short click.
    QVERIFY(!f.clock.Pending());
    // The button itself never takes the focus; a press gives it to the field, so stepping does not
    // count as leaving the field.
    QVERIFY(up->focusPolicy() == Qt::NoFocus);
}

void TestTSpinEdit::buttonPressGivesFocusAndSelectsAll() {
    SpinForm f;
    f.spin->SetText(QStringLiteral("42"));
    QVERIFY(f.ShowActive());
    QCOMPARE(QApplication::focusWidget(), f.edit);

    QTest::mousePress(f.spin->UpButton(), Qt::LeftButton, Qt::NoModifier, f.UpCentre());

    QCOMPARE(QApplication::focusWidget(), f.spin);
    // A press that brings the focus into the field selects its whole text, as the next test
    // contrasts with a field that already has the focus.
    QCOMPARE(f.spin->selectedText(), QStringLiteral("42"));
    QTest::mouseRelease(f.spin->UpButton(), Qt::LeftButton, Qt::NoModifier, f.UpCentre());
    QCOMPARE(f.spin->Text(), QStringLiteral("43"));
}

void TestTSpinEdit::buttonPressKeepsSelectionWhenFocused() {
    SpinForm f;
    f.spin->SetText(QStringLiteral("42"));
    QVERIFY(f.ShowActive());
    QTest::mouseClick(f.spin, Qt::LeftButton, Qt::NoModifier, QPoint(4, f.spin->height() / 2));
    QCOMPARE(QApplication::focusWidget(), f.spin);
    // Puts down a bare caret, so a selection seen after the press could only come from the press.
    f.spin->setCursorPosition(1);

    QTest::mousePress(f.spin->DownButton(), Qt::LeftButton, Qt::NoModifier, f.DownCentre());

    QVERIFY(!f.spin->hasSelectedText());
    QTest::mouseRelease(f.spin->DownButton(), Qt::LeftButton, Qt::NoModifier, f.DownCentre());
    QCOMPARE(f.spin->Text(), QStringLiteral("41"));
}

// The first step comes 400 ms after the press, the later ones every 100 ms. The field starts at 0,
// so the text equals the number of steps made.
void TestTSpinEdit::heldButtonRepeats() {
    SpinForm f;
    QVERIFY(f.ShowActive());
    QAbstractButton* up = f.spin->UpButton();

    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, f.UpCentre());
    // One millisecond short of the first delay.
    f.clock.Advance(399);
    QCOMPARE(f.notifications, 0);
    f.clock.Advance(1); // 400 ms after the press
    QCOMPARE(f.texts, QStringList{"1"});
    f.clock.Advance(99);
    QCOMPARE(f.notifications, 1);
    f.clock.Advance(1); // 500
    QCOMPARE(f.notifications, 2);
    // Moves the time from 500 to 750. Two steps fall due on the way, so a call that is armed again
    // during Advance has to run within the same Advance.
    f.clock.Advance(250); // 600, 700
    QCOMPARE(f.texts, (QStringList{"1", "2", "3", "4"}));

    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, f.UpCentre());
    QCOMPARE(f.texts.last(), QStringLiteral("5")); // one more on the release over the button
    // The step due at 800 must not come any more after the release.
    f.clock.Advance(1000);
    QCOMPARE(f.notifications, 5);
    QVERIFY(!f.clock.Pending());
}

void TestTSpinEdit::heldButtonSuspendsOffTheButton() {
    SpinForm f;
    QVERIFY(f.ShowActive());
    f.Start(QStringLiteral("100"));
    QAbstractButton* down = f.spin->DownButton();
    // 20 pixels past the right edge, in button coordinates. The held button goes on receiving the
    // mouse events, so they are sent to it even with the pointer outside.
    const QPoint off(down->width() + 20, down->height() / 2);

    QTest::mousePress(down, Qt::LeftButton, Qt::NoModifier, f.DownCentre());
    f.clock.Advance(400);
    QCOMPARE(f.texts, QStringList{"99"});
    QTest::mouseMove(down, off);
    QVERIFY(!down->isDown()); // shown released while the pointer is off
    f.clock.Advance(300);     // 500, 600, 700 pass without steps
    QCOMPARE(f.notifications, 1);
    QTest::mouseMove(down, f.DownCentre());
    QVERIFY(down->isDown());
    // The next step comes 100 ms after the return; coming back does not start a new 400 ms delay.
    f.clock.Advance(100); // 800: resumed
    QCOMPARE(f.texts, (QStringList{"99", "98"}));
    // The pointer is over the button again, so the release adds its own step, from 98 to 97.
    QTest::mouseRelease(down, Qt::LeftButton, Qt::NoModifier, f.DownCentre());
    QCOMPARE(f.texts, (QStringList{"99", "98", "97"}));
}

void TestTSpinEdit::releaseOffTheButtonAddsNothing() {
    SpinForm f;
    QVERIFY(f.ShowActive());
    QAbstractButton* up = f.spin->UpButton();
    const QPoint off(-30, up->height() / 2);

    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, f.UpCentre());
    // Steps at 400 and 500, giving 1 and 2.
    f.clock.Advance(500);
    QCOMPARE(f.notifications, 2);
    QTest::mouseMove(up, off);
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, off);
    f.clock.Advance(1000);

    QCOMPARE(f.texts, (QStringList{"1", "2"}));
    QVERIFY(!up->isDown());
    // A short press released off the button makes no step at all.
    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, f.UpCentre());
    // No move goes before this release, so the position of the release itself has to decide that
    // it makes no step.
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, off);
    QCOMPARE(f.notifications, 2);
}

void TestTSpinEdit::cancelModeStopsRepetition() {
    SpinForm f;
    QVERIFY(f.ShowActive());
    QAbstractButton* up = f.spin->UpButton();

    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, f.UpCentre());
    f.clock.Advance(400);
    QCOMPARE(f.notifications, 1);
    // Called without an argument, it has to find the held button by itself, show it released and
    // end the repetition.
    CancelMode();
    QVERIFY(!up->isDown());
    f.clock.Advance(1000);
    // The user's finger is still on the mouse button after a cancel, so a release arrives later,
    // here over the arrow. It must not pass for a click.
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, f.UpCentre());

    QCOMPARE(f.texts, QStringList{"1"}); // no step after the cancel, none on the release
}

void TestTSpinEdit::failingStepStopsRepetition() {
    RecordingReporter reporter; // calls CancelMode first, as the application's reporter does
    SpinForm f;
    QVERIFY(f.ShowActive());
    int runs = 0;
    // Replaces the handler of SpinForm, so notifications and texts stay empty here and runs does
    // the counting.
    f.spin->OnChange = [&](QObject*) {
        ++runs;
        if (f.spin->Text() == QLatin1String("2"))
            throw std::overflow_error("Gleitkommaüberlauf");
    };
    QAbstractButton* up = f.spin->UpButton();

    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, f.UpCentre());
    // Steps at 400 and 500 reach 1 and 2, and the second one throws. Without a stop, 17 steps
    // would fit into the 2000 ms and the release would add another. The exception must not pass
    // out of Advance either, or the test would end here.
    f.clock.Advance(2000);
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, f.UpCentre());

    QCOMPARE(runs, 2);                     // steps to 1 and 2, then nothing more
    QCOMPARE(reporter.messages.size(), 1); // one box
    // The failure is reported for the field, the sender of OnChange, and not for the arrow button
    // that was held.
    QCOMPARE(reporter.senders, QList<QObject*>{f.spin});
    QCOMPARE(f.spin->Text(), QStringLiteral("2")); // the step stays made
    QVERIFY(!up->isDown());
}

// Leaving compares the value with the limits, not the text with its normal form. "0500" reads as
// 500 and "abc" as 0; both lie within 0..500, so the text stays as typed. Only a value outside is
// rewritten, with one notification.
void TestTSpinEdit::leavingClampsOutOfRangeValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("notifications");

    QTest::newRow("600 -> 500, fires") << "600" << Leave::Tab << "500" << 1;
    QTest::newRow("-3 -> 0, fires") << "-3" << Leave::Tab << "0" << 1;
    QTest::newRow("250 -> 250, nothing") << "250" << Leave::Tab << "250" << 0;
    QTest::newRow("abc -> abc (reads as Min), nothing") << "abc" << Leave::Tab << "abc" << 0;
    QTest::newRow("'' -> '', nothing") << "" << Leave::Tab << "" << 0;
    QTest::newRow("0500 -> 0500, nothing") << "0500" << Leave::Tab << "0500" << 0;
    // Any way of leaving the field clamps, not only Tab.
    QTest::newRow("click: 600 -> 500, fires") << "600" << Leave::Click << "500" << 1;
    QTest::newRow("click: -3 -> 0, fires") << "-3" << Leave::Click << "0" << 1;
    QTest::newRow("click: 250 -> 250, nothing") << "250" << Leave::Click << "250" << 0;
    QTest::newRow("accelerator: 600 -> 500, fires") << "600" << Leave::Accelerator << "500" << 1;
    QTest::newRow("accelerator: -3 -> 0, fires") << "-3" << Leave::Accelerator << "0" << 1;
    QTest::newRow("accelerator: abc -> abc, nothing") << "abc" << Leave::Accelerator << "abc" << 0;
}

void TestTSpinEdit::leavingClampsOutOfRangeValue() {
    QFETCH(QString, text);
    QFETCH(Leave, leave);
    QFETCH(QString, after);
    QFETCH(int, notifications);
    SpinForm f;
    // A local declared after f, so it is destroyed before the form and takes itself off its
    // parent, which therefore does not delete it a second time.
    TButton go(f.form.Client(), QStringLiteral("BtGo"), QRect(110, 40, 80, 25),
               QStringLiteral("&Los"));
    // Sets the focus in code, so the field is left without Tab and without a click on the edit.
    go.OnClick = [&](QObject*) { f.edit->setFocus(); };
    QVERIFY(f.ShowActive());
    f.spin->setFocus(Qt::TabFocusReason);
    // Comes after setFocus, so that the out-of-range text stands in a focused field and the count
    // covers just the leaving.
    f.Start(text);

    switch (leave) {
    case Leave::Tab:
        QTest::keyClick(f.spin, Qt::Key_Tab);
        break;
    case Leave::Click:
        QTest::mouseClick(f.edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        break;
    case Leave::Accelerator:
        // The "&" in "&Los" makes Alt+L the accelerator. It has to get from the field to the
        // button although the field refuses typed letters.
        QTest::keyClick(f.spin, Qt::Key_L, Qt::AltModifier);
        break;
    }

    QCOMPARE(QApplication::focusWidget(), f.edit);
    QCOMPARE(f.spin->Text(), after);
    QCOMPARE(f.notifications, notifications);
}

// When another window becomes active the field loses the keyboard but is still the form's current
// control, so this does not count as leaving and 900 stays, outside the limits.
void TestTSpinEdit::windowDeactivationDoesNotClamp() {
    SpinForm f;
    QVERIFY(f.ShowActive());
    f.spin->setFocus(Qt::TabFocusReason);
    f.Start(QStringLiteral("900"));
    QWidget other;
    other.setGeometry(400, 400, 100, 100);
    other.show();
    other.activateWindow();
    // Waits for the change of window to happen; otherwise the checks below could pass before the
    // field has lost the keyboard.
    QVERIFY(WaitUntilActive(&other));

    QCOMPARE(f.spin->Text(), QStringLiteral("900"));
    QCOMPARE(f.notifications, 0);
}

void TestTSpinEdit::timerClockCallsOnceAndStops() {
    // Checked with the real event loop, as a counterpart to the hand clock. A call runs once for
    // each Start, and the clock holds one pending call at most.
    TimerRepeatClock clock;
    QStringList calls;
    clock.Start(0, [&] { calls << QStringLiteral("first"); });
    clock.Start(0, [&] { calls << QStringLiteral("second"); }); // replaces the pending call
    (void)QTest::qWaitFor([&] { return calls == QStringList{"second"}; });
    // The result of the wait is dropped because this comparison fails in the same case and also
    // prints the list.
    QCOMPARE(calls, QStringList{"second"});
    clock.Start(0, [&] { calls << QStringLiteral("stopped"); });
    clock.Stop();
    // A stopped clock can be started again.
    clock.Start(0, [&] { calls << QStringLiteral("third"); });
    (void)QTest::qWaitFor([&] { return calls == QStringList{"second", "third"}; });
    QCOMPARE(calls, (QStringList{"second", "third"}));

    // The field runs on this clock unless it is given another one.
    TSpinEdit spin(nullptr, QStringLiteral("S"), QRect(0, 0, 89, 22), 0, 0, 500);
    // With no clock set, the field has to supply a TimerRepeatClock of its own.
    QVERIFY(dynamic_cast<TimerRepeatClock*>(spin.Clock()));
    ManualRepeatClock manual;
    spin.SetRepeatClock(&manual);
    QCOMPARE(spin.Clock(), &manual);
    // Null brings back the timer clock. It also detaches manual, which is declared after spin and
    // so destroyed before it.
    spin.SetRepeatClock(nullptr);
    QVERIFY(dynamic_cast<TimerRepeatClock*>(spin.Clock()));
}

// Supplies main with a QApplication, which the widgets need. The .moc include below is required
// because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestTSpinEdit)
#include "tst_tspinedit.moc"
