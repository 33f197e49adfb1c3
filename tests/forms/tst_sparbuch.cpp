// The savings form as built: controls, texts, geometry, tab order, keys and the direction switch.

#include "form_fixture.h"

class TestSparbuch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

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
    QList<QWidget*> Cycle(bool backwards, int steps);
    std::unique_ptr<Forms> f;
    std::unique_ptr<BoxWatchdog> dog;
};

void TestSparbuch::init() {
    f = std::make_unique<Forms>();
    dog = std::make_unique<BoxWatchdog>();
    QVERIFY(f->Active());
}

void TestSparbuch::cleanup() {
    dog.reset();
    f.reset();
}

void TestSparbuch::controlsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("parent");
    QTest::newRow("GBoxEingabe") << "GBoxEingabe" << QRect(16, 16, 297, 241) << "";
    QTest::newRow("EdAnfangskapital")
        << "EdAnfangskapital" << QRect(96, 24, 145, 21) << "GBoxEingabe";
    QTest::newRow("EdZinssatz") << "EdZinssatz" << QRect(96, 64, 145, 21) << "GBoxEingabe";
    QTest::newRow("SEdLaufzeit") << "SEdLaufzeit" << QRect(96, 104, 89, 22) << "GBoxEingabe";
    QTest::newRow("EdEndkapital") << "EdEndkapital" << QRect(96, 144, 145, 21) << "GBoxEingabe";
    QTest::newRow("CBoxZinseszins") << "CBoxZinseszins" << QRect(16, 200, 121, 22) << "GBoxEingabe";
    QTest::newRow("RGBerechnung") << "RGBerechnung" << QRect(336, 16, 153, 65) << "";
    QTest::newRow("RGWaehrung") << "RGWaehrung" << QRect(336, 96, 153, 65) << "";
    QTest::newRow("BtWechselkurs") << "BtWechselkurs" << QRect(352, 176, 121, 33) << "";
    QTest::newRow("BBtSchliessen") << "BBtSchliessen" << QRect(352, 224, 121, 33) << "";
}

void TestSparbuch::controlsAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, parent);
    auto* control = f->spar->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    if (!parent.isEmpty())
        QCOMPARE(control->parentWidget()->objectName(), parent);
}

void TestSparbuch::initialState() {
    TSparbuch& s = *f->spar;
    QCOMPARE(s.windowTitle(), QStringLiteral("Sparbuch"));
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0,00"));
    QCOMPARE(s.EdZinssatz->Text(), QStringLiteral("0,00"));
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("0"));
    QCOMPARE(s.SEdLaufzeit->Value(), 0);
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("0,00"));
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
    QVERIFY(!f->wechsel->isVisible());
    QVERIFY(dog->Take().isEmpty());
}

void TestSparbuch::accessibleNamesAreLabelCaptions() {
    TSparbuch& s = *f->spar;
    QCOMPARE(s.EdAnfangskapital->accessibleName(), QStringLiteral("Anfangskapital"));
    QCOMPARE(s.EdZinssatz->accessibleName(), QStringLiteral("Zinssatz"));
    QCOMPARE(s.SEdLaufzeit->accessibleName(), QStringLiteral("Laufzeit"));
    QCOMPARE(s.EdEndkapital->accessibleName(), QStringLiteral("Endkapital"));
    QCOMPARE(s.SEdLaufzeit->UpButton()->accessibleName(), QStringLiteral("Aufwärts"));
    QCOMPARE(s.SEdLaufzeit->DownButton()->accessibleName(), QStringLiteral("Abwärts"));
    QCOMPARE(f->wechsel->EdEingabeWechselkurs->accessibleName(), QStringLiteral("1 DM ="));
}

QList<QWidget*> TestSparbuch::Cycle(bool backwards, int steps) {
    QList<QWidget*> seen;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(kFocused, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        seen << QApplication::focusWidget();
    }
    return seen;
}

void TestSparbuch::tabCycle_data() {
    QTest::addColumn<int>("direction");
    QTest::newRow("computing the end capital") << 1;
    QTest::newRow("computing the start capital") << 0;
}

void TestSparbuch::tabCycle() {
    QFETCH(int, direction);
    TSparbuch& s = *f->spar;
    QWidget* input = s.EdAnfangskapital;
    if (direction == 0) {
        QTest::mouseClick(s.RGBerechnung->Item(0), Qt::LeftButton, {}, QPoint(5, 11));
        input = s.EdEndkapital;
        s.EdZinssatz->setFocus(Qt::TabFocusReason);
    }
    QList<QWidget*> forward{s.EdZinssatz,
                            s.SEdLaufzeit,
                            s.CBoxZinseszins,
                            s.BBtSchliessen,
                            s.RGBerechnung->Item(direction),
                            s.RGWaehrung->Item(0),
                            s.BtWechselkurs,
                            s.EdAnfangskapital};
    if (direction == 0) {
        forward = {
            s.SEdLaufzeit,           s.EdEndkapital,        s.CBoxZinseszins, s.BBtSchliessen,
            s.RGBerechnung->Item(0), s.RGWaehrung->Item(0), s.BtWechselkurs,  s.EdZinssatz};
    }
    QCOMPARE(Cycle(false, static_cast<int>(forward.size())), forward);
    QList<QWidget*> backward;
    for (qsizetype i = forward.size() - 2; i >= 0; --i)
        backward << forward[i];
    backward << forward.last();
    QCOMPARE(Cycle(true, static_cast<int>(backward.size())), backward);
    Q_UNUSED(input);
    QVERIFY(dog->Take().isEmpty());
}

void TestSparbuch::arrowKeysOnDirectionItemsSwitch() {
    TSparbuch& s = *f->spar;
    s.RGBerechnung->Item(1)->setFocus(Qt::TabFocusReason);
    int clicks = 0;
    const TNotifyEvent handler = s.RGBerechnung->OnClick;
    s.RGBerechnung->OnClick = [&](QObject* sender) {
        ++clicks;
        handler(sender);
    };
    const QList<int> keys{Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left};
    for (int i = 0; i < keys.size(); ++i) {
        QTest::keyClick(kFocused, Qt::Key(keys[i]));
        const int expected = (i % 2 == 0) ? 0 : 1;
        QCOMPARE(s.RGBerechnung->ItemIndex(), expected);
        QVERIFY(s.RGBerechnung->Item(expected)->hasFocus());
        QCOMPARE(s.EdEndkapital->Enabled(), expected == 0);
        QCOMPARE(s.EdAnfangskapital->Enabled(), expected == 1);
    }
    QCOMPARE(clicks, 4);
}

void TestSparbuch::directionClickKeepsTexts() {
    TSparbuch& s = *f->spar;
    f->Type(s.EdAnfangskapital, "1000");
    f->Type(s.EdZinssatz, "5");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("1000"));
    f->Type(s.EdAnfangskapital, "2000");
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("2000"));
    QTest::mouseClick(s.RGBerechnung->Item(0), Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(s.RGBerechnung->ItemIndex(), 0);
    QVERIFY(s.EdEndkapital->Enabled());
    QVERIFY(!s.EdAnfangskapital->Enabled());
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("2000"));
    QCOMPARE(s.EdEndkapital->Text(), QStringLiteral("2000"));
    // the next change recomputes the newly disabled field
    s.SEdLaufzeit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Up);
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("1904,76"));
    QVERIFY(dog->Take().isEmpty());
}

void TestSparbuch::clickOnSelectedItemFiresNothing() {
    TSparbuch& s = *f->spar;
    int clicks = 0;
    s.RGBerechnung->OnClick = [&](QObject*) { ++clicks; };
    QTest::mouseClick(s.RGBerechnung->Item(1), Qt::LeftButton, {}, QPoint(5, 11));
    QCOMPARE(clicks, 0);
    QCOMPARE(s.RGBerechnung->ItemIndex(), 1);
}

void TestSparbuch::enterAndEscDoNothingInEdits() {
    TSparbuch& s = *f->spar;
    QTest::keyClick(s.EdAnfangskapital, Qt::Key_Return);
    QTest::keyClick(s.EdAnfangskapital, Qt::Key_Escape);
    QVERIFY(s.isVisible());
    QVERIFY(!f->wechsel->isVisible());
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("0,00"));
    QVERIFY(dog->Take().isEmpty());
}

void TestSparbuch::termFieldStepsAndRefusesTyping() {
    TSparbuch& s = *f->spar;
    s.SEdLaufzeit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Down);
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("0"));
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Up);
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("1"));
    for (const char key : {'5', 'a', ' ', 'S'})
        QTest::keyClick(s.SEdLaufzeit, key);
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Backspace);
    QTest::keyClick(s.SEdLaufzeit, Qt::Key_Return);
    QCOMPARE(s.SEdLaufzeit->Text(), QStringLiteral("1"));
    QVERIFY(s.isVisible()); // "S" is no accelerator in a field that takes keys
}

void TestSparbuch::acceleratorLetterAloneOnlyOnNonTypingControls() {
    TSparbuch& s = *f->spar;
    f->Type(s.EdAnfangskapital, "w");
    QCOMPARE(s.EdAnfangskapital->Text(), QStringLiteral("w"));
    QVERIFY(!f->wechsel->isVisible());
    dog->Take();
    QVERIFY(QTest::qWaitForWindowActive(&s));

    // On the check box the letter alone presses the button: the rate dialog opens modally.
    s.CBoxZinseszins->setFocus(Qt::TabFocusReason);
    bool opened = false;
    QTimer::singleShot(50, [&] {
        opened = f->wechsel->isVisible() && QApplication::activeModalWidget() == f->wechsel.get();
        f->wechsel->Close();
    });
    QTest::keyClick(kFocused, Qt::Key_W);
    QVERIFY(opened);
    QVERIFY(!f->wechsel->isVisible());
    QTRY_VERIFY(s.CBoxZinseszins->hasFocus());
}

void TestSparbuch::currencyLabelsGrowWithCaption() {
    TSparbuch& s = *f->spar;
    const int narrow = s.LbDM1->width();
    const int left = s.LbDM1->x();
    s.LbDM1->SetCaption(QStringLiteral("Euro"));
    QVERIFY(s.LbDM1->width() > narrow);
    QCOMPARE(s.LbDM1->x(), left);
}

QTEST_MAIN(TestSparbuch)
#include "tst_sparbuch.moc"
