// The rate dialog and the output currency switch, with every box answered and counted.

#include "support/program/form_test.h"

#include "support/end_request.h"
#include "x87/fpu.h"

#include <functional>

namespace {
// A way of closing the rate dialog, as a user would.
using Way = std::function<void(TWechselkurs&)>;

const QString kInvalidValue = QStringLiteral("Fehler: Ungültiger Wert!");
const QString kOverflow = QStringLiteral("Sparbuch: Gleitkommaüberlauf.");
const QString kInvalidOperation = QStringLiteral("Sparbuch: Ungültige Gleitkommaoperation.");

// Writes a field's text with its handler detached, as no user could, so that several texts are
// invalid at once when the handler under test runs.
void PutText(TEdit* field, const QString& text) {
    const TNotifyEvent handler = field->OnChange;
    field->OnChange = nullptr;
    field->SetText(text);
    field->OnChange = handler;
}

// The start capital, rate and end capital of the savings form.
void PutTexts(TSparbuch& s, const QStringList& texts) {
    PutText(s.EdAnfangskapital, texts[0]);
    PutText(s.EdZinssatz, texts[1]);
    PutText(s.EdEndkapital, texts[2]);
}

QStringList Texts(const TSparbuch& s) {
    return {s.EdAnfangskapital->Text(), s.EdZinssatz->Text(), s.EdEndkapital->Text()};
}
} // namespace
Q_DECLARE_METATYPE(Way)

class TestCurrency : public FormTest {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void selectingTheSelectedCurrencyChangesNothing();
    void emptiedRateGivesTwoMessagesAndZeros();
    void zeroRateDividingZeroFaultsAndKeepsCaptions();
    void neverOpenedDialogReadsHalf();
    void rateReadAsNearestSingle();
    void clearingRateCharacterByCharacter();
    void rateBeyondSingleRangeFaultsAtEveryRead();
    void dialogOpensModalAndKeepsFocus();
    void waysOfClosing_data();
    void waysOfClosing();
    void escAndEnterLeaveDialogOpen();
    void reopeningKeepsTextWithoutMessage();
    void currencyOrder_data();
    void currencyOrder();
    void rateChangeReadsOnlyTheRate_data();
    void rateChangeReadsOnlyTheRate();

private:
    // Opens the rate dialog with its button and runs body inside its modal loop, once the dialog
    // is active; the dialog is closed with its close button afterwards unless body closed it.
    void WithDialog(const std::function<void()>& body);
    void SelectCurrency(int item);
};

void TestCurrency::WithDialog(const std::function<void()>& body) {
    bool ran = false;
    dog->Expect([&](QWidget* window) {
        QCOMPARE(window, static_cast<QWidget*>(f->rate.get()));
        body();
        ran = true;
        if (f->rate->ModalResult() == mrNone)
            f->rate->BBtSchiessen->click();
    });
    f->savings->BtWechselkurs->click();
    QVERIFY(ran);
    QVERIFY(!f->rate->isVisible());
}

void TestCurrency::SelectCurrency(int item) {
    QAbstractButton* button = f->savings->RGWaehrung->Item(item);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    QCOMPARE(f->savings->RGWaehrung->ItemIndex(), item);
}

void TestCurrency::conversions_data() {
    QTest::addColumn<int>("computing"); // the item of "Berechnung von ..." selected
    QTest::addColumn<QString>("field"); // the field typed into
    QTest::addColumn<bool>("compound");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("euro");
    QTest::addColumn<QStringList>("backInDM");
    // With 5 percent over ten years, 1000 × (1 + 10 × 0,05) = 1500. At the dialog's initial rate
    // of 0,5 both amounts halve exactly and come back unchanged.
    QTest::newRow("end capital, simple: 1000/1500 -> 500/750 -> 1000/1500")
        << 1 << "EdAnfangskapital" << false << "1000" << QStringList{"1000", "1500"}
        << QStringList{"500", "750"} << QStringList{"1000", "1500"};
    // Shows the effect of rounding: 2000 / 1,5 gives 1333,33, and half of that, 666,665, is shown
    // as 666,67. Going back, 666,67 / 0,5 = 1333,34, and 1333,34 × 1,5 = 2000,01, so the round
    // trip ends one cent higher in both fields.
    QTest::newRow("start capital, simple: 1333,33/2000 -> 666,67/1000 -> 1333,34/2000,01")
        << 0 << "EdEndkapital" << false << "2000" << QStringList{"1333,33", "2000"}
        << QStringList{"666,67", "1000"} << QStringList{"1333,34", "2000,01"};
    // Compound interest makes the factor 1,05^10 = 1,62889, hence 1000 and 1628,89. All three
    // pairs keep this factor between start and end capital to within a cent.
    QTest::newRow("end capital, compound: 1000/1628,89 -> 542,96/884,42 -> 1179,23/1920,84")
        << 1 << "EdAnfangskapital" << true << "1000" << QStringList{"1000", "1628,89"}
        << QStringList{"542,96", "884,42"} << QStringList{"1179,23", "1920,84"};
}

void TestCurrency::conversions() {
    QFETCH(int, computing);
    QFETCH(QString, field);
    QFETCH(bool, compound);
    QFETCH(QString, input);
    QFETCH(QStringList, before);
    QFETCH(QStringList, euro);
    QFETCH(QStringList, backInDM);
    TSparbuch& s = *f->savings;
    QTest::mouseClick(s.RGBerechnung->Item(computing), Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.RGBerechnung->ItemIndex(), computing);
    auto* typedInto = s.findChild<TEdit*>(field);
    QVERIFY(typedInto);
    f->Type(typedInto, input);
    f->Type(s.EdZinssatz, "5");
    s.SEdLaufzeit->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(s.SEdLaufzeit, Qt::Key_Up);
    if (compound)
        QTest::mouseClick(s.CBoxZinseszins, Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(QStringList({s.EdAnfangskapital->Text(), s.EdEndkapital->Text()}), before);

    SelectCurrency(1);
    QCOMPARE(QStringList({s.EdAnfangskapital->Text(), s.EdEndkapital->Text()}), euro);
    QCOMPARE(s.LbDM1->Caption(), QStringLiteral("Euro"));
    QCOMPARE(s.LbDM2->Caption(), QStringLiteral("Euro"));
    SelectCurrency(0);
    QCOMPARE(QStringList({s.EdAnfangskapital->Text(), s.EdEndkapital->Text()}), backInDM);
    QCOMPARE(s.LbDM1->Caption(), QStringLiteral("DM"));
    QCOMPARE(s.LbDM2->Caption(), QStringLiteral("DM"));
    QVERIFY(dog->Take().isEmpty());
}

void TestCurrency::selectingTheSelectedCurrencyChangesNothing() {
    TSparbuch& s = *f->savings;
    SelectCurrency(0);
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0,00"));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0,00"));
    QVERIFY(dog->Take().isEmpty());
}

void TestCurrency::emptiedRateGivesTwoMessagesAndZeros() {
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    WithDialog([&] {
        f->rate->EdEingabeWechselkurs->selectAll();
        QTest::keyClick(f->rate->EdEingabeWechselkurs, Qt::Key_Backspace);
    });
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!"}));
    SelectCurrency(1);
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!", "Fehler: Ungültiger Wert!"}));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0"));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
    QCOMPARE(s.LbDM1->Caption(), QStringLiteral("Euro"));
    QCOMPARE(s.LbDM2->Caption(), QStringLiteral("Euro"));
}

void TestCurrency::zeroRateDividingZeroFaultsAndKeepsCaptions() {
    TSparbuch& s = *f->savings;
    SelectCurrency(1);
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0"));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0"));
    f->rate->EdEingabeWechselkurs->SetText(QStringLiteral("0"));
    QVERIFY(dog->Take().isEmpty());
    SelectCurrency(0);
    QCOMPARE(dog->Take(), QStringList({"Sparbuch: Ungültige Gleitkommaoperation."}));
    QCOMPARE(s.RGWaehrung->ItemIndex(), 0);
    QCOMPARE(s.LbDM1->Caption(), QStringLiteral("Euro"));
    QCOMPARE(s.LbDM2->Caption(), QStringLiteral("Euro"));
}

void TestCurrency::neverOpenedDialogReadsHalf() {
    QCOMPARE(BitsOfSingle(f->rate->KursLesen()), BitsOfSingle(0.5f));
    QVERIFY(dog->Take().isEmpty());
}

void TestCurrency::rateReadAsNearestSingle() {
    f->rate->EdEingabeWechselkurs->SetText(QStringLiteral("1,95583"));
    // 1.95582997798919677734375 is the single nearest to 1.95583 (0x3FFA58A3)
    QCOMPARE(BitsOfSingle(f->rate->KursLesen()), 0x3FFA58A3u);
    QVERIFY(dog->Take().isEmpty());
}

void TestCurrency::clearingRateCharacterByCharacter() {
    WithDialog([&] {
        TEdit* rate = f->rate->EdEingabeWechselkurs;
        QVERIFY(rate->hasFocus());
        rate->end(false);
        QStringList texts;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(rate, Qt::Key_Backspace);
            texts << rate->Text();
            QCOMPARE(dog->Seen().size(), i < 3 ? 0 : 1);
        }
        QCOMPARE(texts, QStringList({"0,5", "0,", "0", ""}));
    });
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!"}));
}

void TestCurrency::rateBeyondSingleRangeFaultsAtEveryRead() {
    WithDialog([&] {
        TEdit* rate = f->rate->EdEingabeWechselkurs;
        rate->selectAll();
        QTest::keyClicks(rate, "1E3");
        QVERIFY(dog->Take().isEmpty());
        QTest::keyClick(rate, '9');
        QCOMPARE(dog->Take(), QStringList({"Sparbuch: Gleitkommaüberlauf."}));
        QCOMPARE(rate->Text(), QStringLiteral("1E39"));
    });
    TSparbuch& s = *f->savings;
    f->Type(s.EdAnfangskapital, "1000");
    SelectCurrency(1);
    // the first read faults and ends the switch: captions unchanged
    QCOMPARE(dog->Take(), QStringList({"Sparbuch: Gleitkommaüberlauf."}));
    QCOMPARE(s.LbDM1->Caption(), QStringLiteral("DM"));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1000"));
}

void TestCurrency::dialogOpensModalAndKeepsFocus() {
    TSparbuch& s = *f->savings;
    const QPoint box = s.CBoxZinseszins->mapTo(&s, QPoint(5, 11));
    // The same key and click reach the savings form while no dialog shows, so the checks of
    // its modality below can fail.
    s.EdZinssatz->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.windowHandle(), Qt::Key_7);
    QTest::mouseClick(s.windowHandle(), Qt::LeftButton, {}, box);
    QCOMPARE(s.EdZinssatz->Text(), QStringLiteral("7"));
    QVERIFY(s.CBoxZinseszins->Checked());
    QTest::mouseClick(s.windowHandle(), Qt::LeftButton, {}, box);
    QVERIFY(!s.CBoxZinseszins->Checked());
    s.EdZinssatz->SetText(QStringLiteral("0,00"));
    s.EdZinssatz->setFocus(Qt::TabFocusReason);
    QCOMPARE(s.EdZinssatz->selectedText(), QStringLiteral("0,00"));

    WithDialog([&] {
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(f->rate.get()));
        QCOMPARE(f->rate->windowTitle(), QStringLiteral("Wechselkurs"));
        QVERIFY(f->rate->EdEingabeWechselkurs->hasFocus());
        // the savings form takes no input while the dialog shows: keys and clicks are sent
        // through its window, as the window system would deliver them
        QTest::keyClick(s.windowHandle(), Qt::Key_7);
        QTest::mouseClick(s.windowHandle(), Qt::LeftButton, {}, box);
        QVERIFY(!s.CBoxZinseszins->Checked());
        QCOMPARE(s.EdZinssatz->Text(), QStringLiteral("0,00"));
        QTest::keyClick(kFocused, Qt::Key_Tab);
        QVERIFY(f->rate->BBtSchiessen->hasFocus());
    });
    QVERIFY(QTest::qWaitFor([&] { return s.EdZinssatz->hasFocus(); }));
    // the focus inside the dialog is kept for its next opening
    WithDialog([&] { QVERIFY(f->rate->BBtSchiessen->hasFocus()); });
    QVERIFY(dog->Take().isEmpty());
}

void TestCurrency::waysOfClosing_data() {
    QTest::addColumn<Way>("way");
    QTest::newRow("close button click -> mrCancel")
        << Way([](TWechselkurs& w) { QTest::mouseClick(w.BBtSchiessen, Qt::LeftButton); });
    QTest::newRow("close button by Space -> mrCancel") << Way([](TWechselkurs& w) {
        // Space presses only the focused button, and the dialog opens with the focus in the rate
        // field.
        w.BBtSchiessen->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.BBtSchiessen, Qt::Key_Space);
    });
    // Sent to the focus widget, not to the button, so the shortcut itself has to find its target.
    QTest::newRow("Alt+S -> mrCancel")
        << Way([](TWechselkurs&) { QTest::keyClick(kFocused, Qt::Key_S, Qt::AltModifier); });
    QTest::newRow("window close request (close box, Alt+F4) -> mrCancel")
        << Way([](TWechselkurs& w) { w.close(); });
}

void TestCurrency::waysOfClosing() {
    QFETCH(Way, way);
    WithDialog([&] {
        TWechselkurs& w = *f->rate;
        way(w);
        // the modal loop hides the dialog once this event is handled
        (void)QTest::qWaitFor([&] { return w.ModalResult() == mrCancel; });
        QCOMPARE(w.ModalResult(), mrCancel);
    });
    QVERIFY(f->savings->isEnabled());
    QVERIFY(f->savings->isVisible());
}

void TestCurrency::escAndEnterLeaveDialogOpen() {
    WithDialog([&] {
        TWechselkurs& w = *f->rate;
        // The modal loop hides the dialog only once it has ended, so visibility proves nothing
        // here: the result and the absence of an end request do.
        QTest::keyClick(w.EdEingabeWechselkurs, Qt::Key_Escape);
        QVERIFY(!EndRequestedWithin());
        QCOMPARE(w.ModalResult(), mrNone);
        QTest::keyClick(w.EdEingabeWechselkurs, Qt::Key_Return);
        QVERIFY(!EndRequestedWithin());
        QCOMPARE(w.ModalResult(), mrNone);
        QVERIFY(w.IsShownModal());
        QVERIFY(w.EdEingabeWechselkurs->hasFocus());
    });
}

void TestCurrency::reopeningKeepsTextWithoutMessage() {
    WithDialog([&] {
        f->rate->EdEingabeWechselkurs->selectAll();
        QTest::keyClicks(f->rate->EdEingabeWechselkurs, "x");
    });
    QCOMPARE(dog->Take(), QStringList({"Fehler: Ungültiger Wert!"}));
    const QPoint pos = f->rate->pos();
    WithDialog([&] {
        QCOMPARE(f->rate->EdEingabeWechselkurs->Text(), QStringLiteral("x"));
        QCOMPARE(f->rate->pos(), pos);
    });
    QVERIFY(dog->Take().isEmpty());
}

void TestCurrency::currencyOrder_data() {
    QTest::addColumn<int>("computing"); // the item of "Berechnung von ..." selected
    QTest::addColumn<int>("currency");  // the item selected: 1 "Euro" from DM, 0 "DM" from Euro
    QTest::addColumn<QStringList>("before"); // start capital, rate, end capital
    QTest::addColumn<QString>("rate");       // the text of the rate dialog
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("caption");

    // The term is 0. The switch derives x from the end capital (all three amount texts are
    // validated, a message gives 0), reads the rate (validated, then stored), writes the
    // converted x, whose nested recalculation may fail on its own, and goes on with y and the
    // rate once more; the captions change last.
    QTest::newRow("end, Euro: A 'abc', rate '1E39' -> message for A, overflow at the rate")
        << 1 << 1 << QStringList{"abc", "5", "1000"} << "1E39"
        << QStringList{kInvalidValue, kOverflow} << QStringList{"abc", "5", "1000"} << "DM";
    QTest::newRow("end, Euro: A 'abc', rate 'abc' -> A, the rate, the rate again; both '0'")
        << 1 << 1 << QStringList{"abc", "5", "1000"} << "abc"
        << QStringList{kInvalidValue, kInvalidValue, kInvalidValue} << QStringList{"0", "5", "0"}
        << "Euro";
    QTest::newRow("end, DM: A 'abc', rate '0' -> message for A, then 0 / 0")
        << 1 << 0 << QStringList{"abc", "5", "1000"} << "0"
        << QStringList{kInvalidValue, kInvalidOperation} << QStringList{"abc", "5", "1000"}
        << "Euro";
    QTest::newRow("end, DM: A 'abc', rate 'abc' -> message for A, for the rate, then 0 / 0")
        << 1 << 0 << QStringList{"abc", "5", "1000"} << "abc"
        << QStringList{kInvalidValue, kInvalidValue, kInvalidOperation}
        << QStringList{"abc", "5", "1000"} << "Euro";
    QTest::newRow("end, DM: Z '1E39', rate 'abc' -> overflow at Z before the rate is read")
        << 1 << 0 << QStringList{"1000", "1E39", "1000"} << "abc" << QStringList{kOverflow}
        << QStringList{"1000", "1E39", "1000"} << "Euro";
    QTest::newRow("start, Euro: A 'abc', E '1E39' -> message for A, the nested run overflows, "
                  "the switch goes on: both '0'")
        << 0 << 1 << QStringList{"abc", "5", "1E39"} << "0,50"
        << QStringList{kInvalidValue, kOverflow} << QStringList{"0", "5", "0"} << "Euro";
    QTest::newRow("start, DM: E 'abc', rate '1E39' -> message for E, overflow at the rate")
        << 0 << 0 << QStringList{"1000", "5", "abc"} << "1E39"
        << QStringList{kInvalidValue, kOverflow} << QStringList{"1000", "5", "abc"} << "Euro";
}

void TestCurrency::currencyOrder() {
    QFETCH(int, computing);
    QFETCH(int, currency);
    QFETCH(QStringList, before);
    QFETCH(QString, rate);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, after);
    QFETCH(QString, caption);
    TSparbuch& s = *f->savings;
    if (computing != 1) {
        QTest::mouseClick(s.RGBerechnung->Item(computing), Qt::LeftButton, {}, QPoint(5, 11));
        QCOMPARE(s.RGBerechnung->ItemIndex(), computing);
    }
    if (currency == 0)
        SelectCurrency(1); // with the initial texts: no box
    QVERIFY(dog->Take().isEmpty());
    PutTexts(s, before);
    PutText(f->rate->EdEingabeWechselkurs, rate);
    SelectCurrency(currency);
    QCOMPARE(dog->Take(), boxes);
    QCOMPARE(Texts(s), after);
    QCOMPARE(s.LbDM1->Caption(), caption);
    QCOMPARE(s.LbDM2->Caption(), caption);
}

void TestCurrency::rateChangeReadsOnlyTheRate_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QStringList>("boxes");

    // Every amount text of the savings form is spoiled; a change of the rate reads the rate only,
    // validating it first.
    QTest::newRow("rate 'abc' -> one message") << "abc" << QStringList{kInvalidValue};
    QTest::newRow("rate '1E39' -> validated, then overflow at the store")
        << "1E39" << QStringList{kOverflow};
    QTest::newRow("rate '2' -> no box") << "2" << QStringList{};
}

void TestCurrency::rateChangeReadsOnlyTheRate() {
    QFETCH(QString, rate);
    QFETCH(QStringList, boxes);
    TSparbuch& s = *f->savings;
    const QStringList texts{"aa", "1E39", "ee"};
    PutTexts(s, texts);
    f->rate->EdEingabeWechselkurs->SetText(rate);
    QCOMPARE(dog->Take(), boxes);
    QCOMPARE(Texts(s), texts);
    QCOMPARE(f->rate->EdEingabeWechselkurs->Text(), rate);
}

// Creates the QApplication that widgets need and runs the private slots. The moc output is
// included below it because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestCurrency)
#include "tst_currency.moc"
