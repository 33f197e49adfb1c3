// What the control layer shows assistive technology: the term field as a spin button with the
// value interface and the road of a write from assistive technology, the truthful states of an
// edit, and the role and modal state of the forms and boxes. The offscreen platform has no
// accessibility bridge, so Qt delivers no accessibility events here: the value-change events are
// counted over AT-SPI by the end-to-end test test_a11y_states.py.

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

#include "accessibility/accessible_factory.h"
#include "controls/tedit.h"
#include "controls/tform.h"
#include "controls/tspinedit.h"
#include "support/guarded_test.h"
#include "support/manual_repeat_clock.h"
#include "support/wait_until_active.h"

namespace {

// The term field of the savings form (0..500, step 1) beside an amount field and the computed
// field, which is disabled.
struct AccessibleForm {
    // Declared before form, so it is destroyed after it: spin is given a pointer to this clock
    // below, and form is the window spin sits in.
    ManualRepeatClock clock;
    TForm form;
    // The three pointers stand after form because their initialisers call form.Client(), and
    // members are built in the order of declaration.
    TEdit* edit;
    TSpinEdit* spin;
    TEdit* computed;
    // Counts the OnChange calls of spin alone. Tests that watch edit or computed bring counters of
    // their own.
    int notifications = 0;
    AccessibleForm()
        : edit(new TEdit(form.Client(), QStringLiteral("EdAnfangskapital"), QRect(10, 10, 145, 21),
                         QStringLiteral("0,00"))),
          spin(new TSpinEdit(form.Client(), QStringLiteral("SEdLaufzeit"), QRect(10, 40, 89, 22), 0,
                             0, 500)),
          computed(new TEdit(form.Client(), QStringLiteral("EdEndkapital"), QRect(10, 70, 145, 21),
                             QStringLiteral("0,00"))) {
        spin->SetRepeatClock(&clock);
        spin->setAccessibleName(QStringLiteral("Laufzeit"));
        computed->setAccessibleName(QStringLiteral("Endkapital"));
        computed->SetEnabled(false);
        // The lambda keeps the address of this fixture, so the object must stay where it was
        // built. A copy would go on counting into the original.
        spin->OnChange = [this](QObject*) { ++notifications; };
        form.SetTabOrder({edit, spin, computed});
        form.SetDesignedGeometry(QPoint(60, 60), QSize(200, 120), QSize(200, 110));
    }
    // Asks Qt for the interface at each call instead of keeping a pointer. The first test checks
    // this result and Value() for null; the other tests rely on that and use them directly.
    QAccessibleInterface* Spin() const { return QAccessible::queryAccessibleInterface(spin); }
    QAccessibleValueInterface* Value() const { return Spin()->valueInterface(); }
    // Lets the queued write of assistive technology run.
    static void Settle() { QCoreApplication::processEvents(); }
};

// For the row that writes something that is not a number. NaN compares false with both ends of a
// range, so a clamp by comparison alone would not catch it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Each test builds its own AccessibleForm, so text, enabled state and counters never pass from one
// test to the next. What they share is the installation done in initTestCase, which Qt Test runs
// once before the first of them. A slot ending in _data fills the table for the test of the same
// name, which then runs once per row.
class TestAccessible : public GuardedTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void spinIsSpinButtonWithValueAndText();
    void spinOffersNoTypedText();
    void arrowButtonsKeepTheirNames();
    void valueWritesTakeTheRoadOfAStep_data();
    void valueWritesTakeTheRoadOfAStep();
    void valueWriteIsRefusedWhenDisabledOrBlocked();
    void actionsStep();
    void editStatesTellTheTruth_data();
    void editStatesTellTheTruth();
    void disabledEditRefusesTextWrites();
    void formRolesAndModalState();
    void boxesAreModalDialogs_data();
    void boxesAreModalDialogs();
};

// The program installs the interfaces at start, before its first form; so does the test.
void TestAccessible::initTestCase() {
    InstallControlAccessibility();
}

void TestAccessible::spinIsSpinButtonWithValueAndText() {
    AccessibleForm f;
    QAccessibleInterface* spin = f.Spin();
    QVERIFY(spin);
    QCOMPARE(spin->role(), QAccessible::SpinBox);
    QCOMPARE(spin->text(QAccessible::Name), QStringLiteral("Laufzeit"));
    QVERIFY(f.Value());
    QCOMPARE(f.Value()->currentValue().toInt(), 0);
    QCOMPARE(f.Value()->minimumValue().toInt(), 0);
    QCOMPARE(f.Value()->maximumValue().toInt(), 500);
    QCOMPARE(f.Value()->minimumStepSize().toInt(), 1);
    QAccessibleTextInterface* text = spin->textInterface();
    QVERIFY(text);
    // The interface in text was fetched before this change. The checks below therefore also show
    // that it reads the field as it is now and not as it was when fetched.
    f.spin->SetText(QStringLiteral("42"));
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("42"));
    // One attribute run over the whole text, wherever it is asked.
    for (int offset = 0; offset <= 2; ++offset) {
        // -2 is neither of the expected bounds, so a call that leaves its output arguments
        // untouched fails. "42" has two characters, so the offsets 0 and 1 lie on them and 2 lies
        // just behind the last; the run is 0 to 2 for all three.
        int start = -2, end = -2;
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 2);
    }
    QCOMPARE(f.Value()->currentValue().toInt(), 42);
    QCOMPARE(spin->text(QAccessible::Value), QStringLiteral("42"));
}

void TestAccessible::spinOffersNoTypedText() {
    AccessibleForm f;
    QVERIFY(!f.Spin()->editableTextInterface());
    // The plain edit field is the counter-check: it does offer the interface, so its absence above
    // belongs to the spin button and not to the controls in general.
    QVERIFY(QAccessible::queryAccessibleInterface(f.edit)->editableTextInterface());
}

void TestAccessible::arrowButtonsKeepTheirNames() {
    AccessibleForm f;
    QStringList names;
    for (int i = 0; i < f.Spin()->childCount(); ++i)
        names << f.Spin()->child(i)->text(QAccessible::Name);
    // Comparing whole lists fixes the number and the order of the children too: exactly two, the
    // upward button first.
    QCOMPARE(names, (QStringList{QStringLiteral("Aufwärts"), QStringLiteral("Abwärts")}));
}

void TestAccessible::valueWritesTakeTheRoadOfAStep_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<double>("written");
    QTest::addColumn<QString>("shown");
    // The number of OnChange calls expected from the write alone, without those from setting the
    // start text.
    QTest::addColumn<int>("notifications");
    QTest::newRow("0, write 7 -> 7, one notification") << "0" << 7.0 << "7" << 1;
    QTest::newRow("7, write 7 -> 7, none") << "7" << 7.0 << "7" << 0;
    QTest::newRow("0, write 600 -> 500 (clamped)") << "0" << 600.0 << "500" << 1;
    // The clamped value is what the field already shows, so nothing changes: 600 becomes 500, 500
    // equals 500, no notification. From 0 the same write is a change and counts once.
    QTest::newRow("500, write 600 -> 500, none") << "500" << 600.0 << "500" << 0;
    QTest::newRow("3, write -3 -> 0 (clamped)") << "3" << -3.0 << "0" << 1;
    // Far outside every integer type, so the limits have to be applied while the value is still a
    // double; converting it to an integer first would be undefined behaviour in C++.
    QTest::newRow("0, write -1E300 -> 0, none") << "0" << -1e300 << "0" << 0;
    QTest::newRow("0, write 1E300 -> 500") << "0" << 1e300 << "500" << 1;
    // Tells rounding from truncation, which would give 12.
    QTest::newRow("0, write 12,6 -> 13") << "0" << 12.6 << "13" << 1;
    QTest::newRow("10, write NaN -> 10, none") << "10" << kNaN << "10" << 0;
    // The start text is no number, so there is no old value to compare with; the write still
    // replaces it and counts as one change.
    QTest::newRow("abc, write 5 -> 5") << "abc" << 5.0 << "5" << 1;
}

void TestAccessible::valueWritesTakeTheRoadOfAStep() {
    QFETCH(QString, start);
    QFETCH(double, written);
    QFETCH(QString, shown);
    QFETCH(int, notifications);
    AccessibleForm f;
    f.spin->SetText(start);
    // Reset after SetText, so that a notification caused by the start text cannot be mistaken for
    // one caused by the write.
    f.notifications = 0;
    f.Value()->setCurrentValue(written);
    f.Settle();
    QCOMPARE(f.spin->Text(), shown);
    QCOMPARE(f.notifications, notifications);
}

void TestAccessible::valueWriteIsRefusedWhenDisabledOrBlocked() {
    AccessibleForm f;
    // The form has to be on screen and active for the second half, where a modal dialog blocks it.
    f.form.show();
    QVERIFY(WaitUntilActive(&f.form));
    f.spin->SetEnabled(false);
    f.Value()->setCurrentValue(9);
    // A step by action must be refused like the written value. Both are sent before the queue
    // runs, and the text has to stay 0 after both.
    f.Spin()->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    f.Settle();
    QCOMPARE(f.spin->Text(), QStringLiteral("0"));
    // Enabled again so that the modal dialog is the one remaining reason for the next write to be
    // refused.
    f.spin->SetEnabled(true);

    // A write that arrives while a modal form blocks the field is dropped, as a key would be.
    TForm dialog(&f.form);
    dialog.SetDesignedGeometry(QPoint(100, 100), QSize(120, 60), QSize(120, 50));
    // Registered before ShowModal, which does not return until the dialog is closed; the callback
    // does the closing.
    Watchdog().Expect([&](QWidget*) {
        f.Value()->setCurrentValue(9);
        // Runs the queue while the dialog still blocks the field. Without it the write could wait
        // until after Close and reach a field that is free again.
        f.Settle();
        dialog.Close();
    });
    dialog.ShowModal();
    // A write that was merely postponed, not dropped, would show up here.
    f.Settle();
    QCOMPARE(f.spin->Text(), QStringLiteral("0"));
    QCOMPARE(f.notifications, 0);
    // The same write as before, now with nothing in its way. It succeeds, so the refusals came
    // from the disabled and the blocked state and not from the value.
    f.Value()->setCurrentValue(9);
    f.Settle();
    QCOMPARE(f.spin->Text(), QStringLiteral("9"));
    QCOMPARE(f.notifications, 1);
}

void TestAccessible::actionsStep() {
    AccessibleForm f;
    QAccessibleActionInterface* actions = f.Spin()->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    actions->doAction(QAccessibleActionInterface::increaseAction());
    // Two steps are queued before the queue runs, and both must count: 0 to 1 to 2. With the step
    // down to 1 that makes the three notifications checked at the end.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    f.Settle();
    QCOMPARE(f.spin->Text(), QStringLiteral("2"));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    f.Settle();
    QCOMPARE(f.spin->Text(), QStringLiteral("1"));
    QCOMPARE(f.notifications, 3);
}

void TestAccessible::editStatesTellTheTruth_data() {
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled -> enabled, focusable, editable") << true;
    QTest::newRow("disabled -> none of them, text still readable") << false;
}

void TestAccessible::editStatesTellTheTruth() {
    QFETCH(bool, enabled);
    AccessibleForm f;
    // The fixture starts with this field disabled, so the row sets the state in both directions.
    f.computed->SetEnabled(enabled);
    f.computed->SetText(QStringLiteral("1628,89"));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(f.computed);
    const QAccessible::State state = field->state();
    QCOMPARE(field->role(), QAccessible::EditableText);
    // The members of QAccessible::State are one-bit integer fields, while QCOMPARE wants both
    // sides of one type; hence the conversion to bool.
    QCOMPARE(bool(state.disabled), !enabled);
    QCOMPARE(bool(state.focusable), enabled);
    QCOMPARE(bool(state.editable), enabled);
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Endkapital"));
    QAccessibleTextInterface* text = field->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("1628,89"));
    // The spin button follows the same rule.
    f.spin->SetEnabled(enabled);
    QCOMPARE(bool(f.Spin()->state().focusable), enabled);
    QCOMPARE(bool(f.Spin()->state().disabled), !enabled);
}

void TestAccessible::disabledEditRefusesTextWrites() {
    AccessibleForm f;
    int computedNotifications = 0;
    f.computed->OnChange = [&](QObject*) { ++computedNotifications; };
    QAccessibleEditableTextInterface* computed =
        QAccessible::queryAccessibleInterface(f.computed)->editableTextInterface();
    // A disabled field still offers the interface. The refusal has to happen at the write itself.
    QVERIFY(computed);
    // The range 0 to 4 covers the whole of "0,00", so an accepted write would leave just "9".
    computed->replaceText(0, 4, QStringLiteral("9"));
    f.Settle();
    QCOMPARE(f.computed->Text(), QStringLiteral("0,00"));
    QCOMPARE(computedNotifications, 0);

    // An enabled field takes the write as one edit of the user: one notification.
    int editNotifications = 0;
    f.edit->OnChange = [&](QObject*) { ++editNotifications; };
    QAccessible::queryAccessibleInterface(f.edit)->editableTextInterface()->replaceText(
        0, 4, QStringLiteral("1000"));
    f.Settle();
    QCOMPARE(f.edit->Text(), QStringLiteral("1000"));
    // Replacing text can be done as a deletion and an insertion; an implementation that reported
    // both would give 2 here.
    QCOMPARE(editNotifications, 1);
}

void TestAccessible::formRolesAndModalState() {
    AccessibleForm f;
    f.form.setWindowTitle(QStringLiteral("Sparbuch"));
    QAccessibleInterface* main = QAccessible::queryAccessibleInterface(&f.form);
    QCOMPARE(main->role(), QAccessible::Window);
    QCOMPARE(main->text(QAccessible::Name), QStringLiteral("Sparbuch"));
    TForm dialog(&f.form);
    dialog.setWindowTitle(QStringLiteral("Wechselkurs"));
    dialog.SetDesignedGeometry(QPoint(100, 100), QSize(120, 60), QSize(120, 50));
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(&dialog);
    // Both windows are TForm objects. The one built without a parent reports Window, the one built
    // on another form reports Dialog.
    QCOMPARE(second->role(), QAccessible::Dialog);
    QVERIFY(!second->state().modal);
    // Each window is named by its caption before it is shown, while it is and after.
    QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Wechselkurs"));
    // The callback only records, and the checks follow after ShowModal. A failing QVERIFY or
    // QCOMPARE returns from the function it stands in, which would be the lambda, and the dialog
    // would never be closed.
    bool modalWhileShown = false;
    QString nameWhileShown;
    Watchdog().Expect([&](QWidget*) {
        modalWhileShown = second->state().modal;
        nameWhileShown = second->text(QAccessible::Name);
        dialog.Close();
    });
    f.form.show();
    QVERIFY(WaitUntilActive(&f.form));
    QCOMPARE(main->text(QAccessible::Name), QStringLiteral("Sparbuch"));
    dialog.ShowModal();
    QVERIFY(modalWhileShown);
    QCOMPARE(nameWhileShown, QStringLiteral("Wechselkurs"));
    // The dialog is closed but not destroyed, so its interface can still be asked.
    QVERIFY(!second->state().modal);
    QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Wechselkurs"));
}

void TestAccessible::boxesAreModalDialogs_data() {
    QTest::addColumn<bool>("messageBox");
    QTest::newRow("QMessageBox -> alert, text as value") << true;
    QTest::newRow("QDialog -> dialog") << false;
}

void TestAccessible::boxesAreModalDialogs() {
    QFETCH(bool, messageBox);
    AccessibleForm f;
    f.form.show();
    QVERIFY(WaitUntilActive(&f.form));
    std::unique_ptr<QDialog> dialog;
    QAbstractButton* button;
    if (messageBox) {
        // Held by its own type first, because setDefaultButton(Ok) and button() belong to
        // QMessageBox; dialog then takes ownership as a QDialog.
        auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Sparbuch"),
                                    QStringLiteral("Ein Fehler."), QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        button = box->button(QMessageBox::Ok);
        dialog.reset(box);
    } else {
        dialog = std::make_unique<QDialog>();
        dialog->setWindowTitle(QStringLiteral("Fehler"));
        // The dialog is the parent and deletes the button, so button is valid as long as dialog
        // is.
        auto* retry = new QPushButton(QStringLiteral("Wiederholen"), dialog.get());
        retry->setDefault(true);
        button = retry;
    }
    // Set before the window is shown, so the next check on the modal state proves that it follows
    // what is on screen and not this property alone.
    dialog->setWindowModality(Qt::ApplicationModal);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog.get());
    QCOMPARE(window->role(), messageBox ? QAccessible::AlertMessage : QAccessible::Dialog);
    QVERIFY(!window->state().modal); // not shown
    const QString caption = messageBox ? QStringLiteral("Sparbuch") : QStringLiteral("Fehler");
    QCOMPARE(window->text(QAccessible::Name), caption);
    QAccessible::State shown;
    QString value;
    QString name;
    bool buttonDefault = false;
    Watchdog().Expect([&](QWidget*) {
        shown = window->state();
        value = window->text(QAccessible::Value);
        name = window->text(QAccessible::Name);
        buttonDefault = QAccessible::queryAccessibleInterface(button)->state().defaultButton;
        // Ends the exec() below. The values above are copied out first, while the window is still
        // shown.
        dialog->done(QDialog::Accepted);
    });
    dialog->exec();
    QVERIFY(shown.modal);
    QVERIFY(buttonDefault);
    QCOMPARE(name, caption);
    QCOMPARE(window->text(QAccessible::Name), caption);
    if (messageBox)
        QCOMPARE(value, QStringLiteral("Ein Fehler."));
    QVERIFY(!window->state().modal);
}

// Supplies main() with the application object the widgets need. The class is declared in a source
// file, so its moc output has to be included here as well.
QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
