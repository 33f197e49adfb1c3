// The live recalculation and the compound-interest switch, driven through the real form with
// keys, clicks and term steps; every box is answered and counted by the watchdog.

#include "support/program/form_test.h"

namespace {

// Boxes come in two kinds, and the prefix tells which path ran. "Fehler:" is the message of the
// check made under simple interest, which then writes "0" to the computed field. "Sparbuch:" heads
// the text of a failed conversion or calculation, which leaves the computed field as it was.
const QString kInvalidValue = QStringLiteral("Fehler: Ungültiger Wert!");
const QString kOverflow = QStringLiteral("Sparbuch: Gleitkommaüberlauf.");

// The error box of a text that is no number.
QString NoNumber(const QString& text) {
    // The rejected text is quoted as typed, so an emptied field is reported as ''.
    return QStringLiteral("Sparbuch: '%1' ist kein gültiger Gleitkommawert.").arg(text);
}

// Writes the three amount texts with their handlers detached, as no user could, so that several
// of them are invalid at once when the handler under test runs.
void PutTexts(TSparbuch& s, const QStringList& texts) {
    // The order is start capital, rate, end capital. The text lists in the data tables and the
    // result of Texts() use the same order, so a change here has to be made in all of them.
    TEdit* const fields[] = {s.EdAnfangskapital, s.EdZinssatz, s.EdEndkapital};
    for (int i = 0; i < 3; ++i) {
        // With the handler attached, the first invalid text would at once open a box and have the
        // computed field overwritten, and the wanted combination would never stand in the form.
        // The handler is put back before the next field is written.
        const TNotifyEvent handler = fields[i]->OnChange;
        fields[i]->OnChange = nullptr;
        fields[i]->SetText(texts[i]);
        fields[i]->OnChange = handler;
    }
}

// Reads in the order PutTexts writes, so a list put in can be compared directly with the list read
// back.
QStringList Texts(const TSparbuch& s) {
    return {s.EdAnfangskapital->Text(), s.EdZinssatz->Text(), s.EdEndkapital->Text()};
}

} // namespace

// The scenarios drive the form through f and collect the boxes from dog. Take() hands over the
// boxes gathered since the previous call, so an isEmpty() check covers all steps back to the last
// Take(), and a box left untaken would turn up in a later comparison.
class TestRecalculation : public FormTest {
    Q_OBJECT
private slots:
    void startsWithNothingComputed();
    void typingKeyByKeyRecomputesTwicePerKey();
    void rateTermAndCompoundBox();
    void backwardDirection();
    void clearingInputWithSimpleInterestShowsMessageTwice();
    void clearingInputWhenComputedFieldShowsZeroShowsMessageOnce();
    void clearingInputWithCompoundInterestShowsOneErrorBox();
    // Qt Test pairs a slot with the one of the same name plus "_data": the data slot fills the
    // table first, then the test slot runs once per row.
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
    void termEnds_data();
    void termEnds();
    void recalculationOrder_data();
    void recalculationOrder();
    void toggleOrder_data();
    void toggleOrder();
    void directionSwitchConvertsNothing_data();
    void directionSwitchConvertsNothing();

private:
    // These two stay outside the slots section, because Qt Test would otherwise take a private
    // slot for a test of its own.
    void SetTerm(int years);
    void SelectDirection(int item);
};

// Steps the term with the Up and Down keys, as a user holding the arrow key would.
void TestRecalculation::SetTerm(int years) {
    // A key press moves the term by one and recalculates, so going from 0 to 10 makes ten
    // recalculations, and a failing one among them leaves its box in the watchdog. At most one of
    // the two loops runs. The target has to lie within 0 to 500: at either end the value stops
    // moving, and a loop waiting for a value beyond it would not finish. Focus stays in the term
    // field, which callers that go on with Tab rely on.
    TSpinEdit* term = f->savings->SEdLaufzeit;
    term->setFocus(Qt::TabFocusReason);
    while (term->Value() < years)
        QTest::keyClick(term, Qt::Key_Up);
    while (term->Value() > years)
        QTest::keyClick(term, Qt::Key_Down);
}

void TestRecalculation::SelectDirection(int item) {
    // Item 0 computes the start capital from the end capital, item 1 the end capital from the
    // start capital; the form starts with item 1. The click lands near the left edge at half
    // height.
    QAbstractButton* button = f->savings->RGBerechnung->Item(item);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    // A mismatch marks the test as failed but returns from this helper alone; the caller carries
    // on.
    QCOMPARE(f->savings->RGBerechnung->ItemIndex(), item);
}

// "0,00" is the initial text, while a computed zero is written as "0". An end capital still
// reading "0,00" therefore shows that no recalculation has run yet.
void TestRecalculation::startsWithNothingComputed() {
    QCOMPARE(f->savings->EdAnfangskapital->Text(), QStringLiteral("0,00"));
    QCOMPARE(f->savings->EdZinssatz->Text(), QStringLiteral("0,00"));
    QCOMPARE(f->savings->SEdLaufzeit->Text(), QStringLiteral("0"));
    QCOMPARE(f->savings->EdEndkapital->Text(), QStringLiteral("0,00"));
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::typingKeyByKeyRecomputesTwicePerKey() {
    TSparbuch& s = *f->savings;
    int startRuns = 0, endRuns = 0;
    // The handler taken from the start capital serves both counters, which count and then pass the
    // call on, so the form goes on calculating as usual.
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
    // The whole initial text is selected, so the first key replaces "0,00" instead of being
    // inserted into it.
    QCOMPARE(s.EdAnfangskapital->selectedText(), QStringLiteral("0,00"));
    const QStringList expected{"1", "10", "100", "1000"};
    for (int i = 0; i < 4; ++i) {
        // Types 1, 0, 0, 0. Rate and term are still 0, so the factor is 1 and the end capital
        // repeats the start capital in computed form.
        QTest::keyClick(s.EdAnfangskapital, QChar('0' + (i == 0 ? 1 : 0)).toLatin1());
        QCOMPARE(s.EdEndkapital->Text(), expected[i]);
        // the typed change, then the nested run set off by the end capital's write
        QCOMPARE(startRuns, i + 1);
        // One end capital run per key also shows where the chain stops: the nested run writes the
        // text already there, which is no change and sets off nothing more. After four keys both
        // counters stand at 4, eight runs in all.
        QCOMPARE(endRuns, i + 1);
    }
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::rateTermAndCompoundBox() {
    TSparbuch& s = *f->savings;
    QTest::keyClicks(s.EdAnfangskapital, "1000");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    // Tab selects the rate's text as well, which is why typing "5" leaves "5" and not a mix with
    // "0,00".
    QTest::keyClick(kFocused, Qt::Key_Tab);
    QVERIFY(s.EdZinssatz->hasFocus());
    QTest::keyClicks(kFocused, "5");
    QCOMPARE(s.EdZinssatz->Text(), QStringLiteral("5"));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000")); // the term is still 0
    SetTerm(10);
    // Simple interest: 1000 * (5 * 10 / 100 + 1) = 1000 * 1.5.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1500"));
    // Works because SetTerm left the focus in the term field; the next stop is the
    // compound-interest box.
    QTest::keyClick(kFocused, Qt::Key_Tab);
    QVERIFY(s.CBoxZinseszins->hasFocus());
    QTest::keyClick(kFocused, Qt::Key_Space);
    QVERIFY(s.CBoxZinseszins->Checked());
    // Compound interest: 1000 * 1.05^10 = 1628.894..., rounded to cents. Clearing the box again
    // has to give back the simple result, so the switch recalculates both ways.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1628,89"));
    QTest::keyClick(kFocused, Qt::Key_Space);
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1500"));
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::backwardDirection() {
    TSparbuch& s = *f->savings;
    // Has to come before typing, since the end capital accepts input only while the start capital
    // is the computed field.
    SelectDirection(0);
    QVERIFY(s.EdEndkapital->Enabled());
    QVERIFY(!s.EdAnfangskapital->Enabled());
    // the switch itself computes nothing
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0,00"));
    f->Type(s.EdEndkapital, "2000");
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("2000"));
    f->Type(s.EdZinssatz, "5");
    SetTerm(10);
    // The same factors as forwards, now as divisors: 2000 / 1.5 = 1333.33 with simple interest,
    // and 2000 / 1.05^10 = 1227.83 once the box is ticked.
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1333,33"));
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1227,83"));
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1333,33"));
    QVERIFY(dog->Take().isEmpty());
}

// The second message comes from the nested run. The first run finds the empty start capital,
// reports it and writes "0" over "1500"; that change starts the handler again, which meets the
// same empty field. Its own "0" changes nothing, so the chain ends after two boxes.
void TestRecalculation::clearingInputWithSimpleInterestShowsMessageTwice() {
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "5");
    SetTerm(10);
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1500"));
    QVERIFY(dog->Take().isEmpty());

    s.EdAnfangskapital->setFocus(Qt::TabFocusReason);
    s.EdAnfangskapital->selectAll();
    QTest::keyClick(s.EdAnfangskapital, Qt::Key_Backspace);
    QCOMPARE(s.EdAnfangskapital->Text(), QString());
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!", "Fehler: Ungültiger Wert!"}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));

    // The "0" left by the failed check is no lasting state: as soon as the input is a number again
    // the result is computed afresh.
    QTest::keyClicks(s.EdAnfangskapital, "1000");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1500"));
    QVERIFY(dog->Take().isEmpty());
}

// Counterpart to the case with two messages. The end capital already shows "0", so writing "0" is
// no change, no nested run starts and a single message remains.
void TestRecalculation::clearingInputWhenComputedFieldShowsZeroShowsMessageOnce() {
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "0");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
    QTest::keyClick(s.EdAnfangskapital, Qt::Key_Backspace);
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!"}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
}

// Compound interest skips the check and converts directly. The conversion of '' fails before
// anything is written, so there is neither a "0" in the end capital nor a nested run to bring a
// second box.
void TestRecalculation::clearingInputWithCompoundInterestShowsOneErrorBox() {
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "5");
    SetTerm(10);
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1628,89"));
    QVERIFY(dog->Take().isEmpty());

    s.EdAnfangskapital->setFocus(Qt::TabFocusReason);
    s.EdAnfangskapital->selectAll();
    QTest::keyClick(s.EdAnfangskapital, Qt::Key_Backspace);
    QCOMPARE(dog->Take(), QStringList({"Sparbuch: '' ist kein gültiger Gleitkommawert."}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1628,89"));
}

void TestRecalculation::loneMinusAsRate_data() {
    QTest::addColumn<bool>("compound");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("endCapital");
    QTest::newRow("simple -> message twice, end capital 0")
        << false << QStringList({"Fehler: Ungültiger Wert!", "Fehler: Ungültiger Wert!"}) << "0";
    // The kept "1000" is the result from before the rate was touched: the failed conversion ends
    // the run ahead of the write.
    QTest::newRow("compound -> one error box, end capital kept")
        << true << QStringList({"Sparbuch: '-' ist kein gültiger Gleitkommawert."}) << "1000";
}

void TestRecalculation::loneMinusAsRate() {
    QFETCH(bool, compound);
    QFETCH(QStringList, boxes);
    QFETCH(QString, endCapital);
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    if (compound)
        QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    // Holds for both rows, since at term 0 the factor is 1 with either kind of interest. It also
    // makes sure that the later "0" of the simple row is a real change, which the second message
    // depends on.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    QVERIFY(dog->Take().isEmpty());
    f->Type(s.EdZinssatz, "-");
    QCOMPARE(dog->Take(), boxes);
    QCOMPARE(s.EdEndkapital->Text(), endCapital);
}

// Builds up the rate -100 key by key at term 10, computing backwards, so that the divisor rate *
// 10 / 100 + 1 passes through exactly zero on the way.
void TestRecalculation::zeroSimpleFactorDividesByZero() {
    TSparbuch& s = *f->savings;
    SelectDirection(0);
    f->Type(s.EdEndkapital, "1000");
    SetTerm(10);
    s.EdZinssatz->setFocus(Qt::TabFocusReason);
    s.EdZinssatz->selectAll();
    QTest::keyClicks(s.EdZinssatz, "-");
    // the half-typed "-" is not a number: the outer run and the nested one each say so
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!", "Fehler: Ungültiger Wert!"}));
    QTest::keyClicks(s.EdZinssatz, "1");
    // Rate -1 gives the divisor 0.9, and 1000 / 0.9 = 1111.11.
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1111,11"));
    QTest::keyClicks(s.EdZinssatz, "0");
    // Rate -10 gives -10 * 10 / 100 + 1 = 0. The division fails before the write, so the start
    // capital keeps the result of rate -1 and no nested run adds a second box.
    QCOMPARE(dog->Take(), QStringList({"Sparbuch: Gleitkommadivision durch Null."}));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1111,11"));
    QCOMPARE(s.EdZinssatz->Text(), QStringLiteral("-10"));
    QTest::keyClicks(s.EdZinssatz, "0");
    // Rate -100 gives the divisor -9, and 1000 / -9 = -111.11. A negative divisor is calculated
    // without complaint; zero alone stops it here.
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("-111,11"));
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::compoundTermStepsToTheCentsLimit() {
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "10");
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    // Steps through all terms from 1 to 337, and the empty watchdog below shows that none of them
    // raised a box.
    SetTerm(337);
    // In cents this is about 8.899E18, still below 2^63, about 9.223E18. One more year multiplies
    // it by 1.1 to about 9.789E18, which is above that bound, and the next key brings the error
    // box.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("8,89887073060782E16"));
    QVERIFY(dog->Take().isEmpty());
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Up);
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("338"));
    QCOMPARE(dog->Take(), QStringList({"Sparbuch: Ungültige Gleitkommaoperation."}));
    // The term has moved on to 338 while the amount is still that of 337: a failed calculation
    // does not take the step back.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("8,89887073060782E16"));
}

// Single precision ends near 3.4E38, so 1E39 is a well-formed number that cannot be stored as one.
// Both kinds of interest end in the same box, although simple interest checks the text first.
void TestRecalculation::amountBeyondSingleRangeOverflows_data() {
    QTest::addColumn<bool>("compound");
    QTest::newRow("simple: validation passes, the store overflows") << false;
    QTest::newRow("compound: the store overflows") << true;
}

void TestRecalculation::amountBeyondSingleRangeOverflows() {
    QFETCH(bool, compound);
    TSparbuch& s = *f->savings;
    if (compound)
        QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    // No Take() follows before the next key, so the one box expected there also means that typing
    // "1E3" raised none, not even at the half-typed "1E".
    f->Type(s.EdAnfangskapital, "1E3");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    // Turns "1E3" into "1E39". The overflow ends the run before the end capital is written, hence
    // one box and the old 1000.
    QTest::keyClick(s.EdAnfangskapital, '9');
    QCOMPARE(dog->Take(), QStringList({"Sparbuch: Gleitkommaüberlauf."}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
}

// Compound interest takes the logarithm of 1 + rate / 100, which is 0 for -100 and -0.5 for -150;
// the two fail with different errors. The last column is the simple result for 1000 at term 1:
// 1000 * (-1 + 1) = 0 and 1000 * (-1.5 + 1) = -500.
void TestRecalculation::toggleWithRateAtOrBelowMinus100_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("simple");
    QTest::newRow("-100 -> division by zero") << "-100"
                                              << "Sparbuch: Gleitkommadivision durch Null."
                                              << "0";
    QTest::newRow("-150 -> invalid operation") << "-150"
                                               << "Sparbuch: Ungültige Gleitkommaoperation."
                                               << "-500";
}

void TestRecalculation::toggleWithRateAtOrBelowMinus100() {
    QFETCH(QString, rate);
    QFETCH(QString, box);
    QFETCH(QString, simple);
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, rate);
    // the rate's first key, a lone "-", is not a number yet: two messages
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!", "Fehler: Ungültiger Wert!"}));
    // term 0: the logarithm is taken all the same
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    // The box stays ticked although the calculation failed, so compound interest is in force for
    // the term step that follows.
    QVERIFY(s.CBoxZinseszins->Checked());
    QCOMPARE(dog->Take(), QStringList({box}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    // A single step from 0 to 1, hence exactly one more box.
    SetTerm(1);
    QCOMPARE(dog->Take(), QStringList({box}));
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QVERIFY(!s.CBoxZinseszins->Checked());
    // Clearing the box calculates with simple interest, which needs no logarithm, so the same rate
    // now gives a result without an error.
    QCOMPARE(s.EdEndkapital->Text(), simple);
    QVERIFY(dog->Take().isEmpty());
}

// Ticking the box recalculates even when nothing was typed. The value stays zero, but the end
// capital changes from "0,00" to the computed form "0", while the start capital, being input,
// keeps its text.
void TestRecalculation::toggleWithTermZeroWritesCentsForm() {
    TSparbuch& s = *f->savings;
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0,00"));
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::toggleWithHalfTypedRateChangesNothing() {
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "-");
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!", "Fehler: Ungültiger Wert!"}));
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(dog->Take(), QStringList({"Sparbuch: '-' ist kein gültiger Gleitkommawert."}));
    QVERIFY(s.CBoxZinseszins->Checked());
    // This "0" was written by the failed check while typing "-", before the click; the switch
    // itself stops at the rate and writes nothing.
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
}

void TestRecalculation::toggleWithInvalidComputedFieldChangesNothing() {
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    // The check covers the computed field too: "abc" brings the message and is replaced by "0".
    // That change starts a run in which all three texts are valid, and it writes 1000, so there is
    // one message and not two.
    s.EdEndkapital->SetText(QStringLiteral("abc")); // the nested run puts "1000" back ...
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!"}));
    // ... so spoil it with the handler detached, as no user could.
    const TNotifyEvent handler = s.EdEndkapital->OnChange;
    s.EdEndkapital->OnChange = nullptr;
    s.EdEndkapital->SetText(QStringLiteral("abc"));
    s.EdEndkapital->OnChange = handler;
    // The switch converts the end capital as well, although it is the output here; a plain
    // compound recalculation would simply have overwritten "abc".
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(dog->Take(), QStringList({"Sparbuch: 'abc' ist kein gültiger Gleitkommawert."}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("abc"));
}

void TestRecalculation::focusAndInputAfterBox() {
    TSparbuch& s = *f->savings;
    // Compound interest is chosen first so that the lone "-" brings one box instead of two
    // messages.
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    f->Type(s.EdZinssatz, "-");
    QCOMPARE(dog->Take(), QStringList({"Sparbuch: '-' ist kein gültiger Gleitkommawert."}));
    // The main window may become active again only some time after the box has closed, so this
    // waits for it before the focus is checked.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == s.window(); }));
    QVERIFY(s.EdZinssatz->hasFocus());
    QTest::keyClicks(kFocused, "5");
    // "-5" shows that the text was neither lost nor selected while the box was open; otherwise the
    // 5 would have replaced the minus.
    QCOMPARE(s.EdZinssatz->Text(), QStringLiteral("-5"));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::pointSeparatorRejectsCommaTexts() {
    // After the locale's separator changed to "." the initial "0,00" texts no longer convert;
    // the fixture puts the separator back.
    Dezimaltrennzeichen = '.';
    TSparbuch& s = *f->savings;
    // The selected "0,00" is replaced by "1", so the start capital is valid under the new
    // separator and the other two fields are left to fail.
    QTest::keyClick(s.EdAnfangskapital, '1');
    // the end capital's "0,00" fails first; the nested run then meets the rate's "0,00"
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!", "Fehler: Ungültiger Wert!"}));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
    // With the rate rewritten all three texts are valid again, and the end capital follows the
    // start capital of 1 at term 0. The last check of the test covers these keys too, so the
    // half-typed "2." must not raise a box.
    f->Type(s.EdZinssatz, "2.5");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1"));
    SetTerm(1);
    // 1.025 is stored as 1.02499997615814208984375: 102.499997... cents round to 102
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1.02"));
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::termEnds_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("before"); // the end capital at the start term
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("term");
    // How often the term's change handler runs for the one key press: 1 when the value moves, 0
    // when it already stands at the end.
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("endCapital");

    // Start capital 1000 and rate 1 with simple interest: F = n / 100 + 1.
    QTest::newRow("499 up -> 500, recomputed: 6000")
        << 499 << "5990" << true << "500" << 1 << "6000";
    QTest::newRow("500 up -> 500, nothing recomputed")
        << 500 << "6000" << true << "500" << 0 << "6000";
    QTest::newRow("1 down -> 0, recomputed: 1000") << 1 << "1010" << false << "0" << 1 << "1000";
    QTest::newRow("0 down -> 0, nothing recomputed") << 0 << "1000" << false << "0" << 0 << "1000";
}

void TestRecalculation::termEnds() {
    QFETCH(int, start);
    QFETCH(QString, before);
    QFETCH(bool, up);
    QFETCH(QString, term);
    QFETCH(int, runs);
    QFETCH(QString, endCapital);
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "1");
    // Sets the term directly rather than through hundreds of key presses. The amount checked next
    // shows that this recalculates too, for example 1000 * (499 / 100 + 1) = 5990.
    s.SEdLaufzeit->SetValue(start);
    QCOMPARE(s.SEdLaufzeit->Text(), QString::number(start));
    QCOMPARE(s.EdEndkapital->Text(), before);

    int termRuns = 0;
    const TNotifyEvent handler = s.SEdLaufzeit->OnChange;
    // Attached after the start term is set, so that the count holds the key press alone.
    s.SEdLaufzeit->OnChange = [&](QObject* sender) {
        ++termRuns;
        handler(sender);
    };
    s.SEdLaufzeit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.SEdLaufzeit, up ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(s.SEdLaufzeit->Text(), term);
    QCOMPARE(termRuns, runs);
    QCOMPARE(s.EdEndkapital->Text(), endCapital);
    QVERIFY(dog->Take().isEmpty());
}

void TestRecalculation::recalculationOrder_data() {
    QTest::addColumn<int>("computing"); // the item of "Berechnung von ..." selected
    QTest::addColumn<bool>("compound");
    QTest::addColumn<QStringList>("before"); // start capital, rate, end capital
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("after");

    // The term steps from 0 to 1. Simple interest validates start capital, end capital and rate
    // in this order, all three before it reads one, and its "0" runs the handler once more;
    // compound interest converts the rate, then the input capital, and never the output.
    const QStringList twice{kInvalidValue, kInvalidValue};
    // 1E39 passes the check, as it is a number, and would overflow when read. That both boxes are
    // messages shows that the rate is checked before the start capital is read.
    QTest::newRow("end, simple: A '1E39' Z 'abc' -> message twice, E '0' (no read before)")
        << 1 << false << QStringList{"1E39", "abc", "1500"} << twice
        << QStringList{"1E39", "abc", "0"};
    // The first run rejects "abc" and writes "0". This makes all three texts valid for the nested
    // run, which goes on to read 1E39 and overflows before writing, so the "0" stays.
    QTest::newRow("end, simple: A '1E39' E 'abc' -> message, the nested run overflows, E '0'")
        << 1 << false << QStringList{"1E39", "5", "abc"} << QStringList{kInvalidValue, kOverflow}
        << QStringList{"1E39", "5", "0"};
    // Three invalid texts still give one message per run, not one per field.
    QTest::newRow("end, simple: A 'a' Z 'z' E 'e' -> message twice, E '0'")
        << 1 << false << QStringList{"a", "z", "e"} << twice << QStringList{"a", "z", "0"};
    QTest::newRow("start, simple: E '1E39' Z 'abc' -> message twice, A '0' (no read before)")
        << 0 << false << QStringList{"1000", "abc", "1E39"} << twice
        << QStringList{"0", "abc", "1E39"};
    QTest::newRow("start, simple: A 'abc' E '1E39' -> message, the nested run overflows, A '0'")
        << 0 << false << QStringList{"abc", "5", "1E39"} << QStringList{kInvalidValue, kOverflow}
        << QStringList{"0", "5", "1E39"};
    // Were the capital converted before the rate is stored, 'abc' would be reported here. The
    // overflow shows that the rate is both converted and stored first.
    QTest::newRow("end, compound: Z '1E39' A 'abc' -> overflow at the rate, E kept")
        << 1 << true << QStringList{"abc", "1E39", "1628,89"} << QStringList{kOverflow}
        << QStringList{"abc", "1E39", "1628,89"};
    QTest::newRow("end, compound: Z 'zz' A '1E39' -> 'zz', E kept")
        << 1 << true << QStringList{"1E39", "zz", "7"} << QStringList{NoNumber("zz")}
        << QStringList{"1E39", "zz", "7"};
    QTest::newRow("end, compound: A 'aa' Z 'zz' E 'ee' -> 'zz' only, E kept")
        << 1 << true << QStringList{"aa", "zz", "ee"} << QStringList{NoNumber("zz")}
        << QStringList{"aa", "zz", "ee"};
    QTest::newRow("end, compound: A 'aa' E 'ee' -> 'aa', E kept")
        << 1 << true << QStringList{"aa", "5", "ee"} << QStringList{NoNumber("aa")}
        << QStringList{"aa", "5", "ee"};
    // 1000 * 1.05 = 1050 replaces the invalid output text.
    QTest::newRow("end, compound: E 'ee' -> no box, E 1050 (the output is not read)")
        << 1 << true << QStringList{"1000", "5", "ee"} << QStringList{}
        << QStringList{"1000", "5", "1050"};
    QTest::newRow("start, compound: Z '1E39' E 'ee' -> overflow at the rate, A kept")
        << 0 << true << QStringList{"7", "1E39", "ee"} << QStringList{kOverflow}
        << QStringList{"7", "1E39", "ee"};
    QTest::newRow("start, compound: Z 'zz' E '1E39' -> 'zz', A kept")
        << 0 << true << QStringList{"7", "zz", "1E39"} << QStringList{NoNumber("zz")}
        << QStringList{"7", "zz", "1E39"};
    QTest::newRow("start, compound: A 'aa' Z 'zz' E 'ee' -> 'zz' only, A kept")
        << 0 << true << QStringList{"aa", "zz", "ee"} << QStringList{NoNumber("zz")}
        << QStringList{"aa", "zz", "ee"};
    QTest::newRow("start, compound: A 'aa' E 'ee' -> 'ee', A kept")
        << 0 << true << QStringList{"aa", "5", "ee"} << QStringList{NoNumber("ee")}
        << QStringList{"aa", "5", "ee"};
    // The same backwards: 1050 / 1.05 = 1000.
    QTest::newRow("start, compound: A 'aa' -> no box, A 1000 (the output is not read)")
        << 0 << true << QStringList{"aa", "5", "1050"} << QStringList{}
        << QStringList{"1000", "5", "1050"};
}

void TestRecalculation::recalculationOrder() {
    QFETCH(int, computing);
    QFETCH(bool, compound);
    QFETCH(QStringList, before);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, after);
    TSparbuch& s = *f->savings;
    // Direction and interest are set while the texts are still valid. After PutTexts a click on
    // the compound box would report the invalid texts itself, and its box would mix with those of
    // the recalculation.
    if (computing != 1)
        SelectDirection(computing);
    if (compound)
        QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QVERIFY(dog->Take().isEmpty());
    PutTexts(s, before);
    s.SEdLaufzeit->setFocus(Qt::TabFocusReason);
    // The term key starts a recalculation without touching any of the three texts, so the boxes
    // depend on nothing but the prepared combination.
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Up);
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("1"));
    QCOMPARE(dog->Take(), boxes);
    QCOMPARE(Texts(s), after);
}

void TestRecalculation::toggleOrder_data() {
    QTest::addColumn<int>("computing");
    QTest::addColumn<bool>("tick");         // tick the box, or clear it
    QTest::addColumn<QStringList>("texts"); // start capital, rate, end capital
    QTest::addColumn<QStringList>("boxes");

    // The switch converts and stores the rate, the start capital and the end capital, in this
    // order, whatever the direction; the first failure ends it before anything is written.
    struct Case {
        const char* name;
        QStringList texts;
        QStringList boxes;
    };
    const Case cases[] = {
        {"A 'aa' Z 'zz' E 'ee' -> 'zz'", {"aa", "zz", "ee"}, {NoNumber("zz")}},
        {"A 'aa' E 'ee' -> 'aa'", {"aa", "5", "ee"}, {NoNumber("aa")}},
        {"Z '1E39' A 'aa' -> overflow at the rate", {"aa", "1E39", "7"}, {kOverflow}},
        {"A '1E39' E 'ee' -> overflow at A, stored before E is converted",
         {"1E39", "5", "ee"},
         {kOverflow}},
        {"E 'ee' -> 'ee', in either direction", {"1000", "5", "ee"}, {NoNumber("ee")}},
        {"E '1E39' -> overflow at E, in either direction", {"1000", "5", "1E39"}, {kOverflow}},
    };
    // The six cases are repeated for both directions and for ticking and clearing, 24 rows in all.
    // The expected boxes are the same in the four combinations, which is the point: neither
    // setting affects the order of conversion.
    for (int computing : {1, 0})
        for (bool tick : {true, false})
            for (const Case& c : cases)
                QTest::addRow("%s, %s: %s", computing == 1 ? "end" : "start",
                              tick ? "tick" : "clear", c.name)
                    << computing << tick << c.texts << c.boxes;
}

void TestRecalculation::toggleOrder() {
    QFETCH(int, computing);
    QFETCH(bool, tick);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, boxes);
    TSparbuch& s = *f->savings;
    if (computing != 1)
        SelectDirection(computing);
    // To test clearing, the box must be ticked first, and that happens while the texts are valid,
    // so it raises no box.
    if (!tick)
        QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QVERIFY(dog->Take().isEmpty());
    PutTexts(s, texts);
    QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    // The box takes its new state even though the switch then fails on one of the texts.
    QCOMPARE(s.CBoxZinseszins->Checked(), tick);
    QCOMPARE(dog->Take(), boxes);
    // All three texts stay as put, the computed field included: unlike the check under simple
    // interest, this failure writes no "0".
    QCOMPARE(Texts(s), texts);
}

void TestRecalculation::directionSwitchConvertsNothing_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("end -> start computed, three invalid texts: no box, texts kept") << 1 << 0;
    QTest::newRow("start -> end computed, three invalid texts: no box, texts kept") << 0 << 1;
}

void TestRecalculation::directionSwitchConvertsNothing() {
    QFETCH(int, from);
    QFETCH(int, to);
    TSparbuch& s = *f->savings;
    // The form starts with item 1, so the opposite direction is selected beforehand, while the
    // texts are still valid.
    if (from != 1)
        SelectDirection(from);
    const QStringList texts{"aa", "zz", "ee"};
    PutTexts(s, texts);
    SelectDirection(to);
    // The input capital is enabled and the computed one disabled. Changing over swaps these states
    // and leaves the texts alone, so invalid ones go unnoticed until the next recalculation.
    QCOMPARE(s.EdAnfangskapital->Enabled(), to == 1);
    QCOMPARE(s.EdEndkapital->Enabled(), to == 0);
    QVERIFY(dog->Take().isEmpty());
    QCOMPARE(Texts(s), texts);
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRecalculation)
#include "tst_recalculation.moc"
