// TEdit: when the change notification fires (writes, user edits, nothing else), re-entry, the
// trap around the handler, and which way of entering the field selects its text.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QSet>
#include <QStyleFactory>
#include <QStyleHints>
#include <QTest>

#include "controls/tedit.h"
#include "controls/tform.h"
#include "recording_hooks.h"
#include "support/guarded_test.h"
#include "support/heap_in_use.h"
#include "support/wait_until_active.h"

namespace {

// A form with three edits in tab order, shown at a fixed place.
struct EditForm {
    // Must stay the first member: members are initialised in the order of declaration, and the
    // three edits take form.Client() as their parent.
    TForm form;
    TEdit* a;
    TEdit* b;
    TEdit* c;
    EditForm()
        : a(new TEdit(form.Client(), QStringLiteral("EdA"), QRect(10, 10, 145, 21),
                      QStringLiteral("0,00"))),
          b(new TEdit(form.Client(), QStringLiteral("EdB"), QRect(10, 40, 145, 21),
                      QStringLiteral("123,45"))),
          c(new TEdit(form.Client(), QStringLiteral("EdC"), QRect(10, 70, 145, 21),
                      QStringLiteral("abc"))) {
        // Fixes EdA as the first stop and EdB between the other two; the Tab and Shift+Tab tests
        // rely on exactly this order.
        form.SetTabOrder({a, b, c});
        form.SetDesignedGeometry(QPoint(50, 50), QSize(200, 120), QSize(200, 110));
    }
    // Focus and caret blink depend on an active window, so tests that need them wrap this call in
    // QVERIFY and stop if the window does not become active.
    bool ShowActive() {
        form.show();
        return WaitUntilActive(&form);
    }
};

// Counts the notifications of an edit and keeps the text, caret and selection each one saw.
struct ChangeRecorder {
    int count = 0;
    QStringList texts;
    QList<int> carets;
    QStringList selections;
    void Attach(TEdit* edit) {
        // The handler keeps the address of this recorder and takes the edit's single OnChange
        // place. The recorder must therefore stay where it is for as long as the edit can change,
        // and a second Attach to the same edit replaces the first.
        edit->OnChange = [this, edit](QObject* sender) {
            // On a wrong sender QCOMPARE leaves the handler before the count is raised, so such a
            // call is missing from the count as well as reported as a failure.
            QCOMPARE(sender, edit);
            ++count;
            texts << edit->Text();
            carets << edit->cursorPosition();
            selections << edit->selectedText();
        };
    }
};

} // namespace

class TestTEdit : public GuardedTest {
    Q_OBJECT

private slots:
    void writeNotifiesOnlyOnDifference_data();
    void writeNotifiesOnlyOnDifference();
    void writeToDisabledFieldNotifies();
    void writeNotifiesBeforeReturning();
    void reentryNestsAndOuterRunContinues();
    void recalculationStyleNestingEndsOnEqualText();
    void failingHandlerIsTrappedAndWriterContinues();
    void failingNestedHandlerEndsOnlyTheNestedRun();
    void nothingElseNotifies();
    void userEditsNotifyOnce_data();
    void userEditsNotifyOnce();
    void typingNotifiesOncePerKey();
    void editLeavingTheSameTextNotifiesNothing();
    void keyboardEntrySelectsAll_data();
    void keyboardEntrySelectsAll();
    void mouseClickPlacesCaret();
    void reactivationKeepsSelection();
    void keptSelectionWithoutHideSelection();
    void enabledIsTheFieldsOwnFlag();
    void nameAndAccessibility();
    void largePastesKeepTheHeapBounded_data();
    void largePastesKeepTheHeapBounded();
    void undoAfterLargePastes();
    void caretBlinkOfALongTextLeavesQtsPainting_data();
    void caretBlinkOfALongTextLeavesQtsPainting();
    void longTextLooksAsQtPaintsIt_data();
    void longTextLooksAsQtPaintsIt();
};

void TestTEdit::writeNotifiesOnlyOnDifference_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("notifications");

    QTest::newRow("0,00 -> 0,00: equal, nothing") << "0,00"
                                                  << "0,00" << 0;
    QTest::newRow("0,00 -> 0,0: one") << "0,00"
                                      << "0,0" << 1;
    QTest::newRow("'' -> '': equal, nothing") << ""
                                              << "" << 0;
    QTest::newRow("0,00 -> '': one") << "0,00"
                                     << "" << 1;
    QTest::newRow("'' -> 5: one") << ""
                                  << "5" << 1;
    QTest::newRow("abc -> ABC: case matters, one") << "abc"
                                                   << "ABC" << 1;
    QTest::newRow("1 -> '1 ': trailing blank, one") << "1"
                                                    << "1 " << 1;
    // The same letter precomposed and decomposed looks alike but differs code unit by code unit.
    QTest::newRow("U+00E4 -> a U+0308: one")
        << QStringLiteral("\u00e4") << QStringLiteral("a\u0308") << 1;
    QTest::newRow("Euro -> Euro: equal, nothing")
        << QStringLiteral("Euro") << QStringLiteral("Euro") << 0;
}

void TestTEdit::writeNotifiesOnlyOnDifference() {
    QFETCH(QString, before);
    QFETCH(QString, written);
    QFETCH(int, notifications);

    TEdit edit(nullptr, QStringLiteral("Ed"), QRect(0, 0, 145, 21), before);
    ChangeRecorder recorder;
    // Attached after the edit was built with its first text, so the count covers the one write
    // below and nothing from the construction.
    recorder.Attach(&edit);

    edit.SetText(written);

    QCOMPARE(recorder.count, notifications);
    QCOMPARE(edit.Text(), written);
    if (notifications == 1)
        QCOMPARE(recorder.texts, QStringList{written}); // the handler reads the new text
}

void TestTEdit::writeToDisabledFieldNotifies() {
    TEdit edit(nullptr, QStringLiteral("EdEndkapital"), QRect(0, 0, 145, 21),
               QStringLiteral("0,00"));
    edit.SetEnabled(false);
    ChangeRecorder recorder;
    recorder.Attach(&edit);

    // The field goes from "0,00" to "1500" and notifies although it is disabled; the second write
    // finds equal text and stays silent, which makes one notification for two writes.
    edit.SetText(QStringLiteral("1500"));
    edit.SetText(QStringLiteral("1500"));

    QCOMPARE(recorder.count, 1);
    QCOMPARE(recorder.texts, QStringList{QStringLiteral("1500")});
    QVERIFY(!edit.Enabled());
}

void TestTEdit::writeNotifiesBeforeReturning() {
    TEdit edit(nullptr, QStringLiteral("Ed"), QRect(0, 0, 145, 21), QStringLiteral("0,00"));
    QStringList log;
    edit.OnChange = [&](QObject*) { log << QStringLiteral("handler ") + edit.Text(); };

    log << QStringLiteral("before");
    edit.SetText(QStringLiteral("7"));
    log << QStringLiteral("after");

    // A notification queued for the event loop would be missing between the two marks, since no
    // events are processed here; its place in the log proves a direct call inside SetText.
    QCOMPARE(log, (QStringList{"before", "handler 7", "after"}));
}

void TestTEdit::reentryNestsAndOuterRunContinues() {
    TEdit edit(nullptr, QStringLiteral("Ed"), QRect(0, 0, 145, 21), QStringLiteral("0"));
    QStringList log;
    edit.OnChange = [&](QObject*) {
        // Taken before the nested writes, because they change the field under the running handler:
        // when the outermost run reaches its "leave" line the field already holds "3", yet the
        // line must say "1".
        const QString seen = edit.Text();
        log << QStringLiteral("enter ") + seen;
        if (seen == QLatin1String("1"))
            edit.SetText(QStringLiteral("2"));
        // The text "3" matches neither condition, so the third run writes nothing and the
        // recursion ends there.
        if (seen == QLatin1String("2"))
            edit.SetText(QStringLiteral("3"));
        log << QStringLiteral("leave ") + seen;
    };

    edit.SetText(QStringLiteral("1"));

    QCOMPARE(log, (QStringList{"enter 1", "enter 2", "enter 3", "leave 3", "leave 2", "leave 1"}));
    QCOMPARE(edit.Text(), QStringLiteral("3"));
}

void TestTEdit::recalculationStyleNestingEndsOnEqualText() {
    // Two fields share one handler that writes the doubled input into the output field, as the
    // recalculation does; its own write re-enters it once and the second write changes nothing.
    TEdit input(nullptr, QStringLiteral("In"), QRect(0, 0, 145, 21), QStringLiteral("0"));
    TEdit output(nullptr, QStringLiteral("Out"), QRect(0, 30, 145, 21), QStringLiteral("0"));
    output.SetEnabled(false);
    QStringList log;
    // Both fields receive this handler, and the captured references make their runs share one log.
    // The sender's object name, given to the constructor, tells the runs apart.
    const TNotifyEvent recalc = [&](QObject* sender) {
        log << QStringLiteral("enter ") + sender->objectName();
        output.SetText(QString::number(input.Text().toInt() * 2));
        log << QStringLiteral("leave ") + sender->objectName();
    };
    input.OnChange = recalc;
    output.OnChange = recalc;

    // With 21 the run for In writes 42 over the 0 in Out, which starts the run for Out. That one
    // computes 42 again, finds it already there and returns without a third run.
    input.SetText(QStringLiteral("21"));

    QCOMPARE(log, (QStringList{"enter In", "enter Out", "leave Out", "leave In"}));
    QCOMPARE(output.Text(), QStringLiteral("42"));
}

void TestTEdit::failingHandlerIsTrappedAndWriterContinues() {
    RecordingReporter reporter;
    TEdit edit(nullptr, QStringLiteral("Ed"), QRect(0, 0, 145, 21), QStringLiteral("0"));
    QStringList log;
    edit.OnChange = [&](QObject*) {
        log << QStringLiteral("handler");
        throw std::runtime_error("Gleitkommadivision durch Null");
    };

    // The new text is in place before the handler runs, so the exception does not take it back:
    // SetText returns normally and the field still holds "5".
    edit.SetText(QStringLiteral("5"));
    log << QStringLiteral("writer continues");

    QCOMPARE(log, (QStringList{"handler", "writer continues"}));
    QCOMPARE(reporter.messages, QStringList{QStringLiteral("Gleitkommadivision durch Null")});
    QCOMPARE(reporter.senders, QList<QObject*>{&edit});
    QCOMPARE(edit.Text(), QStringLiteral("5"));
}

void TestTEdit::failingNestedHandlerEndsOnlyTheNestedRun() {
    RecordingReporter reporter;
    TEdit input(nullptr, QStringLiteral("In"), QRect(0, 0, 145, 21), QStringLiteral("0"));
    TEdit output(nullptr, QStringLiteral("Out"), QRect(0, 30, 145, 21), QStringLiteral("0"));
    QStringList log;
    input.OnChange = [&](QObject*) {
        log << QStringLiteral("outer before write");
        // The exception from the other field's handler is stopped at that field's own
        // notification, inside this call. It never reaches the code here, so the line after the
        // write is logged.
        output.SetText(QStringLiteral("x"));
        log << QStringLiteral("outer after write");
    };
    output.OnChange = [&](QObject*) {
        log << QStringLiteral("nested");
        throw std::overflow_error("Gleitkommaüberlauf");
        log << QStringLiteral("nested never here");
    };

    input.SetText(QStringLiteral("1"));

    QCOMPARE(log, (QStringList{"outer before write", "nested", "outer after write"}));
    QCOMPARE(reporter.messages.size(), 1);
    // The report names the field whose handler failed, not the one whose write began the chain.
    QCOMPARE(reporter.senders, QList<QObject*>{&output});
    QCOMPARE(output.Text(), QStringLiteral("x"));
}

void TestTEdit::nothingElseNotifies() {
    EditForm f;
    ChangeRecorder ra, rb, rc;
    // Attached before the form is shown, so the first focus and the selection that comes with it
    // are under observation too.
    ra.Attach(f.a);
    rb.Attach(f.b);
    rc.Attach(f.c);

    QVERIFY(f.ShowActive());
    QTest::keyClick(f.a, Qt::Key_Tab);
    QTest::keyClick(f.b, Qt::Key_Backtab);
    f.b->SetEnabled(false);
    f.b->SetEnabled(true);
    f.a->SetEnabled(false); // moves the focus away as well
    f.a->SetEnabled(true);
    f.c->setFocus(Qt::MouseFocusReason);
    // From here on the steps only move the caret or change the selection of "abc"; the text stays,
    // and so must the count.
    f.c->setSelection(1, 1);
    f.c->setCursorPosition(0);
    QTest::keyClick(f.c, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(f.c, Qt::Key_End);
    QTest::keyClick(f.c, Qt::Key_Home);
    f.form.resize(150, 80);
    // Lets events still waiting after the resize run before the counts are read; a notification
    // they caused would otherwise go unseen.
    QCoreApplication::processEvents();

    QCOMPARE(ra.count + rb.count + rc.count, 0);
}

void TestTEdit::userEditsNotifyOnce_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    // Key and modifiers travel as plain ints and are cast back to their Qt types where the key is
    // sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");

    // In the row names | marks the caret and [ ] the selection.
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    // Caret at the end (selectLength 0, selectFrom is the caret).
    QTest::newRow("12,5| Backspace -> 12,")
        << "12,5" << 4 << 0 << int(Qt::Key_Backspace) << none << ""
        << "12," << 3;
    QTest::newRow("|12,5 Delete -> 2,5") << "12,5" << 0 << 0 << int(Qt::Key_Delete) << none << ""
                                         << "2,5" << 0;
    QTest::newRow("[12],5 Ctrl+X -> ,5") << "12,5" << 0 << 2 << int(Qt::Key_X) << ctrl << ""
                                         << ",5" << 0;
    // The caret stands at 1; three pasted zeros give "1000" and move it to 1 + 3 = 4.
    QTest::newRow("1| Ctrl+V '000' -> 1000") << "1" << 1 << 0 << int(Qt::Key_V) << ctrl << "000"
                                             << "1000" << 4;
    // Replacing a selection removes "0,00" and inserts "7". The handler must see just the result,
    // with no extra call for an empty field in between.
    QTest::newRow("[0,00] Ctrl+V '7' -> 7") << "0,00" << 0 << 4 << int(Qt::Key_V) << ctrl << "7"
                                            << "7" << 1;
    QTest::newRow("1| Shift+Insert '23' -> 123")
        << "1" << 1 << 0 << int(Qt::Key_Insert) << shift << "23"
        << "123" << 3;
    QTest::newRow("[12],5 Shift+Delete -> ,5")
        << "12,5" << 0 << 2 << int(Qt::Key_Delete) << shift << ""
        << ",5" << 0;
}

void TestTEdit::userEditsNotifyOnce() {
    QFETCH(QString, before);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);

    EditForm f;
    QVERIFY(f.ShowActive());
    f.a->SetText(before);
    f.a->setFocus(Qt::MouseFocusReason);
    // With a length of 0 the column selectFrom is a caret place. setCursorPosition also drops any
    // selection, which these rows need, or the key would act on the selected text instead.
    if (selectLength > 0)
        f.a->setSelection(selectFrom, selectLength);
    else
        f.a->setCursorPosition(selectFrom);
    // An empty column means that the row does not paste, so the clipboard is left as it is.
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);
    // Created only now, so that writing the starting text and placing the caret are not counted.
    ChangeRecorder recorder;
    recorder.Attach(f.a);

    QTest::keyClick(f.a, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(recorder.count, 1);
    QCOMPARE(recorder.texts, QStringList{after});
    // Inside the handler the caret and the selection were already where they end up.
    QCOMPARE(recorder.carets, QList<int>{caretAfter});
    // One empty string, not an empty list: the handler ran once and found nothing selected.
    QCOMPARE(recorder.selections, QStringList{QString()});
    QCOMPARE(f.a->Text(), after);

    // Undo is an edit as well and brings the old text back with one more notification.
    QTest::keyClick(f.a, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(recorder.count, 2);
    QCOMPARE(recorder.texts.last(), before);
}

void TestTEdit::typingNotifiesOncePerKey() {
    EditForm f;
    QVERIFY(f.ShowActive());
    QCOMPARE(QApplication::focusWidget(), f.a); // the first focus, with "0,00" selected
    ChangeRecorder recorder;
    recorder.Attach(f.a);

    // The first key replaces the selected "0,00", which is why the first text seen is "1" and the
    // carets count up from 1.
    QTest::keyClicks(f.a, QStringLiteral("12,5"));

    QCOMPARE(recorder.texts, (QStringList{"1", "12", "12,", "12,5"}));
    QCOMPARE(recorder.carets, (QList<int>{1, 2, 3, 4}));
}

void TestTEdit::editLeavingTheSameTextNotifiesNothing() {
    EditForm f;
    QVERIFY(f.ShowActive());
    f.b->setFocus(Qt::MouseFocusReason);
    f.b->setSelection(0, 1); // "1" of "123,45"
    ChangeRecorder recorder;
    recorder.Attach(f.b);

    // The key does replace the selected "1", but with another "1": the text is "123,45" before and
    // after. The notification depends on a difference in the text, not on the fact that an edit
    // took place.
    QTest::keyClick(f.b, Qt::Key_1);

    QCOMPARE(f.b->Text(), QStringLiteral("123,45"));
    QCOMPARE(recorder.count, 0);
}

void TestTEdit::keyboardEntrySelectsAll_data() {
    // Number of the way in, read by the switch in the test: 0 is Tab, 1 is Shift+Tab, anything
    // else a plain setFocus().
    QTest::addColumn<int>("how");
    QTest::newRow("Tab from EdA -> EdB all selected") << 0;
    QTest::newRow("Shift+Tab from EdC -> EdB all selected") << 1;
    QTest::newRow("setFocus() -> EdB all selected") << 2;
}

void TestTEdit::keyboardEntrySelectsAll() {
    QFETCH(int, how);
    EditForm f;
    QVERIFY(f.ShowActive());
    // A partial selection left from an earlier visit must not survive the entry.
    f.b->setSelection(1, 2);
    switch (how) {
    case 0:
        // Puts the focus on the neighbour first, so that the key has to carry it from there into
        // EdB.
        f.a->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(f.a, Qt::Key_Tab);
        break;
    case 1:
        f.c->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(f.c, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    default:
        // Without an argument Qt passes OtherFocusReason, so a focus set by the program must
        // select the text just as the keys do.
        f.b->setFocus();
        break;
    }
    QCOMPARE(QApplication::focusWidget(), f.b);
    QCOMPARE(f.b->selectedText(), QStringLiteral("123,45"));
}

void TestTEdit::mouseClickPlacesCaret() {
    EditForm f;
    QVERIFY(f.ShowActive());
    // The focus has to start in another field; otherwise the click would not enter EdB and the
    // test would say nothing about entry by mouse.
    QCOMPARE(QApplication::focusWidget(), f.a);
    // Aim at a point inside "123,45" whose caret place is 3 (before the comma).
    QPoint click;
    // Searches along the middle line instead of using a fixed x, since the place of a character
    // depends on font and style. A default QPoint is (0, 0) and counts as null; a hit has y = 21 /
    // 2 = 10, so it ends the loop even at x = 0.
    for (int x = 0; x < f.b->width() && click.isNull(); ++x)
        if (f.b->cursorPositionAt(QPoint(x, f.b->height() / 2)) == 3)
            click = QPoint(x, f.b->height() / 2);
    QVERIFY(!click.isNull());
    const int expectedCaret = 3;

    QTest::mouseClick(f.b, Qt::LeftButton, Qt::NoModifier, click);

    QCOMPARE(QApplication::focusWidget(), f.b);
    // Selecting everything, as entry by keyboard does, would show up here.
    QVERIFY(!f.b->hasSelectedText());
    QCOMPARE(f.b->cursorPosition(), expectedCaret);
}

void TestTEdit::reactivationKeepsSelection() {
    EditForm f;
    QVERIFY(f.ShowActive());
    f.b->setFocus(Qt::MouseFocusReason);
    // Three characters from index 2 of "123,45" are "3,4", a part that a renewed select-all would
    // visibly replace.
    f.b->setSelection(2, 3);
    QWidget other;
    other.setGeometry(400, 400, 100, 100);
    other.show();
    other.activateWindow();
    // Activation arrives later through the event loop. Without this wait the form might never have
    // lost it, and coming back would prove nothing.
    QVERIFY(WaitUntilActive(&other));

    f.form.activateWindow();
    QVERIFY(WaitUntilActive(&f.form));

    QCOMPARE(QApplication::focusWidget(), f.b);
    QCOMPARE(f.b->selectionStart(), 2);
    QCOMPARE(f.b->selectedText(), QStringLiteral("3,4"));
}

void TestTEdit::keptSelectionWithoutHideSelection() {
    EditForm f;
    // Changes EdB alone; EdC keeps the default, so one form shows both behaviours.
    f.b->SetHideSelection(false);
    QVERIFY(f.ShowActive());
    f.b->setFocus(Qt::MouseFocusReason);
    f.b->setSelection(2, 3);
    // Moving the focus to EdA is the moment at which a line edit normally gives up its selection.
    f.a->setFocus(Qt::MouseFocusReason);
    QCOMPARE(f.b->selectedText(), QStringLiteral("3,4"));

    // The default drops it like any line edit.
    f.c->setFocus(Qt::MouseFocusReason);
    f.c->setSelection(0, 2);
    f.a->setFocus(Qt::MouseFocusReason);
    QVERIFY(!f.c->hasSelectedText());
}

void TestTEdit::enabledIsTheFieldsOwnFlag() {
    EditForm f;
    QVERIFY(f.a->Enabled());
    // Qt's isEnabled() also turns false when a parent is disabled, so it could not answer whether
    // the field itself was switched off; Enabled() has to stay true here.
    f.form.Client()->setEnabled(false);
    QVERIFY(f.a->Enabled()); // the parent's state is not the field's flag
    f.form.Client()->setEnabled(true);
    f.a->SetEnabled(false);
    QVERIFY(!f.a->Enabled());
    // Switching off the field's own flag must reach Qt's state as well, not just be remembered.
    QVERIFY(!f.a->isEnabled());
    QCOMPARE(f.a->Text(), QStringLiteral("0,00"));
}

void TestTEdit::nameAndAccessibility() {
    EditForm f;
    QCOMPARE(f.a->objectName(), QStringLiteral("EdA"));
    f.b->setAccessibleName(QStringLiteral("Endkapital"));
    f.b->SetEnabled(false);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f.b);
    // Stops the test on a null interface, because the lines below dereference it.
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Endkapital"));
    // A disabled field stays readable for assistive technology.
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("123,45"));
    QVERIFY(iface->state().disabled);
}

namespace {

// "1" or another digit followed by 99,999 blanks: a valid number of 100 kB.
QString LargeAmount(char digit) {
    // 1 + 99,999 makes 100,000 characters. QString stores them as UTF-16, so one copy takes about
    // 200,000 bytes.
    return QString(QLatin1Char(digit)) + QString(99999, QLatin1Char(' '));
}

// Select all, paste: what a user does to replace a field's text with the clipboard.
void ReplaceByPaste(TEdit* edit) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// The same with the context menu's Select All and Paste.
void ReplaceByMenuPaste(TEdit* edit) {
    const QPoint at = edit->rect().center();
    // Opens the menu anew for each entry, in this order: everything must be selected before Paste
    // can replace it. The labels come from QLineEdit's own translations, so they match in another
    // language too.
    for (const QString& entry : {QLineEdit::tr("Select All"), QLineEdit::tr("&Paste")}) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        // sendEvent delivers at once, and the next line counts on the menu being open, without
        // blocking, when it returns.
        QApplication::sendEvent(edit, &request);
        QWidget* menu = QApplication::activePopupWidget();
        // A failure in this helper returns from the helper only; the test that called it goes on
        // and meets its own checks.
        QVERIFY(menu);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            // An action's text may carry its shortcut after a tab: of "&Paste\tCtrl+V" only
            // "&Paste" is compared.
            if (action->text().section(QLatin1Char('\t'), 0, 0) == entry)
                chosen = action;
        }
        QVERIFY2(chosen, qPrintable(entry));
        // Triggering runs the action but does not take the popup down, so the menu is closed
        // separately before the next round.
        chosen->trigger();
        menu->close();
    }
}

} // namespace

void TestTEdit::largePastesKeepTheHeapBounded_data() {
    QTest::addColumn<bool>("menu");
    QTest::newRow("Ctrl+A, Ctrl+V") << false;
    QTest::newRow("context menu Select All, Paste") << true;
}

void TestTEdit::largePastesKeepTheHeapBounded() {
    QFETCH(bool, menu);
    EditForm f;
    QVERIFY(f.ShowActive());
    f.a->setFocus(Qt::MouseFocusReason);
    QGuiApplication::clipboard()->setText(LargeAmount('1'));
    const auto paste = [&] {
        if (menu)
            ReplaceByMenuPaste(f.a);
        else
            ReplaceByPaste(f.a);
    };
    for (int i = 0; i < 3; ++i) // the layout and the caches reach their size
        paste();
    // Makes sure the pastes arrive at all; a heap that stays flat because nothing was pasted would
    // pass the limit below.
    QCOMPARE(f.a->Text(), LargeAmount('1'));

    const std::size_t before = HeapInUse();
    // Enough to tell the cases apart: at about 3 MiB per kept version, 20 pastes would add some 60
    // MiB, far above the limit of 4.
    constexpr int pastes = 20;
    for (int i = 0; i < pastes; ++i)
        paste();
    // Both sizes become double before the subtraction. As unsigned numbers, a heap that had shrunk
    // would wrap round to a huge growth.
    const double growth =
        (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / (1024.0 * 1024.0);

    // Logged ahead of the check, so the measured figure appears in passing runs as well.
    qInfo("heap growth over %d pastes of 100 kB into one field (%s): %.2f MiB", pastes,
          QTest::currentDataTag(), growth);
    // Each paste of the same text leaves the field as it was; a history that kept every version
    // would hold about 3 MiB per paste.
    QVERIFY2(growth < 4.0, qPrintable(QStringLiteral("%1 MiB").arg(growth)));
}

void TestTEdit::undoAfterLargePastes() {
    EditForm f;
    QVERIFY(f.ShowActive());
    f.a->setFocus(Qt::MouseFocusReason);
    ChangeRecorder recorder;
    recorder.Attach(f.a);
    const QString one = LargeAmount('1');
    const QString two = LargeAmount('2');
    // The texts alternate because pasting an equal text would not notify. Even rounds paste the
    // ones, odd rounds the twos, so after round 5 the field holds `two` and one step back lies
    // `one`.
    for (int i = 0; i < 6; ++i) {
        QGuiApplication::clipboard()->setText(i % 2 == 0 ? one : two);
        ReplaceByPaste(f.a);
    }
    QCOMPARE(recorder.count, 6);
    QCOMPARE(f.a->Text(), two);

    // Undo takes back the last paste, as one edit with one notification.
    QTest::keyClick(f.a, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.a->Text(), one);
    QCOMPARE(recorder.count, 7);
    // Redo puts it back.
    QTest::keyClick(f.a, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.a->Text(), two);
    QCOMPARE(recorder.count, 8);

    // Typing after the pastes is undone as before: the typed characters together.
    QTest::keyClick(f.a, Qt::Key_End);
    QTest::keyClicks(f.a, QStringLiteral("34"));
    QCOMPARE(f.a->Text(), two + QStringLiteral("34"));
    QTest::keyClick(f.a, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.a->Text(), two);
    // 8 after the redo, one each for "3" and "4" makes 10, and the single undo of both makes 11.
    // Pressing End changes no text and adds nothing.
    QCOMPARE(recorder.count, 11);
}

namespace {

// The application's style, counting how often QLineEdit paints one field: every paint of QLineEdit
// draws the field's panel once.
class PanelCounter : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the style it wraps, so it gets a fresh instance created by
    // name; handing over the application's own style object would let this counter delete it.
    explicit PanelCounter(const QWidget* field)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), field_(field) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // Other edits can draw through the same style, so the widget is compared as well as the
        // element.
        if (element == PE_PanelLineEdit && widget == field_)
            ++panels;
        // Always passes the call on: the field must look the same with the counter in place.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    // Mutable because drawPrimitive is const and still has to count.
    mutable int panels = 0;

private:
    const QWidget* field_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event travel on to the widget, which then paints as usual. The count thus
        // includes paints that draw no panel.
        return false;
    }
    int paints = 0;
};

// A quick caret blink (every 20 ms) for as long as it lives; the system's flash time after.
struct QuickBlink {
    // Read by the member initialiser, which runs before the constructor body sets the new time;
    // the destructor needs this old value.
    int before = QApplication::cursorFlashTime();
    // The flash time spans one whole cycle, shown and hidden, so 40 ms changes the caret every 20
    // ms.
    QuickBlink() { QApplication::setCursorFlashTime(40); }
    ~QuickBlink() { QApplication::setCursorFlashTime(before); }
};

// Every picture of a widget that `grab()` gives until there are `count` different ones.
QList<QImage> Pictures(QWidget* widget, int count) {
    QList<QImage> seen;
    // qWaitFor processes events between two tries, which lets the blink timer run and change the
    // picture. Equal pictures are dropped, so the list grows by one new phase at a time.
    const bool enough = QTest::qWaitFor(
        [&] {
            const QImage picture = widget->grab().toImage();
            if (!seen.contains(picture))
                seen << picture;
            return seen.size() >= count;
        },
        60000);
    // After a timeout the list is empty rather than short, so the callers' check of its size
    // fails.
    return enough ? seen : QList<QImage>();
}

QString LongText(const char* kind, qsizetype length) {
    const QString start = QLatin1String(kind);
    // Fills up to the wanted total: "1" with 4095 gives one digit and 4094 blanks, "Abc" with
    // 1000000 gives 999,997 times x. The length must not be smaller than the start.
    return start + QString(length - start.size(), QLatin1Char(kind[0] == '1' ? ' ' : 'x'));
}

} // namespace

void TestTEdit::caretBlinkOfALongTextLeavesQtsPainting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::newRow("0,00: every paint is Qt's") << QStringLiteral("0,00") << false;
    // This row and the next sit on either side of the border: one character more switches from
    // Qt's painting to the kept phases.
    QTest::newRow("4095 characters: every paint is Qt's") << LongText("1", 4095) << false;
    QTest::newRow("4096 characters: kept phases") << LongText("1", 4096) << true;
    // One above the border, so that the Backspace in the test leaves 4096 characters, still a long
    // text.
    QTest::newRow("4097 characters: kept phases") << LongText("1", 4097) << true;
    // A digit and blanks have no direction of their own, so Qt looks through the whole text for
    // one; letters end that search at once.
    QTest::newRow("1 and 10^6 blanks: kept phases") << LongText("1", 1000000) << true;
    QTest::newRow("Abc and 10^6 x: kept phases") << LongText("Abc", 1000000) << true;
}

void TestTEdit::caretBlinkOfALongTextLeavesQtsPainting() {
    QFETCH(QString, text);
    QFETCH(bool, kept);
    QuickBlink blink;
    EditForm f;
    // setStyle does not take ownership, so the test deletes the counter itself at the end.
    auto* counter = new PanelCounter(f.a);
    f.a->setStyle(counter);
    PaintCounter paints(f.a);
    f.a->SetText(text);
    QVERIFY(f.ShowActive());
    f.a->setFocus(Qt::MouseFocusReason);
    f.a->setCursorPosition(int(text.size())); // the caret at the end, nothing selected
    // The focus, the first paint and the first blinks, until both phases have been painted.
    QVERIFY(QTest::qWaitFor([&] { return paints.paints >= 4; }, 60000));

    // Both counts restart together, so that they cover the same paints and can be compared
    // directly.
    counter->panels = 0;
    paints.paints = 0;
    constexpr int blinks = 20;
    QVERIFY(QTest::qWaitFor([&] { return paints.paints >= blinks; }, 60000));
    if (kept) { // the caret goes on blinking, painted from the kept phases
        QCOMPARE(counter->panels, 0);
        // Two different pictures show that the caret really changes; a field that had simply
        // stopped blinking would also draw no panel. The repeated check after it shows that
        // grabbing was served from the kept phases too.
        QCOMPARE(Pictures(f.a, 2).size(), 2);
        QCOMPARE(counter->panels, 0);
    } else
        QCOMPARE(counter->panels, paints.paints);
    QCOMPARE(f.a->Text(), text);

    // A key changes the text: Qt paints again, then the blink is free once more.
    QTest::keyClick(f.a, Qt::Key_Backspace);
    QCOMPARE(f.a->Text(), text.chopped(1));
    // The repaint after the key comes through the event loop, so the first new panel has to be
    // waited for.
    QVERIFY(QTest::qWaitFor([&] { return counter->panels > 0; }, 60000));
    // The 4096 row has dropped to 4095 here and is painted by Qt again, so it skips this part, as
    // the short rows do.
    if (f.a->Text().size() >= TEdit::LongText) {
        // The paint count runs on from its last reset, so the marks are totals: 2 * 20 + 4 = 44
        // leaves time to keep both phases of the new text, and by 64 the panel count must not have
        // moved.
        QVERIFY(QTest::qWaitFor([&] { return paints.paints >= 2 * blinks + 4; }, 60000));
        const int panels = counter->panels;
        QVERIFY(QTest::qWaitFor([&] { return paints.paints >= 3 * blinks + 4; }, 60000));
        QCOMPARE(counter->panels, panels);
        // Long rows reached the key with a panel count of 0, so this figure holds only the paints
        // by Qt since the text changed.
        QVERIFY2(panels <= 3, qPrintable(QString::number(panels)));
    }
    // The field must let go of the style before the counter is deleted, or it would go on using a
    // dead object.
    f.a->setStyle(nullptr);
    delete counter;
}

void TestTEdit::longTextLooksAsQtPaintsIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selectAll");
    QTest::newRow("1 and blanks, caret at the end") << LongText("1", 100000) << false;
    QTest::newRow("1 and blanks, all selected") << LongText("1", 100000) << true;
    QTest::newRow("Abc and x, caret at the end") << LongText("Abc", 100000) << false;
}

void TestTEdit::longTextLooksAsQtPaintsIt() {
    QFETCH(QString, text);
    QFETCH(bool, selectAll);
    QuickBlink blink;
    EditForm f;
    QVERIFY(f.ShowActive());
    // A plain line edit in the field's place, with the same text, caret and selection.
    auto* plain = new QLineEdit(f.form.Client());
    // Same parent and same geometry give pictures of the same size, without which no two could be
    // equal.
    plain->setGeometry(f.a->geometry());
    // QLineEdit stops at 32,767 characters by default and would cut the 100,000 compared here.
    plain->setMaxLength(std::numeric_limits<int>::max());
    plain->setText(text);
    // Takes the field out of the way, so the two do not lie on top of each other and the plain
    // edit has the place to itself.
    f.a->hide();
    plain->show();
    plain->setFocus(Qt::MouseFocusReason);
    QVERIFY(QTest::qWaitFor([&] { return plain->hasFocus(); }));
    if (selectAll)
        plain->selectAll();
    const QList<QImage> qt = Pictures(plain, 2); // caret shown and hidden
    QCOMPARE(qt.size(), 2);

    // The reference pictures are already copied into the list, so the plain edit can go before the
    // field returns to its place.
    delete plain;
    f.a->show();
    // First another long text, until both of its phases are kept; then the one compared.
    f.a->SetText(LongText("Zz", 50000));
    f.a->setFocus(Qt::MouseFocusReason);
    QVERIFY(QTest::qWaitFor([&] { return f.a->hasFocus(); }));
    // Both phases of the "Zz" text must have been seen before the text changes; phases wrongly
    // carried over would then show up as pictures that Qt never painted.
    QCOMPARE(Pictures(f.a, 2).size(), 2);
    f.a->SetText(text);
    if (selectAll)
        f.a->selectAll();
    else
        f.a->setCursorPosition(int(text.size()));
    const QList<QImage> ours = Pictures(f.a, 2);
    QCOMPARE(ours.size(), qt.size());
    // Each list holds pictures that differ from one another. With equal sizes and every one of
    // ours found in Qt's list, both phases match pixel for pixel, in whichever order the blink
    // delivered them.
    for (const QImage& picture : ours)
        QVERIFY(qt.contains(picture));
}

QTEST_MAIN(TestTEdit)
#include "tst_tedit.moc"
