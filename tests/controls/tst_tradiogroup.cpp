// TRadioGroup: item layout, which item is a tab stop, the mouse rules (press focuses, release
// selects, the selected item and the frame fire nothing) and the wrapping arrow keys.

#include <QRadioButton>
#include <QTest>

#include "recording_hooks.h"
#include "savings_layout.h"
#include "support/guarded_test.h"
#include "support/wait_until_active.h"

namespace {

// The group's notifications with the state each one saw.
struct GroupRecorder {
    // Both lists gain one entry per notification, so their length is the number of times the event
    // fired and comparing a whole list also rules out extra calls.
    QList<int> indexSeen;
    QList<QList<bool>> checkedSeen;
    void Attach(TRadioGroup* group) {
        // The lambda keeps this pointer, so the recorder has to stay alive and at the same address
        // for as long as the group can fire.
        group->OnClick = [this, group](QObject* sender) {
            QCOMPARE(sender, group);
            // Read inside the handler and not afterwards, to show that the index and the check
            // marks are already updated when the handler runs.
            indexSeen << group->ItemIndex();
            QList<bool> checked;
            for (int i = 0; i < group->Count(); ++i)
                checked << group->Item(i)->isChecked();
            checkedSeen << checked;
        };
    }
};

// A form with one group of three items and a button before it in tab order.
struct ThreeItems {
    // Takes the role of main form, so that form is an ordinary second one. It has to be declared
    // first because form takes its address.
    TForm mainForm;
    TForm form{&mainForm};
    TButton* button = new TButton(form.Client(), QStringLiteral("Bt"), QRect(10, 10, 80, 25),
                                  QStringLiteral("&Los"));
    // The final 0 selects A at the start, so the group's tab stop is A until a test changes the
    // selection.
    TRadioGroup* group = new TRadioGroup(
        form.Client(), QStringLiteral("RG"), QRect(10, 50, 153, 90), QStringLiteral("Drei"),
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 0);
    ThreeItems() {
        // The button comes first and gets the initial focus, which lets tabLandsOnSelectedItem
        // enter the group with a single Tab.
        form.SetTabOrder({button, group});
        form.SetDesignedGeometry(QPoint(40, 40), QSize(200, 160), QSize(200, 150));
    }
    bool ShowActive() {
        form.show();
        return WaitUntilActive(&form);
    }
};

} // namespace

// Most tests use group rgB of the savings layout, which has two items and starts with index 1
// selected, so a click on item 0 is a change and one on item 1 is not. ThreeItems serves where two
// items cannot tell directions apart: with two, a step forward and a step back reach the same
// item.
class TestTRadioGroup : public GuardedTest {
    Q_OBJECT

private slots:
    void itemsAndInitialSelection();
    void onlySelectedItemIsTabStop();
    void pressFocusesReleaseSelects();
    void pressThenReleaseOutsideSelectsNothing();
    void clickOnSelectedItemFiresNothing();
    void frameAndCaptionClicksFireNothing();
    void doubleClickFiresOnce();
    void arrowKeysWrapAndSelect_data();
    void arrowKeysWrapAndSelect();
    void arrowKeysSkipDisabledItem();
    void tabLandsOnSelectedItem();
    void failingHandlerKeepsSelection();
};

void TestTRadioGroup::itemsAndInitialSelection() {
    SavingsLayout l;
    QCOMPARE(l.rgB->Count(), 2);
    QCOMPARE(l.rgB->title(), QStringLiteral("Berechnung von ..."));
    // Items are stacked without a gap: the first starts at 14 and is 23 high, so the second starts
    // at 37.
    QCOMPARE(l.rgB->Item(0)->geometry(), QRect(8, 14, 143, 23));
    QCOMPARE(l.rgB->Item(1)->geometry(), QRect(8, 37, 143, 23));
    QCOMPARE(l.rgB->Item(0)->text(), QStringLiteral("Anfangskapital"));
    QCOMPARE(l.rgB->Item(1)->text(), QStringLiteral("Endkapital"));
    QCOMPARE(l.rgB->ItemIndex(), 1);
    QVERIFY(!l.rgB->Item(0)->isChecked());
    QVERIFY(l.rgB->Item(1)->isChecked());
    QCOMPARE(l.rgW->ItemIndex(), 0);
    // Indexes just outside 0 to 1 give a null pointer, so callers can probe without a range check
    // of their own.
    QCOMPARE(l.rgB->Item(-1), nullptr);
    QCOMPARE(l.rgB->Item(2), nullptr);
    QCOMPARE(qobject_cast<QRadioButton*>(l.rgB->Item(0))->parentWidget(), l.rgB);

    // Index 5 does not exist among two items. The group then starts with no selection, reported as
    // -1, and does not fall back to the nearest item.
    TRadioGroup none(nullptr, QStringLiteral("RG"), QRect(0, 0, 153, 65), QString(),
                     {QStringLiteral("a"), QStringLiteral("b")}, 5);
    QCOMPARE(none.ItemIndex(), -1);
    QVERIFY(!none.Item(0)->isChecked() && !none.Item(1)->isChecked());
}

void TestTRadioGroup::onlySelectedItemIsTabStop() {
    SavingsLayout l;
    QCOMPARE(l.rgB->focusPolicy(), Qt::NoFocus);
    // A focus policy is a set of bits, so single bits are masked out and not compared as a whole.
    // The unselected item lacks the Tab bit but keeps the click bit, without which a mouse press
    // could not focus it.
    QVERIFY(l.rgB->Item(1)->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(l.rgB->Item(0)->focusPolicy() & Qt::TabFocus));
    QVERIFY(l.rgB->Item(0)->focusPolicy() & Qt::ClickFocus);
}

void TestTRadioGroup::pressFocusesReleaseSelects() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    GroupRecorder r;
    r.Attach(l.rgB);
    QAbstractButton* item0 = l.rgB->Item(0);
    const QPoint inside(20, 11);

    // Press and release are sent separately, so that the state in between can be checked: the
    // focus has moved, but index and handler are untouched.
    QTest::mousePress(item0, Qt::LeftButton, Qt::NoModifier, inside);
    QCOMPARE(QApplication::focusWidget(), item0);
    QCOMPARE(l.rgB->ItemIndex(), 1); // not yet selected
    QVERIFY(r.indexSeen.isEmpty());
    QTest::mouseRelease(item0, Qt::LeftButton, Qt::NoModifier, inside);

    QCOMPARE(r.indexSeen, QList<int>{0});
    // Item 0 is checked and item 1 already cleared when the handler runs, so it never sees two
    // selected items.
    QCOMPARE(r.checkedSeen, (QList<QList<bool>>{{true, false}}));
    QVERIFY(item0->focusPolicy() & Qt::TabFocus); // the tab stop moved with the selection
    QVERIFY(!(l.rgB->Item(1)->focusPolicy() & Qt::TabFocus));
}

void TestTRadioGroup::pressThenReleaseOutsideSelectsNothing() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    GroupRecorder r;
    r.Attach(l.rgB);
    QAbstractButton* item0 = l.rgB->Item(0);
    // Beyond the right edge of the item: with a width of 143 this is x = 183. The move before the
    // release tells the button that the pointer has left it.
    const QPoint outside(item0->width() + 40, 11);

    QTest::mousePress(item0, Qt::LeftButton, Qt::NoModifier, QPoint(20, 11));
    QTest::mouseMove(item0, outside);
    QTest::mouseRelease(item0, Qt::LeftButton, Qt::NoModifier, outside);

    QCOMPARE(QApplication::focusWidget(), item0);
    QVERIFY(r.indexSeen.isEmpty());
    QCOMPARE(l.rgB->ItemIndex(), 1);

    // Space on the focused, unselected item selects it.
    QTest::keyClick(item0, Qt::Key_Space);
    QCOMPARE(r.indexSeen, QList<int>{0});
}

void TestTRadioGroup::clickOnSelectedItemFiresNothing() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    GroupRecorder r;
    r.Attach(l.rgB);

    QTest::mouseClick(l.rgB->Item(1), Qt::LeftButton, Qt::NoModifier, QPoint(20, 11));
    // Clicking the selected item does not clear it.
    QVERIFY(l.rgB->Item(1)->isChecked());
    // Space goes through the keyboard instead of the mouse, but must follow the same rule: no
    // notification and no clearing.
    QTest::keyClick(l.rgB->Item(1), Qt::Key_Space);
    QVERIFY(l.rgB->Item(1)->isChecked());

    QVERIFY(r.indexSeen.isEmpty());
    QCOMPARE(l.rgB->ItemIndex(), 1);
    QVERIFY(!l.rgB->Item(0)->isChecked());
}

void TestTRadioGroup::frameAndCaptionClicksFireNothing() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    GroupRecorder r;
    r.Attach(l.rgB);
    // Remembered so that the end of the test can show that clicks on the frame leave the focus
    // alone.
    const QWidget* before = QApplication::focusWidget();

    // The items cover x from 8 to 150 and y from 14 to 59. The points miss them on one side each:
    // y = 4 is above, x = 2 is to the left, and y = 62 is below.
    QTest::mouseClick(l.rgB, Qt::LeftButton, Qt::NoModifier, QPoint(20, 4));  // caption
    QTest::mouseClick(l.rgB, Qt::LeftButton, Qt::NoModifier, QPoint(2, 30));  // left frame
    QTest::mouseClick(l.rgB, Qt::LeftButton, Qt::NoModifier, QPoint(76, 62)); // bottom frame
    QTest::mouseDClick(l.rgB, Qt::LeftButton, Qt::NoModifier, QPoint(2, 30));

    QVERIFY(r.indexSeen.isEmpty());
    QCOMPARE(l.rgB->ItemIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), before);
}

void TestTRadioGroup::doubleClickFiresOnce() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    GroupRecorder r;
    r.Attach(l.rgB);

    QTest::mouseDClick(l.rgB->Item(0), Qt::LeftButton, Qt::NoModifier, QPoint(20, 11));
    QTest::mouseRelease(l.rgB->Item(0), Qt::LeftButton, Qt::NoModifier, QPoint(20, 11));

    // Once item 0 is selected, further clicks on it are clicks on the selected item and fire
    // nothing, so one entry is all that may appear.
    QCOMPARE(r.indexSeen, QList<int>{0});
}

// Right and Down step forward, Left and Up step back, and both ends wrap: from index 0 a step back
// gives 2, and from index 2 a step forward gives 0.
void TestTRadioGroup::arrowKeysWrapAndSelect_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selected");

    QTest::newRow("A Right -> B") << 0 << int(Qt::Key_Right) << 1;
    QTest::newRow("A Down -> B") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("A Left -> C (wraps)") << 0 << int(Qt::Key_Left) << 2;
    QTest::newRow("A Up -> C (wraps)") << 0 << int(Qt::Key_Up) << 2;
    QTest::newRow("C Right -> A (wraps)") << 2 << int(Qt::Key_Right) << 0;
    QTest::newRow("C Down -> A (wraps)") << 2 << int(Qt::Key_Down) << 0;
    QTest::newRow("B Left -> A") << 1 << int(Qt::Key_Left) << 0;
    QTest::newRow("B Up -> A") << 1 << int(Qt::Key_Up) << 0;
}

void TestTRadioGroup::arrowKeysWrapAndSelect() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, selected);
    ThreeItems t;
    QVERIFY(t.ShowActive());
    // Get to the start item as the user would: click it (which selects it), then listen.
    QTest::mouseClick(t.group->Item(start), Qt::LeftButton, Qt::NoModifier, QPoint(20, 11));
    QCOMPARE(t.group->ItemIndex(), start);
    // Attached only after the click, whose own notification would otherwise stand in the list
    // before the one from the arrow key.
    GroupRecorder r;
    r.Attach(t.group);

    QTest::keyClick(t.group->Item(start), Qt::Key(key));

    QCOMPARE(QApplication::focusWidget(), t.group->Item(selected));
    QCOMPARE(r.indexSeen, QList<int>{selected});
}

void TestTRadioGroup::arrowKeysSkipDisabledItem() {
    ThreeItems t;
    // With B disabled, Right from A must pass over it to C, and Left from C must pass over it to
    // A, which gives 2 and then 0. No notification for index 1 may appear on the way.
    t.group->Item(1)->setEnabled(false);
    QVERIFY(t.ShowActive());
    t.group->Item(0)->setFocus(Qt::TabFocusReason);
    GroupRecorder r;
    r.Attach(t.group);

    QTest::keyClick(t.group->Item(0), Qt::Key_Right);
    QTest::keyClick(t.group->Item(2), Qt::Key_Left);

    QCOMPARE(r.indexSeen, (QList<int>{2, 0}));
    // With two items every arrow key switches the selection.
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    GroupRecorder two;
    two.Attach(l.rgB);
    l.rgB->Item(1)->setFocus(Qt::TabFocusReason);
    // Starting at index 1, Right wraps to 0, Left wraps to 1, Down wraps to 0 and Up wraps to 1.
    // The focus follows the selection, so each key is sent to the widget that has it now.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(QApplication::focusWidget(), key);
    QCOMPARE(two.indexSeen, (QList<int>{0, 1, 0, 1}));
}

void TestTRadioGroup::tabLandsOnSelectedItem() {
    ThreeItems t;
    QVERIFY(t.ShowActive());
    QCOMPARE(QApplication::focusWidget(), t.button);
    QTest::keyClick(t.button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), t.group->Item(0));
    QTest::keyClick(t.group->Item(0), Qt::Key_Down); // selects B
    // Leaves the group at once without stopping at C: the group is a single tab stop, so the next
    // one is the button again.
    QTest::keyClick(t.group->Item(1), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), t.button);
    QTest::keyClick(t.button, Qt::Key_Tab);
    // Coming back lands on B and not on A, because the tab stop has moved along with the
    // selection.
    QCOMPARE(QApplication::focusWidget(), t.group->Item(1));
    QTest::keyClick(t.group->Item(1), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), t.button);
    QCOMPARE(t.group->ItemIndex(), 1); // tabbing selected nothing new
}

void TestTRadioGroup::failingHandlerKeepsSelection() {
    // Collects what is reported when a handler throws, so the test can check the message and the
    // sender. The exception itself must not get out through the mouse event.
    RecordingReporter reporter;
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    l.rgW->OnClick = [](QObject*) { throw std::domain_error("Ungültige Gleitkommaoperation"); };

    QTest::mouseClick(l.rgW->Item(1), Qt::LeftButton, Qt::NoModifier, QPoint(20, 11));

    QCOMPARE(reporter.messages, QStringList{QStringLiteral("Ungültige Gleitkommaoperation")});
    QCOMPARE(reporter.senders, QList<QObject*>{l.rgW});
    // The selection is made before the handler is called, and a failure there does not undo it.
    QCOMPARE(l.rgW->ItemIndex(), 1);
    QVERIFY(l.rgW->Item(1)->isChecked());
    QVERIFY(!l.rgW->Item(0)->isChecked());
}

QTEST_MAIN(TestTRadioGroup)
#include "tst_tradiogroup.moc"
