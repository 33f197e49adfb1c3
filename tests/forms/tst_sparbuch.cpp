// The savings form as built: controls, texts, geometry, tab order, keys and the direction switch.

#include "support/program/form_test.h"

#include "design/savings_layout.h"
#include "support/end_request.h"

namespace {

// How a control that takes the focus is named in the tables below: its object name, or for an
// item of a radio group the group's name and the item's caption.
QString FocusName(QWidget* widget) {
    // The focus can be nowhere. The placeholder then appears in the failed comparison, and no null
    // pointer is followed.
    if (!widget)
        return QStringLiteral("<none>");
    // A focused item is recognised by its direct parent being a radio group, so the second item of
    // the direction group gives "RGBerechnung/Endkapital". The cast relies on the focused child of
    // a group being a button.
    if (auto* group = qobject_cast<TRadioGroup*>(widget->parentWidget()))
        return group->objectName() + u'/' + static_cast<QAbstractButton*>(widget)->text();
    return widget->objectName();
}

} // namespace

// FormTest::init() makes new forms in f and a new watchdog in dog for each test function, so a
// test may replace handlers and change texts without restoring them. The watchdog answers boxes
// and keeps their texts. A text that is not fetched with dog->Take() fails the test in cleanup(),
// so expected messages have to be taken and compared.
class TestSparbuch : public FormTest {
    Q_OBJECT
private slots:
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void initialState();
    void accessibleNamesAreLabelCaptions();
    void tabCycle_data();
    void tabCycle();
    void arrowKeysOnDirectionItemsSwitch();
    void directionClickKeepsTexts();
    void clickOnSelectedItemFiresNothing();
    void enterAndEscDoNothingInEdits();
    void termFieldStepsAndRefusesTyping();
    void acceleratorLetterAloneOnlyOnNonTypingControls();
    void currencyLabelsGrowWithCaption();

private:
    // Presses Tab, or Shift+Tab, `steps` times and gives the name of the control with the focus
    // after each press.
    QStringList Cycle(bool backwards, qsizetype steps);
};

void TestSparbuch::controlsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("parent");
    // True for labels only; it decides whether a row compares the whole rectangle or just the top
    // left corner.
    QTest::addColumn<bool>("sizedByCaption");
    // The designed table itself: what is checked is that the form is built from it.
    for (const ControlDesign* design : SavingsDesign::kControls)
        QTest::newRow(design->name)
            << QString::fromLatin1(design->name) << design->geometry
            << QString::fromLatin1(design->parent) << (design->kind == ControlKind::Label);
}

void TestSparbuch::controlsAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, parent);
    QFETCH(bool, sizedByCaption);
    auto* control = f->savings->findChild<QWidget*>(name);
    // A name that no control bears ends the row here, before the pointer is used.
    QVERIFY(control);
    // A label keeps its corner and takes the size of its caption.
    if (sizedByCaption)
        QCOMPARE(control->pos(), geometry.topLeft());
    else
        QCOMPARE(control->geometry(), geometry);
    // A control placed straight on the client area has to match an empty parent name in the table,
    // and one inside a container has to match that container's object name.
    QCOMPARE(control->parentWidget() == f->savings->Client()
                 ? QString()
                 : control->parentWidget()->objectName(),
             parent);
}

void TestSparbuch::initialState() {
    TSparbuch& s = *f->savings;
    QCOMPARE(s.windowTitle(), QStringLiteral("Sparbuch"));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0,00"));
    QCOMPARE(s.EdZinssatz->Text(), QStringLiteral("0,00"));
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("0"));
    QCOMPARE(s.SEdLaufzeit->Value(), 0);
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0,00"));
    // Item 1 of the direction group, the end capital, is selected at the start. The start capital
    // is therefore an input and the end capital a disabled result.
    QVERIFY(s.EdAnfangskapital->Enabled());
    QVERIFY(!s.EdEndkapital->Enabled());
    QVERIFY(!s.CBoxZinseszins->Checked());
    QCOMPARE(s.CBoxZinseszins->text(), QStringLiteral("inkl. Zinseszins"));
    QCOMPARE(s.RGBerechnung->title(), QStringLiteral("Berechnung von ..."));
    QCOMPARE(s.RGBerechnung->ItemIndex(), 1);
    QCOMPARE(s.RGBerechnung->Item(0)->text(), QStringLiteral("Anfangskapital"));
    QCOMPARE(s.RGBerechnung->Item(1)->text(), QStringLiteral("Endkapital"));
    QCOMPARE(s.RGWaehrung->title(), QStringLiteral("Ausgabe in ..."));
    QCOMPARE(s.RGWaehrung->ItemIndex(), 0);
    QCOMPARE(s.LbDM1->Caption(), QStringLiteral("DM"));
    QCOMPARE(s.LbDM2->Caption(), QStringLiteral("DM"));
    QCOMPARE(s.LbProzent->Caption(), QStringLiteral("%"));
    QCOMPARE(s.LbJahre->Caption(), QStringLiteral("Jahre"));
    QCOMPARE(s.BtWechselkurs->text(), QStringLiteral("&Wechselkurs ändern ..."));
    QCOMPARE(s.BBtSchliessen->text(), QStringLiteral("&Schließen"));
    // first focus: the start capital with its text selected
    QVERIFY(s.EdAnfangskapital->hasFocus());
    QCOMPARE(s.EdAnfangskapital->selectedText(), QStringLiteral("0,00"));
    QVERIFY(!f->rate->isVisible());
    // The watchdog is attached after the forms are made, so this covers boxes that appeared from
    // then on, while the window became active.
    QVERIFY(dog->Take().isEmpty());
}

void TestSparbuch::accessibleNamesAreLabelCaptions() {
    TSparbuch& s = *f->savings;
    QCOMPARE(s.EdAnfangskapital->accessibleName(), QStringLiteral("Anfangskapital"));
    QCOMPARE(s.EdZinssatz->accessibleName(), QStringLiteral("Zinssatz"));
    QCOMPARE(s.SEdLaufzeit->accessibleName(), QStringLiteral("Laufzeit"));
    QCOMPARE(s.EdEndkapital->accessibleName(), QStringLiteral("Endkapital"));
    QCOMPARE(s.SEdLaufzeit->UpButton()->accessibleName(), QStringLiteral("Aufwärts"));
    QCOMPARE(s.SEdLaufzeit->DownButton()->accessibleName(), QStringLiteral("Abwärts"));
    // The rate form already exists while hidden, so its field can be checked without opening it.
    QCOMPARE(f->rate->EdEingabeWechselkurs->accessibleName(), QStringLiteral("1 DM ="));
}

// The focus moves with each key, so every press starts from the control that the one before
// reached. Only the names are collected here; the caller compares the whole list and a failure
// shows the first stop that differs.
QStringList TestSparbuch::Cycle(bool backwards, qsizetype steps) {
    QStringList seen;
    for (qsizetype i = 0; i < steps; ++i) {
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent for the
        // way back.
        QTest::keyClick(kFocused, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        seen << FocusName(QApplication::focusWidget());
    }
    return seen;
}

void TestSparbuch::tabCycle_data() {
    // The direction decides which capital field is enabled, and a disabled field is no stop. That
    // is why each row names just one of the two.
    QTest::addColumn<int>("computing"); // the item of "Berechnung von ..." selected
    QTest::addColumn<QString>("start"); // the control with the focus before the first Tab
    // The controls that Tab reaches in turn, once round; Shift+Tab goes the same way back.
    QTest::addColumn<QStringList>("forward");
    // EdEndkapital is absent because it is the disabled result here. Each radio group counts as
    // one stop, its selected item, and the eighth Tab returns to the start.
    QTest::newRow("computing the end capital: the start capital is a stop")
        << 1 << "EdAnfangskapital" << QStringList{"EdZinssatz",
                                                  "SEdLaufzeit",
                                                  "CBoxZinseszins",
                                                  "BBtSchliessen",
                                                  "RGBerechnung/Endkapital",
                                                  "RGWaehrung/DM",
                                                  "BtWechselkurs",
                                                  "EdAnfangskapital"};
    // EdAnfangskapital is disabled in this direction, so the round starts at EdZinssatz, and
    // EdEndkapital becomes a stop between the term and the check box.
    QTest::newRow("computing the start capital: the end capital is a stop")
        << 0 << "EdZinssatz" << QStringList{"SEdLaufzeit",
                                            "EdEndkapital",
                                            "CBoxZinseszins",
                                            "BBtSchliessen",
                                            "RGBerechnung/Anfangskapital",
                                            "RGWaehrung/DM",
                                            "BtWechselkurs",
                                            "EdZinssatz"};
}

void TestSparbuch::tabCycle() {
    QFETCH(int, computing);
    QFETCH(QString, start);
    QFETCH(QStringList, forward);
    TSparbuch& s = *f->savings;
    QTest::mouseClick(s.RGBerechnung->Item(computing), Qt::LeftButton, {}, QPoint(5, 11));
    // The direction has to be in place before the walk, since the expected stops depend on it. In
    // the row with item 1 the click meets the item that is already selected.
    QCOMPARE(s.RGBerechnung->ItemIndex(), computing);
    auto* first = s.findChild<QWidget*>(start);
    QVERIFY(first);
    // The click above may have moved the focus, so the starting point is set explicitly
    // afterwards.
    first->setFocus(Qt::TabFocusReason);
    QCOMPARE(Cycle(false, static_cast<int>(forward.size())), forward);
    // Backwards: the same stops in reverse order, ending where the round began.
    QStringList backward;
    // The last entry is the start itself and is left out of the loop. With eight stops, i runs
    // from 6 down to 0: in the first row from BtWechselkurs back to EdZinssatz.
    for (qsizetype i = forward.size() - 2; i >= 0; --i)
        backward << forward[i];
    // The eighth step back reaches the starting control again, EdAnfangskapital in the first row.
    backward << forward.last();
    QCOMPARE(Cycle(true, static_cast<int>(backward.size())), backward);
    QVERIFY(dog->Take().isEmpty());
}

void TestSparbuch::arrowKeysOnDirectionItemsSwitch() {
    TSparbuch& s = *f->savings;
    // Item 1 is selected at the start, so the first arrow key leaves from the selected item.
    s.RGBerechnung->Item(1)->setFocus(Qt::TabFocusReason);
    int clicks = 0;
    // The form's own handler is kept and called from the counting one. Without that call the count
    // would replace the form's reaction to the switch, and the Enabled() checks below would no
    // longer test it.
    const TNotifyEvent handler = s.RGBerechnung->OnClick;
    s.RGBerechnung->OnClick = [&](QObject* sender) {
        ++clicks;
        handler(sender);
    };
    // Each key, from the item before, and the item it selects (the two items wrap round).
    const QList<std::pair<Qt::Key, int>> steps{
        {Qt::Key_Down, 0}, {Qt::Key_Right, 1}, {Qt::Key_Up, 0}, {Qt::Key_Left, 1}};
    // Down leaves the last item and wraps to 0, Right goes on to 1, Up goes back to 0, and Left
    // wraps from 0 to 1. Selection, focus and the enabled field have to agree after every key.
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(kFocused, key);
        QCOMPARE(s.RGBerechnung->ItemIndex(), expected);
        QVERIFY(s.RGBerechnung->Item(expected)->hasFocus());
        // Item 0 computes the start capital, so the end capital is then the input, and the other
        // way round for item 1.
        QCOMPARE(s.EdEndkapital->Enabled(), expected == 0);
        QCOMPARE(s.EdAnfangskapital->Enabled(), expected == 1);
    }
    // Four keys, four switches: a handler called twice for one key or skipped for another would
    // change the sum.
    QCOMPARE(clicks, 4);
}

void TestSparbuch::directionClickKeepsTexts() {
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "5");
    // The term is still 0 years, so no interest accrues at 5 % and the end capital equals the
    // start capital.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    f->Type(s.EdAnfangskapital, "2000");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("2000"));
    QTest::mouseClick(s.RGBerechnung->Item(0), Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.RGBerechnung->ItemIndex(), 0);
    QVERIFY(s.EdEndkapital->Enabled());
    QVERIFY(!s.EdAnfangskapital->Enabled());
    // The switch only swaps which field is enabled. Both texts stay, so the 2000 that was a result
    // is now the input.
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("2000"));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("2000"));
    // the next change recomputes the newly disabled field
    s.SEdLaufzeit->setFocus(Qt::TabFocusReason);
    // Up raises the term from 0 to 1 year. The end capital of 2000 at 5 % then gives 2000 / 1.05 =
    // 1904.76 as start capital.
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Up);
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1904,76"));
    QVERIFY(dog->Take().isEmpty());
}

void TestSparbuch::clickOnSelectedItemFiresNothing() {
    TSparbuch& s = *f->savings;
    int clicks = 0;
    // The counter replaces the form's handler completely, because only whether it is called
    // matters here. Item 1 is the one selected from the start.
    s.RGBerechnung->OnClick = [&](QObject*) { ++clicks; };
    QTest::mouseClick(s.RGBerechnung->Item(1), Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(clicks, 0);
    QCOMPARE(s.RGBerechnung->ItemIndex(), 1);
}

void TestSparbuch::enterAndEscDoNothingInEdits() {
    TSparbuch& s = *f->savings;
    // An end request of the main form would take effect only in some later event loop: it is
    // looked for right after each key, so that this test fails where it is made.
    QTest::keyClick(s.EdAnfangskapital, Qt::Key_Return);
    // The check runs an event loop of its own for up to 50 milliseconds, so it also sees an end
    // request that the key only queued.
    QVERIFY(!EndRequestedWithin());
    QTest::keyClick(s.EdAnfangskapital, Qt::Key_Escape);
    QVERIFY(!EndRequestedWithin());
    QVERIFY(s.isVisible());
    QVERIFY(!f->rate->isVisible());
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0,00"));
    QVERIFY(dog->Take().isEmpty());
}

void TestSparbuch::termFieldStepsAndRefusesTyping() {
    TSparbuch& s = *f->savings;
    s.SEdLaufzeit->setFocus(Qt::TabFocusReason);
    // The term is 0 at the start and Down must not take it below that.
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Down);
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("0"));
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Up);
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("1"));
    // The term is now 1, so a digit that got through, or a Backspace that deleted, would leave a
    // text other than "1".
    for (const char key : {'5', 'a', ' ', 'S'})
        QTest::keyClick(s.SEdLaufzeit, key);
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Backspace);
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Return);
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("1"));
    QVERIFY(s.isVisible()); // "S" is no accelerator in a field that takes keys
}

void TestSparbuch::acceleratorLetterAloneOnlyOnNonTypingControls() {
    TSparbuch& s = *f->savings;
    // In an edit the letter is text, although W is the accelerator of the button "&Wechselkurs
    // ändern ...". As "w" is no number, two error boxes follow.
    f->Type(s.EdAnfangskapital, "w");
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("w"));
    QVERIFY(!f->rate->isVisible());
    // Take() also empties the watchdog's list; texts left in it would be reported as problems in
    // cleanup().
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!", "Fehler: Ungültiger Wert!"}));
    // The closed boxes had taken the activation, and the focus change and key below need the form
    // active again.
    QVERIFY(QTest::qWaitForWindowActive(&s));

    // On the check box the letter alone presses the button: the rate dialog opens modally.
    s.CBoxZinseszins->setFocus(Qt::TabFocusReason);
    bool opened = false;
    // The answer has to be queued before the key. The dialog runs its own loop while the key is
    // handled, and the watchdog calls the answer from there; closing the form lets that loop end.
    dog->Expect([&](QWidget* window) {
        opened = window == f->rate.get() && QApplication::activeModalWidget() == f->rate.get();
        f->rate->Close();
    });
    QTest::keyClick(kFocused, Qt::Key_W);
    // Set only if the window that came was the rate form and it was the active modal one.
    QVERIFY(opened);
    QVERIFY(!f->rate->isVisible());
    // The focus may return to the check box only after further events, hence the wait.
    QVERIFY(QTest::qWaitFor([&] { return s.CBoxZinseszins->hasFocus(); }));
}

void TestSparbuch::currencyLabelsGrowWithCaption() {
    TSparbuch& s = *f->savings;
    // Width and position are measured with the caption "DM" for comparison with the longer "Euro".
    const int narrow = s.LbDM1->width();
    const int left = s.LbDM1->x();
    s.LbDM1->SetCaption(QStringLiteral("Euro"));
    QVERIFY(s.LbDM1->width() > narrow);
    QCOMPARE(s.LbDM1->x(), left);
}

// Supplies main() with a QApplication and runs the private slots as tests. The class is declared
// in a source file, so its moc output has to be included below.
QTEST_MAIN(TestSparbuch)
#include "tst_sparbuch.moc"
