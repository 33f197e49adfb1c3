// The live recalculation and the compound-interest switch, driven through the real form with
// keys, clicks and term steps; every box is answered and counted by the watchdog.

#include "form_fixture.h"

// Checks that a change to capital, rate, term or the interest check box ends up in the right
// computed field with the right boxes. A keystroke changes a field, its change handler recomputes,
// and writing a different text into the computed field sets off the same work once more, which is
// why some errors show twice. The tests act on the form held in f, compare field texts, then
// compare what dog recorded. Taking the record also empties it, so boxes raised during preparation
// have to be taken before the step under test.
class TestRecalculation : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so no text, term or check
    // state carries over.
    void init();
    void cleanup();

    void startsWithNothingComputed();
    void typingKeyByKeyRecomputesTwicePerKey();
    void rateTermAndCompoundBox();
    void backwardDirection();
    void clearingInputWithSimpleInterestShowsMessageTwice();
    void clearingInputWhenComputedFieldShowsZeroShowsMessageOnce();
    void clearingInputWithCompoundInterestShowsOneErrorBox();
    void loneMinusAsRate_data();
    void loneMinusAsRate();
    void zeroSimpleFactorDividesByZero();
    void compoundTermStepsToTheCentsLimit();
    void amountBeyondSingleRangeOverflows_data();
    void amountBeyondSingleRangeOverflows();
    void toggleWithRateAtOrBelowMinus100_data();
    void toggleWithRateAtOrBelowMinus100();
    void toggleWithTermZeroWritesCentsForm();
    void toggleWithHalfTypedRateChangesNothing();
    void toggleWithInvalidComputedFieldChangesNothing();
    void focusAndInputAfterBox();
    void pointSeparatorRejectsCommaTexts();

private:
    void SetTerm(int years);
    void SelectDirection(int item);
    // Recreated by init for each run; the tests reach the form itself through spar.
    std::unique_ptr<Forms> f;
    // Records message boxes with the prefix "msg:" and error boxes with "box:", in the order they
    // appear.
    std::unique_ptr<BoxWatchdog> dog;
};

void TestRecalculation::init() {
    f = std::make_unique<Forms>();
    dog = std::make_unique<BoxWatchdog>();
    QVERIFY(f->Active());
}

// The watchdog goes first and the form second, the reverse of the order in init.
void TestRecalculation::cleanup() {
    dog.reset();
    f.reset();
}

// Steps the term with the Up and Down keys, as a user holding the arrow key would.
void TestRecalculation::SetTerm(int years) {
    // The focus stays on the term afterwards; rateTermAndCompoundBox relies on that when it
    // presses Tab next.
    TSpinEdit* term = f->spar->SEdLaufzeit;
    term->setFocus(Qt::TabFocusReason);
    // Each key press is a change of its own and recomputes at that term, so boxes can appear on
    // the way. The loops end only at equality, so years must lie within the range the field
    // accepts.
    while (term->Value() < years)
        QTest::keyClick(term, Qt::Key_Up);
    while (term->Value() > years)
        QTest::keyClick(term, Qt::Key_Down);
}

// Item 0 computes the start capital from the end capital. Tests that don't call this work in the
// form's initial direction, from start to end.
void TestRecalculation::SelectDirection(int item) {
    QAbstractButton* button = f->spar->RGBerechnung->Item(item);
    // The point is near the left edge because the centre of a wide button can lie outside its
    // clickable area.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    QCOMPARE(f->spar->RGBerechnung->ItemIndex(), item);
}

// The initial "0,00" is the form's own text; a computed zero is written as "0", so these
// comparisons also prove that no calculation has run yet.
void TestRecalculation::startsWithNothingComputed() {
    QCOMPARE(f->spar->EdAnfangskapital->Text(), QStringLiteral("0,00"));
    QCOMPARE(f->spar->EdZinssatz->Text(), QStringLiteral("0,00"));
    QCOMPARE(f->spar->SEdLaufzeit->Text(), QStringLiteral("0"));
    QCOMPARE(f->spar->EdEndkapital->Text(), QStringLiteral("0,00"));
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::typingKeyByKeyRecomputesTwicePerKey() {
    TSparbuch& s = *f->spar;
    int startRuns = 0, endRuns = 0;
    // Copied before the wrappers are installed, since they replace the handler and still have to
    // call it. The same handler serves both capital fields, with the sender passed on.
    const TNotifyEvent handler = s.EdAnfangskapital->OnChange;
    s.EdAnfangskapital->OnChange = [&](QObject* sender) {
        ++startRuns;
        handler(sender);
    };
    s.EdEndkapital->OnChange = [&](QObject* sender) {
        ++endRuns;
        handler(sender);
    };

    QVERIFY(s.EdAnfangskapital->hasFocus());
    QCOMPARE(s.EdAnfangskapital->selectedText(), QStringLiteral("0,00"));
    const QStringList expected{"1", "10", "100", "1000"};
    for (int i = 0; i < 4; ++i) {
        // Sends 1, 0, 0, 0. The first key replaces the selected "0,00", the later ones append.
        QTest::keyClick(s.EdAnfangskapital, QChar('0' + (i == 0 ? 1 : 0)).toLatin1());
        QCOMPARE(s.EdEndkapital->Text(), expected[i]);
        // the typed change, then the nested run set off by the end capital's write
        QCOMPARE(startRuns, i + 1);
        // The nested run computes the same text again, and writing an unchanged text raises no
        // change, so the chain stops after two runs.
        QCOMPARE(endRuns, i + 1);
    }
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::rateTermAndCompoundBox() {
    TSparbuch& s = *f->spar;
    QTest::keyClicks(s.EdAnfangskapital, "1000");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    QTest::keyClick(kFocused, Qt::Key_Tab);
    QVERIFY(s.EdZinssatz->hasFocus());
    QTest::keyClicks(kFocused, "5");
    QCOMPARE(s.EdZinssatz->Text(), QStringLiteral("5"));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000")); // the term is still 0
    SetTerm(10);
    // Simple interest: 1000 * (1 + 5 * 10 / 100) = 1500.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1500"));
    QTest::keyClick(kFocused, Qt::Key_Tab);
    QVERIFY(s.CBoxZinseszins->hasFocus());
    QTest::keyClick(kFocused, Qt::Key_Space);
    QVERIFY(s.CBoxZinseszins->Checked());
    // Compound interest: 1000 * 1.05^10 = 1628.89, rounded to cents.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1628,89"));
    QTest::keyClick(kFocused, Qt::Key_Space);
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1500"));
    QVERIFY(dog->Take().isEmpty());
}

// Here the growth factor divides: 2000 / 1.5 = 1333.33 with simple interest and 2000 / 1.05^10 =
// 1227.83 with compound interest.
void TestRecalculation::backwardDirection() {
    TSparbuch& s = *f->spar;
    SelectDirection(0);
    QVERIFY(s.EdEndkapital->Enabled());
    QVERIFY(!s.EdAnfangskapital->Enabled());
    // the switch itself computes nothing
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0,00"));
    f->Type(s.EdEndkapital, "2000");
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("2000"));
    f->Type(s.EdZinssatz, "5");
    SetTerm(10);
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1333,33"));
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1227,83"));
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1333,33"));
    QVERIFY(dog->Take().isEmpty());
}

// With simple interest an invalid input gives a message and writes "0". That changes the end
// capital from "1500", so the nested run meets the same empty field and reports it again.
void TestRecalculation::clearingInputWithSimpleInterestShowsMessageTwice() {
    TSparbuch& s = *f->spar;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "5");
    SetTerm(10);
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1500"));
    dog->Take();

    s.EdAnfangskapital->setFocus(Qt::TabFocusReason);
    s.EdAnfangskapital->selectAll();
    QTest::keyClick(s.EdAnfangskapital, Qt::Key_Backspace);
    QCOMPARE(s.EdAnfangskapital->Text(), QString());
    // Messages carry the caption "Fehler", while the error boxes of compound interest carry the
    // application title.
    QCOMPARE(dog->captions, QStringList({"Fehler", "Fehler"}));
    QCOMPARE(dog->Take(), QStringList({"msg:Ungültiger Wert!", "msg:Ungültiger Wert!"}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));

    // The failed run leaves rate and term alone, so retyping the amount is enough to get the old
    // result back.
    QTest::keyClicks(s.EdAnfangskapital, "1000");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1500"));
    QVERIFY(dog->Take().isEmpty());
}

// The counterpart to the double message: the end capital already reads "0", so writing "0" changes
// nothing and no nested run follows.
void TestRecalculation::clearingInputWhenComputedFieldShowsZeroShowsMessageOnce() {
    TSparbuch& s = *f->spar;
    f->Type(s.EdAnfangskapital, "0");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
    QTest::keyClick(s.EdAnfangskapital, Qt::Key_Backspace);
    QCOMPARE(dog->Take(), QStringList({"msg:Ungültiger Wert!"}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
}

// With compound interest the failed conversion ends the run before anything is written. The old
// result stays, and with no write there is no second box.
void TestRecalculation::clearingInputWithCompoundInterestShowsOneErrorBox() {
    TSparbuch& s = *f->spar;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "5");
    SetTerm(10);
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1628,89"));
    dog->Take();

    s.EdAnfangskapital->setFocus(Qt::TabFocusReason);
    s.EdAnfangskapital->selectAll();
    QTest::keyClick(s.EdAnfangskapital, Qt::Key_Backspace);
    QCOMPARE(dog->captions, QStringList({ApplicationTitle()}));
    QCOMPARE(dog->Take(), QStringList({"box:'' ist kein gültiger Gleitkommawert."}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1628,89"));
}

void TestRecalculation::loneMinusAsRate_data() {
    QTest::addColumn<bool>("compound");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("endCapital");
    QTest::newRow("simple -> message twice, end capital 0")
        << false << QStringList({"msg:Ungültiger Wert!", "msg:Ungültiger Wert!"}) << "0";
    QTest::newRow("compound -> one error box, end capital kept")
        << true << QStringList({"box:'-' ist kein gültiger Gleitkommawert."}) << "1000";
}

void TestRecalculation::loneMinusAsRate() {
    QFETCH(bool, compound);
    QFETCH(QStringList, boxes);
    QFETCH(QString, endCapital);
    TSparbuch& s = *f->spar;
    f->Type(s.EdAnfangskapital, "1000");
    if (compound)
        QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    // Rate and term are still zero, so the growth factor is 1 and both rows start from the same
    // result.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    dog->Take();
    f->Type(s.EdZinssatz, "-");
    QCOMPARE(dog->Take(), boxes);
    QCOMPARE(s.EdEndkapital->Text(), endCapital);
}

// The rate grows from "-1" to "-10" to "-100" at a term of 10, which takes the simple factor 1 +
// rate * 10 / 100 from 0.9 through 0 to -9. Only the middle value fails; a negative factor is
// accepted.
void TestRecalculation::zeroSimpleFactorDividesByZero() {
    TSparbuch& s = *f->spar;
    SelectDirection(0);
    f->Type(s.EdEndkapital, "1000");
    SetTerm(10);
    s.EdZinssatz->setFocus(Qt::TabFocusReason);
    // With the old text selected, "-" replaces it and the following digits append.
    s.EdZinssatz->selectAll();
    QTest::keyClicks(s.EdZinssatz, "-");
    dog->Take(); // the half-typed "-" is not a number
    QTest::keyClicks(s.EdZinssatz, "1");
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1111,11"));
    QTest::keyClicks(s.EdZinssatz, "0");
    QCOMPARE(dog->Take(), QStringList({"box:Gleitkommadivision durch Null."}));
    // The division fails before the write, so the result for -1 percent, 1000 / 0.9, is still
    // shown beside a rate of -10.
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1111,11"));
    QCOMPARE(s.EdZinssatz->Text(), QStringLiteral("-10"));
    QTest::keyClicks(s.EdZinssatz, "0");
    // 1000 / -9 = -111.11, so typing on recovers from the error without any reset.
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("-111,11"));
    QVERIFY(dog->Take().isEmpty());
}

// After 337 years 1000 * 1.1^337 is about 8.9E16, or 8.9E18 cents, which still fits a signed
// 64-bit integer with its limit near 9.22E18. One more year gives about 9.8E18 cents and fails.
void TestRecalculation::compoundTermStepsToTheCentsLimit() {
    TSparbuch& s = *f->spar;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "10");
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    SetTerm(337);
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("8,89887073060782E16"));
    QVERIFY(dog->Take().isEmpty());
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Up);
    // The term keeps its new value although the calculation failed, so the fields no longer belong
    // together until the next successful run.
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("338"));
    QCOMPARE(dog->Take(), QStringList({"box:Ungültige Gleitkommaoperation."}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("8,89887073060782E16"));
}

void TestRecalculation::amountBeyondSingleRangeOverflows_data() {
    QTest::addColumn<bool>("compound");
    QTest::newRow("simple: validation passes, the store overflows") << false;
    QTest::newRow("compound: the store overflows") << true;
}

void TestRecalculation::amountBeyondSingleRangeOverflows() {
    QFETCH(bool, compound);
    TSparbuch& s = *f->spar;
    if (compound)
        QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    f->Type(s.EdAnfangskapital, "1E3");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    // The extra digit turns "1E3" into "1E39", a valid number but above the single-precision
    // maximum of about 3.4E38.
    QTest::keyClick(s.EdAnfangskapital, '9');
    QCOMPARE(dog->Take(), QStringList({"box:Gleitkommaüberlauf."}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
}

void TestRecalculation::toggleWithRateAtOrBelowMinus100_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("simple");
    // The compound growth base is 1 - 100 / 100 = 0, and the logarithm of zero is reported as a
    // division by zero. Simple interest over one year gives 1000 * 0 = 0.
    QTest::newRow("-100 -> division by zero") << "-100"
                                              << "box:Gleitkommadivision durch Null."
                                              << "0";
    // The base is 1 - 1.5 = -0.5, which has no real logarithm. Simple interest has no such limit:
    // 1000 * -0.5 = -500.
    QTest::newRow("-150 -> invalid operation") << "-150"
                                               << "box:Ungültige Gleitkommaoperation."
                                               << "-500";
}

void TestRecalculation::toggleWithRateAtOrBelowMinus100() {
    QFETCH(QString, rate);
    QFETCH(QString, box);
    QFETCH(QString, simple);
    TSparbuch& s = *f->spar;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, rate);
    // Drops what typing the rate raised, so the next comparison sees the click alone.
    dog->Take();
    // term 0: the logarithm is taken all the same
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QVERIFY(s.CBoxZinseszins->Checked());
    QCOMPARE(dog->Take(), QStringList({box}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    // A single step from 0 to 1, hence exactly one more box.
    SetTerm(1);
    QCOMPARE(dog->Take(), QStringList({box}));
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QVERIFY(!s.CBoxZinseszins->Checked());
    QCOMPARE(s.EdEndkapital->Text(), simple);
    QVERIFY(dog->Take().isEmpty());
}

// The switch recomputes even when the amount is unchanged: the end capital goes from "0,00" to
// "0", while the start capital, as the input, keeps its text.
void TestRecalculation::toggleWithTermZeroWritesCentsForm() {
    TSparbuch& s = *f->spar;
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0,00"));
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::toggleWithHalfTypedRateChangesNothing() {
    TSparbuch& s = *f->spar;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "-");
    dog->Take();
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(dog->Take(), QStringList({"box:'-' ist kein gültiger Gleitkommawert."}));
    QVERIFY(s.CBoxZinseszins->Checked());
    // This "0" comes from the simple run while the rate was typed; the failed compound run wrote
    // nothing. The check box stays checked all the same.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
}

void TestRecalculation::toggleWithInvalidComputedFieldChangesNothing() {
    TSparbuch& s = *f->spar;
    f->Type(s.EdAnfangskapital, "1000");
    s.EdEndkapital->SetText(QStringLiteral("abc")); // the nested run puts "1000" back ...
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    dog->Take();
    // ... so spoil it with the handler detached, as no user could.
    const TNotifyEvent handler = s.EdEndkapital->OnChange;
    s.EdEndkapital->OnChange = nullptr;
    s.EdEndkapital->SetText(QStringLiteral("abc"));
    s.EdEndkapital->OnChange = handler;
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    // Both inputs are valid here, so the box shows that the switch also converts the old text of
    // the computed field before replacing it.
    QCOMPARE(dog->Take(), QStringList({"box:'abc' ist kein gültiger Gleitkommawert."}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("abc"));
}

void TestRecalculation::focusAndInputAfterBox() {
    TSparbuch& s = *f->spar;
    // Compound interest is switched on first so that the lone minus raises an error box instead of
    // the message.
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    f->Type(s.EdZinssatz, "-");
    QCOMPARE(dog->Take(), QStringList({"box:'-' ist kein gültiger Gleitkommawert."}));
    // Window activation returns through the event loop after the box closes, so this waits instead
    // of checking once.
    QTRY_VERIFY(QApplication::activeWindow() == s.window());
    QVERIFY(s.EdZinssatz->hasFocus());
    // The text must not have been reselected when the focus came back, or "5" would replace the
    // minus instead of completing "-5".
    QTest::keyClicks(kFocused, "5");
    QCOMPARE(s.EdZinssatz->Text(), QStringLiteral("-5"));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::pointSeparatorRejectsCommaTexts() {
    // After the locale's separator changed to "." the initial "0,00" texts no longer convert;
    // the fixture puts the separator back.
    Dezimaltrennzeichen = '.';
    TSparbuch& s = *f->spar;
    QTest::keyClick(s.EdAnfangskapital, '1');
    // the end capital's "0,00" fails first; the nested run then meets the rate's "0,00"
    QCOMPARE(dog->Take(), QStringList({"msg:Ungültiger Wert!", "msg:Ungültiger Wert!"}));
    // The first run's "0" replaced the unreadable "0,00", which is why the nested run got past
    // this field and on to the rate.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
    f->Type(s.EdZinssatz, "2.5");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1"));
    SetTerm(1);
    // 1.025 is stored as 1.02499997615814208984375: 102.499997... cents round to 102
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1.02"));
    QVERIFY(dog->Take().isEmpty());
}

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestRecalculation)
#include "tst_recalculation.moc"
