// Check box, push buttons, the close button, labels and group boxes: clicks, Space and Enter,
// accelerators with and without Alt, Esc, the arrow keys among siblings, and CancelMode.

#include <QTest>

#include "controls/input/navigation.h"
#include "recording_hooks.h"
#include "savings_layout.h"
#include "support/guarded_test.h"
#include "support/wait_until_active.h"

namespace {

// Counts OnClick runs and keeps the state each run saw.
struct ClickRecorder {
    int count = 0;
    // The state is read inside the handler, so the list shows both how often it ran and whether
    // the toggle had already happened by then.
    QList<bool> checkedSeen;
};

} // namespace

// Each test builds its own layout or window, so no focus, text or handler carries over from one
// test or data row to the next. Qt Test runs a slot ending in _data first and then calls its
// namesake once per row.
class TestButtons : public GuardedTest {
    Q_OBJECT

private slots:
    void checkBoxTogglesOnClickAndSpace();
    void checkBoxWholeAreaAnswersTheMouse();
    void checkBoxPressGivesFocusReleaseOutsideDoesNothing();
    void checkBoxFailingHandlerKeepsToggle();
    void buttonPresses_data();
    void buttonPresses();
    void escapeDoesNothing();
    void buttonReleaseOutsideDoesNothing();
    void cancelModeReleasesPressedButton();
    void accelerators_data();
    void accelerators();
    void disabledButtonIgnoresAccelerator();
    void arrowKeysMoveAmongSiblings_data();
    void arrowKeysMoveAmongSiblings();
    void arrowKeysFollowTheHandedCycle();
    void closeButton_data();
    void closeButton();
    void closeButtonDisabledImage();
    void labelAutoSize();
    void groupBoxIsNoTabStop();
};

void TestButtons::checkBoxTogglesOnClickAndSpace() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    ClickRecorder r;
    l.cbox->OnClick = [&](QObject* sender) {
        // A failed QCOMPARE returns from the lambda only, not from the test. That run then adds
        // nothing to the recorder, and the comparison of the recorded states below fails as well.
        QCOMPARE(sender, l.cbox);
        ++r.count;
        r.checkedSeen << l.cbox->Checked();
    };

    // The box starts unchecked, so the click and the two Space keys should give checked,
    // unchecked, checked. Each run has to see the new state, which means that the toggle comes
    // before OnClick.
    QTest::mouseClick(l.cbox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
    QTest::keyClick(l.cbox, Qt::Key_Space);
    QTest::keyClick(l.cbox, Qt::Key_Space);

    // The outer parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    QCOMPARE(r.checkedSeen, (QList<bool>{true, false, true}));
    QVERIFY(l.cbox->Checked());
    QVERIFY(!l.cbox->isTristate());
}

void TestButtons::checkBoxWholeAreaAnswersTheMouse() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    int clicks = 0;
    l.cbox->OnClick = [&](QObject*) { ++clicks; };
    // The far right of the control lies beyond the end of the caption.
    const QPoint farRight(l.cbox->width() - 2, l.cbox->height() - 2);

    // Widget coordinates end at width - 1 and height - 1, so this point is one pixel inside the
    // right and bottom edges.
    QTest::mouseClick(l.cbox, Qt::LeftButton, Qt::NoModifier, farRight);

    QCOMPARE(clicks, 1);
    QVERIFY(l.cbox->Checked());
}

void TestButtons::checkBoxPressGivesFocusReleaseOutsideDoesNothing() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    int clicks = 0;
    l.cbox->OnClick = [&](QObject*) { ++clicks; };
    QCOMPARE(QApplication::focusWidget(), l.edA);

    // The press alone has to move the focus from the first edit to the check box; the release is
    // still to come.
    QTest::mousePress(l.cbox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
    QCOMPARE(QApplication::focusWidget(), l.cbox);
    const QPoint outside(l.cbox->width() + 30, 11);
    // The move and the release are still sent to the check box, with a position 30 pixels past its
    // width, as for a control that holds the mouse during a press.
    QTest::mouseMove(l.cbox, outside);
    QTest::mouseRelease(l.cbox, Qt::LeftButton, Qt::NoModifier, outside);

    QCOMPARE(clicks, 0);
    QVERIFY(!l.cbox->Checked());
}

void TestButtons::checkBoxFailingHandlerKeepsToggle() {
    // The installed hook captures the reporter's address. Declared first, the reporter is
    // destroyed last and outlives the form whose handlers may report to it.
    RecordingReporter reporter;
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    l.cbox->OnClick = [](QObject*) {
        throw std::runtime_error("'abc' ist kein gültiger Gleitkommawert");
    };

    QTest::mouseClick(l.cbox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));

    // The toggle is done before the handler runs, and a throwing handler does not take it back.
    QVERIFY(l.cbox->Checked());
    // A list of exactly one sender also proves that the failure was reported once and not again
    // further up.
    QCOMPARE(reporter.senders, QList<QObject*>{l.cbox});
}

// The key and the modifiers are stored as int because a row's values must have exactly the type of
// their column, and so must the QFETCH that reads them.
void TestButtons::buttonPresses_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Space -> one press") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    QTest::newRow("Enter -> one press") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    // Qt gives the keypad's Enter a key code of its own, Key_Enter, and marks it with
    // KeypadModifier, so it needs a row apart from Key_Return.
    QTest::newRow("keypad Enter -> one press")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Shift+Enter -> nothing") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0;
    QTest::newRow("Ctrl+Enter -> nothing") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
    QTest::newRow("Esc -> nothing") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0;
    QTest::newRow("x (no accelerator) -> nothing") << int(Qt::Key_X) << int(Qt::NoModifier) << 0;
}

void TestButtons::buttonPresses() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    int count = 0;
    l.btW->OnClick = [&](QObject* sender) {
        QCOMPARE(sender, l.btW);
        ++count;
    };
    l.btW->setFocus(Qt::TabFocusReason);

    QTest::keyClick(l.btW, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(count, clicks);
    QCOMPARE(QApplication::focusWidget(), l.btW);
    QVERIFY(l.form.isVisible());

    // A plain click must still add exactly one press, whatever the key did before: the Space row
    // ends at 2, the Esc row at 1. This also shows that the key left the button neither stuck nor
    // disabled.
    QTest::mouseClick(l.btW, Qt::LeftButton);
    QCOMPARE(count, clicks + 1);
    // Qt lets Enter in another control of a dialog press a default or auto-default button, so both
    // properties have to be off.
    QVERIFY(!l.btW->isDefault() && !l.btW->autoDefault());
}

void TestButtons::escapeDoesNothing() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    int clicks = 0;
    l.btW->OnClick = [&](QObject*) { ++clicks; };
    // One place of each kind that takes the focus: edit, spin edit, check box, close button, radio
    // item and push button.
    const QList<QWidget*> places{l.edA, l.sed, l.cbox, l.bbt, l.rgB->Item(1), l.btW};
    for (QWidget* place : places) {
        place->setFocus(Qt::TabFocusReason);
        QTest::keyClick(place, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), place);
    }
    QCOMPARE(clicks, 0);
    QVERIFY(l.form.isVisible());
    // Esc went to this edit too and must have left its text as it was.
    QCOMPARE(l.edA->Text(), QStringLiteral("0,00"));
}

void TestButtons::buttonReleaseOutsideDoesNothing() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    int clicks = 0;
    l.btW->OnClick = [&](QObject*) { ++clicks; };
    // A negative x lies left of the button, while y is still within its height.
    const QPoint outside(-5, 5);

    QTest::mousePress(l.btW, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(QApplication::focusWidget(), l.btW);
    QTest::mouseMove(l.btW, outside);
    QTest::mouseRelease(l.btW, Qt::LeftButton, Qt::NoModifier, outside);

    QCOMPARE(clicks, 0);
}

void TestButtons::cancelModeReleasesPressedButton() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    int clicks = 0;
    l.btW->OnClick = [&](QObject*) { ++clicks; };
    int toggles = 0;
    l.cbox->OnClick = [&](QObject*) { ++toggles; };

    QTest::mousePress(l.btW, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(l.btW->isDown());
    CancelMode();
    QVERIFY(!l.btW->isDown());
    QTest::mouseMove(l.btW, QPoint(12, 12)); // back over it: stays released
    QVERIFY(!l.btW->isDown());
    // This release lies inside the button and would count as a click if the press were still held,
    // so a click count of 0 shows that CancelMode really dropped it.
    QTest::mouseRelease(l.btW, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));

    // The check box gets the same treatment without a move in between: press and release hit the
    // same point, and only the CancelMode call keeps it from toggling.
    QTest::mousePress(l.cbox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
    CancelMode();
    QTest::mouseRelease(l.cbox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));

    QCOMPARE(clicks, 0);
    QCOMPARE(toggles, 0);
    CancelMode(); // nobody holds the capture: nothing happens
}

// The focus column holds a control's object name, or the word item for the second radio item of
// the calculation group. The last column is the text expected in the first edit after the key.
void TestButtons::accelerators_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("edAText");

    const int none = Qt::NoModifier;
    const int alt = Qt::AltModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("EdA Alt+W -> press")
        << "EdAnfangskapital" << int(Qt::Key_W) << alt << 1 << "0,00";
    QTest::newRow("SEd Alt+W -> press") << "SEdLaufzeit" << int(Qt::Key_W) << alt << 1 << "0,00";
    QTest::newRow("CBox Alt+W -> press")
        << "CBoxZinseszins" << int(Qt::Key_W) << alt << 1 << "0,00";
    // A control that takes no text input accepts the bare letter, with or without Shift, as an
    // accelerator. In the edits the letter belongs to the text, so Alt is required there.
    QTest::newRow("CBox w -> press") << "CBoxZinseszins" << int(Qt::Key_W) << none << 1 << "0,00";
    QTest::newRow("CBox W (Shift) -> press")
        << "CBoxZinseszins" << int(Qt::Key_W) << shift << 1 << "0,00";
    QTest::newRow("radio item w -> press") << "item" << int(Qt::Key_W) << none << 1 << "0,00";
    QTest::newRow("BBt w -> press") << "BBtSchliessen" << int(Qt::Key_W) << none << 1 << "0,00";
    QTest::newRow("BtW w -> press itself")
        << "BtWechselkurs" << int(Qt::Key_W) << none << 1 << "0,00";
    // Focus given as by Tab selects the whole text, so the typed letter replaces 0,00 and the
    // result is w, not 0,00w.
    QTest::newRow("EdA w -> typed, no press")
        << "EdAnfangskapital" << int(Qt::Key_W) << none << 0 << "w";
    QTest::newRow("SEd w -> refused, no press")
        << "SEdLaufzeit" << int(Qt::Key_W) << none << 0 << "0,00";
    QTest::newRow("CBox q -> nothing") << "CBoxZinseszins" << int(Qt::Key_Q) << none << 0 << "0,00";
    QTest::newRow("CBox Ctrl+W -> nothing")
        << "CBoxZinseszins" << int(Qt::Key_W) << int(Qt::ControlModifier) << 0 << "0,00";
}

void TestButtons::accelerators() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(QString, edAText);
    BeepCounter beeps;
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    int count = 0;
    l.btW->OnClick = [&](QObject*) { ++count; };
    QWidget* target = focus == QLatin1String("item") ? static_cast<QWidget*>(l.rgB->Item(1))
                                                     : l.form.findChild<QWidget*>(focus);
    // A name in the data that matches no control gives null, and this stops the row before the
    // pointer is used.
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(count, presses);
    QCOMPARE(QApplication::focusWidget(), target); // an accelerator moves no focus
    QCOMPARE(l.edA->Text(), edAText);
    // The only beep comes from the spin edit refusing a bare w. Its Alt+W row has the same target
    // but presses the button, so 0 beeps are expected there.
    QCOMPARE(beeps.count, target == l.sed && modifiers == Qt::NoModifier ? 1 : 0);
}

void TestButtons::disabledButtonIgnoresAccelerator() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    int count = 0;
    l.btW->OnClick = [&](QObject*) { ++count; };
    l.btW->setEnabled(false);
    l.cbox->setFocus(Qt::TabFocusReason);

    QTest::keyClick(l.cbox, Qt::Key_W, Qt::AltModifier);
    QTest::keyClick(l.cbox, Qt::Key_W);
    // Calling Press directly goes past the key handling, so the disabled state has to be respected
    // there as well and not just in the search for an accelerator.
    l.btW->Press();

    QCOMPARE(count, 0);
}

// Right and Down step forward, Left and Up step back. A target with a slash names a radio group
// and the index of its item; any other target is a plain object name.
void TestButtons::arrowKeysMoveAmongSiblings_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");

    // Within the group box: EdA, EdZ, SEd, EdE (disabled), CBox.
    QTest::newRow("CBox Right -> EdA (wraps)")
        << "CBoxZinseszins" << int(Qt::Key_Right) << "EdAnfangskapital";
    QTest::newRow("CBox Down -> EdA (wraps)")
        << "CBoxZinseszins" << int(Qt::Key_Down) << "EdAnfangskapital";
    // The previous sibling is EdE, which is disabled and cannot take the focus, so the step goes
    // on to SEd.
    QTest::newRow("CBox Left -> SEd (skips disabled EdE)")
        << "CBoxZinseszins" << int(Qt::Key_Left) << "SEdLaufzeit";
    QTest::newRow("CBox Up -> SEd (skips disabled EdE)")
        << "CBoxZinseszins" << int(Qt::Key_Up) << "SEdLaufzeit";
    // At form level: GBox, BBt, RGB, RGW, BtW.
    QTest::newRow("BBt Right -> RGB selected item")
        << "BBtSchliessen" << int(Qt::Key_Right) << "RGBerechnung/1";
    // The group box itself takes no focus. Stepping onto it enters it at its first tab stop, even
    // when moving backwards.
    QTest::newRow("BBt Left -> GBox first tab stop EdA")
        << "BBtSchliessen" << int(Qt::Key_Left) << "EdAnfangskapital";
    QTest::newRow("BtW Right -> GBox first tab stop EdA (wraps)")
        << "BtWechselkurs" << int(Qt::Key_Right) << "EdAnfangskapital";
    QTest::newRow("BtW Up -> RGW selected item")
        << "BtWechselkurs" << int(Qt::Key_Up) << "RGWaehrung/0";
}

void TestButtons::arrowKeysMoveAmongSiblings() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    QWidget* start = l.form.findChild<QWidget*>(from);
    QVERIFY(start);
    QWidget* expected = nullptr;
    if (to.contains(QLatin1Char('/'))) {
        // For RGBerechnung/1 the first section gives the group's name and the rest gives the index
        // 1.
        auto* group = l.form.findChild<TRadioGroup*>(to.section(QLatin1Char('/'), 0, 0));
        expected = group->Item(to.section(QLatin1Char('/'), 1).toInt());
    } else {
        expected = l.form.findChild<QWidget*>(to);
    }
    QVERIFY(expected);
    int clicks = 0;
    // Both groups share one handler, so a selection change in either of them is counted.
    l.rgB->OnClick = l.rgW->OnClick = [&](QObject*) { ++clicks; };
    // The start gets its focus as by mouse, so a selection found in the target edit comes from the
    // arrow key's move.
    start->setFocus(Qt::MouseFocusReason);

    QTest::keyClick(start, Qt::Key(key));

    QCOMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(clicks, 0); // the selected item takes the focus; nothing new is selected
    // The cast gives null for targets that are no TEdit, such as radio items, and those rows skip
    // the selection check.
    if (auto* edit = qobject_cast<TEdit*>(expected))
        QCOMPARE(edit->selectedText(), edit->Text()); // entered from the keyboard
}

void TestButtons::arrowKeysFollowTheHandedCycle() {
    // A window's handed cycle, not Qt's focus chain (the order of creation), orders the siblings.
    QWidget window;
    window.setGeometry(40, 40, 300, 60);
    auto* a = new TButton(&window, QStringLiteral("BtA"), QRect(0, 0, 80, 25), QStringLiteral("A"));
    auto* b =
        new TButton(&window, QStringLiteral("BtB"), QRect(100, 0, 80, 25), QStringLiteral("B"));
    auto* c =
        new TButton(&window, QStringLiteral("BtC"), QRect(200, 0, 80, 25), QStringLiteral("C"));
    // The cycle deliberately differs from creation and position: from BtA, Right has to reach BtC
    // at x = 200 although BtB was created next and lies nearer at x = 100.
    SetTabCycle(&window, {a, c, b});
    window.show();
    QVERIFY(WaitUntilActive(&window));
    a->setFocus(Qt::MouseFocusReason);

    QTest::keyClick(a, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), c);
    QTest::keyClick(c, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), b);
}

void TestButtons::closeButton_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    // key 0: a mouse click on the button.
    QTest::newRow("click -> closed") << "BBtSchliessen" << 0 << int(Qt::NoModifier);
    QTest::newRow("Space on BBt -> closed")
        << "BBtSchliessen" << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Enter on BBt -> closed")
        << "BBtSchliessen" << int(Qt::Key_Return) << int(Qt::NoModifier);
    // In an edit the accelerator needs Alt; the two rows after this one use the bare letter on
    // controls that take no text.
    QTest::newRow("Alt+S in EdZ -> closed")
        << "EdZinssatz" << int(Qt::Key_S) << int(Qt::AltModifier);
    QTest::newRow("S alone on CBox -> closed")
        << "CBoxZinseszins" << int(Qt::Key_S) << int(Qt::NoModifier);
    QTest::newRow("s alone on radio item -> closed")
        << "RGWaehrung/0" << int(Qt::Key_S) << int(Qt::NoModifier);
}

void TestButtons::closeButton() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    int handlerRuns = 0;
    l.bbt->OnClick = [&](QObject*) { ++handlerRuns; };
    // A slash selects the first item of the currency group; the index in the data is not parsed
    // here.
    QWidget* target = focus.contains(QLatin1Char('/')) ? static_cast<QWidget*>(l.rgW->Item(0))
                                                       : l.form.findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);

    if (key == 0)
        QTest::mouseClick(l.bbt, Qt::LeftButton);
    else
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QVERIFY(!l.form.isVisible()); // a form that is neither main nor modal is hidden
    QCOMPARE(handlerRuns, 0);     // the close kind runs no handler
    // The ampersand before the S is what makes S the accelerator used by the data rows.
    QCOMPARE(l.bbt->text(), QStringLiteral("&Schließen"));
    QVERIFY(!l.bbt->icon().isNull());
    QVERIFY(!l.bbt->isDefault() && !l.bbt->autoDefault());
}

void TestButtons::closeButtonDisabledImage() {
    SavingsLayout l;
    const QIcon icon = l.bbt->icon();
    // Both images are taken at the button's own icon size, so a difference between them comes from
    // the mode and not from scaling.
    const QImage normal = icon.pixmap(l.bbt->iconSize(), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(l.bbt->iconSize(), QIcon::Disabled).toImage();
    // Without the null checks, one missing image would differ from the other and let the last
    // comparison pass.
    QVERIFY(!normal.isNull());
    QVERIFY(!disabled.isNull());
    QVERIFY(normal != disabled);
}

void TestButtons::labelAutoSize() {
    SavingsLayout l;
    const QFontMetrics metrics(l.lbDM1->font());
    QCOMPARE(l.lbDM1->pos(), SavingsDesign::kLbDM1.geometry.topLeft());
    // the text's extent, which may exceed its advance by a pixel of overhang
    const auto fits = [&](const QString& text) {
        // With an advance of 20 pixels, widths from 20 to 22 are accepted; a label still sized for
        // another text should fall outside.
        const int advance = metrics.horizontalAdvance(text);
        return l.lbDM1->width() >= advance && l.lbDM1->width() <= advance + 2;
    };
    QVERIFY(fits(QStringLiteral("DM")));
    QVERIFY(l.lbDM1->height() >= metrics.height() && l.lbDM1->height() <= metrics.height() + 2);

    l.lbDM1->SetCaption(QStringLiteral("Euro"));
    QCOMPARE(l.lbDM1->Caption(), QStringLiteral("Euro"));
    QCOMPARE(l.lbDM1->pos(), SavingsDesign::kLbDM1.geometry.topLeft()); // keeps its left edge
    QVERIFY(fits(QStringLiteral("Euro")));
    // Euro has to be wider than DM in this font, or the check above could pass for a label that
    // never resized.
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("Euro")) >
            metrics.horizontalAdvance(QStringLiteral("DM")));

    // A resize by hand stays until the caption really changes.
    l.lbDM1->resize(100, 13);
    // The caption is already Euro, so setting it again is no change and must not bring back the
    // automatic width.
    l.lbDM1->SetCaption(QStringLiteral("Euro"));
    QCOMPARE(l.lbDM1->width(), 100);
    QCOMPARE(l.lbDM1->objectName(), QStringLiteral("LbDM1"));
}

void TestButtons::groupBoxIsNoTabStop() {
    SavingsLayout l;
    // With NoFocus neither Tab nor a click can put the focus on the group box; only the controls
    // inside it take it.
    QCOMPARE(l.gbox->focusPolicy(), Qt::NoFocus);
    QCOMPARE(l.gbox->title(), QString());
    QCOMPARE(l.edA->parentWidget(), l.gbox);
    // relative to the group box
    QCOMPARE(l.edA->pos(), SavingsDesign::kEdAnfangskapital.geometry.topLeft());
}

// The macro supplies a main that creates the application object and runs the test slots. The moc
// output is included below it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
