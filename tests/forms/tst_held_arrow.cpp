// A held arrow button of the term field while a modal window opens: the invalid-value message,
// the error box, or the rate dialog opened from the keyboard. Whatever modal window opens ends the
// repetition as a release outside the button would, with no step; the next step needs a new
// press. Presses and releases go through the savings form's window, as the window system
// delivers them, so a release while a box is open is lost as it is for a user.

#include "support/manual_repeat_clock.h"
#include "support/program/form_test.h"

class TestHeldArrow : public FormTest {
    Q_OBJECT
private slots:
    void boxWhileHeldShowsOnceAndStops_data();
    void boxWhileHeldShowsOnceAndStops();
    void rateDialogByKeyboardWhileHeldStops_data();
    void rateDialogByKeyboardWhileHeldStops();

private:
    // The term field steps by a clock that only the test advances, which the forms must not
    // outlive.
    void FormsMade() override;
    void FormsDropped() override;

    QPoint ArrowInWindow(bool up) const;
    void Press(bool up);
    void Release(bool up);
    std::unique_ptr<ManualRepeatClock> clock;
};

void TestHeldArrow::FormsMade() {
    clock = std::make_unique<ManualRepeatClock>();
    f->savings->SEdLaufzeit->SetRepeatClock(clock.get());
}

void TestHeldArrow::FormsDropped() {
    clock.reset();
}

QPoint TestHeldArrow::ArrowInWindow(bool up) const {
    QAbstractButton* arrow =
        up ? f->savings->SEdLaufzeit->UpButton() : f->savings->SEdLaufzeit->DownButton();
    return arrow->mapTo(f->savings.get(), arrow->rect().center());
}

void TestHeldArrow::Press(bool up) {
    QTest::mousePress(f->savings->windowHandle(), Qt::LeftButton, {}, ArrowInWindow(up));
}

void TestHeldArrow::Release(bool up) {
    QTest::mouseRelease(f->savings->windowHandle(), Qt::LeftButton, {}, ArrowInWindow(up));
}

void TestHeldArrow::boxWhileHeldShowsOnceAndStops_data() {
    QTest::addColumn<QString>("capital");
    QTest::addColumn<bool>("compound");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("releaseWhileOpen");

    const QString message = QStringLiteral("Fehler: Ungültiger Wert!");
    const QString error = QStringLiteral("Sparbuch: 'x' ist kein gültiger Gleitkommawert.");
    QTest::newRow("invalid value, released while the box shows -> one box, one step")
        << "x" << false << message << true;
    QTest::newRow("invalid value, released after the box -> one box, one step")
        << "x" << false << message << false;
    QTest::newRow("error box, released while the box shows -> one box, one step")
        << "x" << true << error << true;
    QTest::newRow("error box, released after the box -> one box, one step")
        << "x" << true << error << false;
}

void TestHeldArrow::boxWhileHeldShowsOnceAndStops() {
    QFETCH(QString, capital);
    QFETCH(bool, compound);
    QFETCH(QString, box);
    QFETCH(bool, releaseWhileOpen);
    TSparbuch& s = *f->savings;
    if (compound)
        s.CBoxZinseszins->click();
    s.EdAnfangskapital->SetText(capital);
    QVERIFY(!dog->Take().isEmpty()); // the boxes of the text itself
    QAbstractButton* up = s.SEdLaufzeit->UpButton();

    for (int round = 1; round <= 2; ++round) {
        Press(true);
        QVERIFY(up->isDown());
        if (releaseWhileOpen) {
            // Runs inside the first modal loop, the box's: the window system drops the release.
            QTimer::singleShot(0, this, [this] { Release(true); });
        }
        clock->Advance(400); // the first automatic step, and with it the box
        QCOMPARE(dog->Take(), QStringList{box});
        QCOMPARE(s.SEdLaufzeit->Text(), QString::number(round));

        clock->Advance(3000); // the arrow is still held, or was let go while the box showed
        if (!releaseWhileOpen)
            Release(true); // over the button, but the capture had ended: no step
        QCOMPARE(dog->Take(), QStringList());
        QCOMPARE(s.SEdLaufzeit->Text(), QString::number(round));
        QVERIFY(!up->isDown());
        QVERIFY(!clock->Pending());
        // The next round's press steps again: only the repetition ended.
    }
}

void TestHeldArrow::rateDialogByKeyboardWhileHeldStops_data() {
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    QTest::newRow("up held from 10 -> 11, none while the dialog shows") << true << "11";
    QTest::newRow("down held from 10 -> 9, none while the dialog shows") << false << "9";
}

void TestHeldArrow::rateDialogByKeyboardWhileHeldStops() {
    QFETCH(bool, up);
    QFETCH(QString, after);
    TSparbuch& s = *f->savings;
    QTest::keyClicks(s.EdAnfangskapital, "1000");
    s.SEdLaufzeit->SetText(QStringLiteral("10"));
    QAbstractButton* arrow = up ? s.SEdLaufzeit->UpButton() : s.SEdLaufzeit->DownButton();

    Press(up);
    clock->Advance(400);
    QCOMPARE(s.SEdLaufzeit->Text(), after);
    QVERIFY(arrow->isDown());

    bool shown = false;
    bool downWhileOpen = true;
    QString termWhileOpen;
    // Answers the dialog from inside its modal loop.
    dog->Expect([&](QWidget* window) {
        QCOMPARE(window, static_cast<QWidget*>(f->rate.get()));
        shown = true;
        downWhileOpen = arrow->isDown();
        clock->Advance(3000);
        termWhileOpen = s.SEdLaufzeit->Text();
        QTest::keyClick(window->windowHandle(), Qt::Key_S, Qt::AltModifier); // closes it
    });
    QTest::keyClick(s.windowHandle(), Qt::Key_W, Qt::AltModifier);
    QVERIFY(shown);
    QVERIFY2(dog->Unexpected().isEmpty(), qPrintable(dog->Unexpected().join(';')));
    QVERIFY(!f->rate->isVisible());
    QCOMPARE(termWhileOpen, after);
    QVERIFY(!downWhileOpen);
    QVERIFY(!clock->Pending());

    Release(up); // over the button after the dialog: no step
    clock->Advance(1000);
    QCOMPARE(s.SEdLaufzeit->Text(), after);
    QVERIFY(!arrow->isDown());
    QVERIFY(dog->Take().isEmpty());

    // A new press steps as before.
    Press(up);
    Release(up);
    QCOMPARE(s.SEdLaufzeit->Text(), QString::number(up ? 12 : 8));
}

QTEST_MAIN(TestHeldArrow)
#include "tst_held_arrow.moc"
