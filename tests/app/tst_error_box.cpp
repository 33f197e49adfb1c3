// The error box of trapped failures and the message box routine behind it: text and caption,
// what each kind of failure shows, modality, placement, focus and accessibility.
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <stdexcept>

#include "accessibility/accessible_factory.h"
#include "app/error_box.h"
#include "app/title.h"
#include "calc/faults.h"
#include "controls/input/mouse_capture.h"
#include "support/box_test_window.h"

namespace {

// Set once as the application title, then expected as the caption of boxes whose caller passes
// none.
const QString kTitle = QStringLiteral("Abcde");

enum class FailureKind { Conversion, DivisionByZero, RuntimeError, NoStdException };

// Each case leaves by an exception, so none needs a break. RaiseConvertError() has to throw for
// that to hold: if it returned, control would run on into the EZeroDivide case and the conversion
// row would see the wrong text.
void RaiseFailure(FailureKind kind) {
    switch (kind) {
    case FailureKind::Conversion:
        RaiseConvertError("abc");
    case FailureKind::DivisionByZero:
        throw EZeroDivide();
    case FailureKind::RuntimeError:
        throw std::runtime_error("Datei fehlt");
    case FailureKind::NoStdException:
        throw 42;
    }
}

} // namespace

Q_DECLARE_METATYPE(FailureKind)

class TestErrorBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showFailure_data();
    void showFailure();
    void reportFailure_data();
    void reportFailure();
    void reportFailure_outsideCatchShowsGenericText();
    void reportFailure_endsTheMouseCaptureFirst();
    void box_centredOnScreenOfActiveWindow();
    void box_blocksInputToOtherWindows();
    void box_givesFocusAndSelectionBack();
    void box_isAccessible();

private:
    BoxTestWindow t_;
};

void TestErrorBox::initTestCase() {
    InstallControlAccessibility();
    SetApplicationTitle(kTitle);
    t_.SetUp(QStringLiteral("Sparbuch"));
}

void TestErrorBox::init() {
    t_.BeforeEach();
}

void TestErrorBox::cleanup() {
    t_.AfterEach();
}

// The rows fix when a full stop is added: "abc" gets one, a text ending in "." or "!" stays as it
// is, and an empty text stays empty instead of becoming a lone full stop.
void TestErrorBox::showFailure_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("abc -> abc.") << "abc"
                                 << "abc.";
    QTest::newRow("Ende. -> Ende.") << "Ende."
                                    << "Ende.";
    QTest::newRow("Achtung! -> Achtung!") << "Achtung!"
                                          << "Achtung!";
    QTest::newRow("empty -> empty") << ""
                                    << "";
    // The message travels as a UTF-8 std::string, in which "ü" takes two bytes; decoded as
    // Latin-1, the umlaut would come back as two characters.
    QTest::newRow("Gleitkommaüberlauf -> Gleitkommaüberlauf. (UTF-8 kept)")
        << QStringLiteral("Gleitkommaüberlauf") << QStringLiteral("Gleitkommaüberlauf.");
    QTest::newRow("<b>fett</b> -> <b>fett</b>. as plain text") << "<b>fett</b>"
                                                               << "<b>fett</b>.";
}

void TestErrorBox::showFailure() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    BoxSeen seen;
    // The handler is in place before the call, because the box is dealt with while ShowFailure()
    // still runs; the checks afterwards read what the handler stored in seen.
    t_.dog.Expect(Record(&seen));
    ShowFailure(message.toStdString());
    QCOMPARE(t_.dog.Shown(), 1);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.title, kTitle);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    // Comparing the text alone would not show how the row with the bold tags is drawn, since a
    // rich text box holds the same string. The format proves that the tags appear literally.
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.direction, Qt::LeftToRight);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QVERIFY(seen.active);
}

void TestErrorBox::reportFailure_data() {
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("text");
    // Expected texts: the messages written out by hand, with the full stop the box adds.
    QTest::newRow("EConvertError abc -> '...Gleitkommawert.'")
        << FailureKind::Conversion << QStringLiteral("'abc' ist kein gültiger Gleitkommawert.");
    QTest::newRow("EZeroDivide -> Gleitkommadivision durch Null.")
        << FailureKind::DivisionByZero << QStringLiteral("Gleitkommadivision durch Null.");
    QTest::newRow("std::runtime_error -> what() with full stop")
        << FailureKind::RuntimeError << QStringLiteral("Datei fehlt.");
    QTest::newRow("throw 42 -> Unbekannter Fehler.")
        << FailureKind::NoStdException << QStringLiteral("Unbekannter Fehler.");
}

// ReportFailure() gets only a widget and no failure, so it has to be called inside the handler,
// where the exception being handled can still be asked for. The catch (...) also takes the int of
// the last row.
void TestErrorBox::reportFailure() {
    QFETCH(FailureKind, kind);
    QFETCH(QString, text);
    BoxSeen seen;
    t_.dog.Expect(Record(&seen));
    try {
        RaiseFailure(kind);
    } catch (...) {
        ReportFailure(t_.button);
    }
    QCOMPARE(t_.dog.Shown(), 1);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.title, kTitle);
    QCOMPARE(seen.icon, QMessageBox::Critical);
}

void TestErrorBox::reportFailure_outsideCatchShowsGenericText() {
    BoxSeen seen;
    t_.dog.Expect(Record(&seen));
    // No exception is being handled here, so there is nothing to read a message from, and the text
    // is the one the int row gets.
    ReportFailure(nullptr);
    QCOMPARE(t_.dog.Shown(), 1);
    QCOMPARE(seen.text, QStringLiteral("Unbekannter Fehler."));
}

void TestErrorBox::reportFailure_endsTheMouseCaptureFirst() {
    // The left button goes down on a button whose handler then fails.
    const QPoint centre = t_.button->mapTo(&t_.window, t_.button->rect().center());
    // The press goes to the window's QWindow and not straight to the button, so that Qt's own
    // dispatch finds the button under the point. Hence centre is in window coordinates.
    QTest::mousePress(t_.window.windowHandle(), Qt::LeftButton, {}, centre);
    NoteMouseCapture(t_.button);
    QVERIFY(t_.button->isDown());

    // Both start with the values that would fail the checks, so they pass only if the handler ran
    // and saw the changed state.
    bool downWhileOpen = true;
    QWidget* holderWhileOpen = t_.button;
    // The state is read while the box is open; read after it had closed, it could not show that
    // the capture ended first. ClickOk() comes last because it closes the box.
    t_.dog.Expect([&](QWidget* box) {
        downWhileOpen = t_.button->isDown();
        holderWhileOpen = MouseCaptureHolder();
        ClickOk(box);
    });
    t_.clicks = 0;
    try {
        throw EOverflow();
    } catch (...) {
        ReportFailure(t_.button);
    }
    // The user lets go of the mouse button after the box: no click follows.
    QTest::mouseRelease(t_.window.windowHandle(), Qt::LeftButton, {}, centre);
    QCOMPARE(t_.dog.Shown(), 1);
    QVERIFY(!downWhileOpen);
    QCOMPARE(holderWhileOpen, nullptr);
    QCOMPARE(t_.clicks, 0);
}

void TestErrorBox::box_centredOnScreenOfActiveWindow() {
    // Moved away from the middle first, so that a box centred on its window would be off-centre.
    t_.window.move(t_.window.screen()->availableGeometry().topLeft() + QPoint(5, 5));
    BoxSeen seen;
    t_.dog.Expect(Record(&seen));
    MessageBox(QStringLiteral("Mitte"), kTitle, QMessageBox::Critical);
    QCOMPARE(t_.dog.Shown(), 1);
    QCOMPARE(seen.parent, nullptr);
    const QPoint centre = t_.window.screen()->availableGeometry().center();
    // The limit applies to the sum of both distances and leaves room for rounding in the integer
    // centres: one pixel off in x alone gives 1 and passes, one pixel off in x and in y gives 2
    // and fails.
    QVERIFY2((seen.geometry.center() - centre).manhattanLength() <= 1,
             qPrintable(QStringLiteral("box centre %1,%2, screen centre %3,%4")
                            .arg(seen.geometry.center().x())
                            .arg(seen.geometry.center().y())
                            .arg(centre.x())
                            .arg(centre.y())));
}

void TestErrorBox::box_blocksInputToOtherWindows() {
    InputToOtherWindow input = t_.Input();
    // The same input reaches the window while no box is open, so the check below can fail.
    input.SendNow();
    QCOMPARE(t_.edit->text(), QStringLiteral("x"));
    QCOMPARE(t_.clicks, 1);

    // The input is sent while ShowFailure() is still running, with ClickOk passed along to close
    // the box. The results read meanwhile must show neither the x nor the click that got through
    // before.
    t_.dog.Expect(input.SendWhileOpen(ClickOk));
    ShowFailure("gesperrt");
    QCOMPARE(t_.dog.Shown(), 1);
    QCOMPARE(input.textWhileOpen, QString());
    QCOMPARE(input.clicksWhileOpen, 0);
}

void TestErrorBox::box_givesFocusAndSelectionBack() {
    t_.other->setText(QStringLiteral("1234,56"));
    t_.other->setFocus();
    // Start 2 and length 3 in "1234,56" select "34,": only a part, so that neither a lost
    // selection nor a select-all on focus could pass for it.
    t_.other->setSelection(2, 3);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), t_.other);

    QWidget* focusWhileOpen = nullptr;
    t_.dog.Expect([&](QWidget* box) {
        focusWhileOpen = QApplication::focusWidget();
        ClickOk(box);
    });
    ShowFailure("Fokus");
    QCoreApplication::processEvents();

    // Shows that the focus really left the field. If it had stayed on t_.other, the checks below
    // would pass without anything having been given back.
    QVERIFY(focusWhileOpen != nullptr && focusWhileOpen != t_.other);
    QCOMPARE(QApplication::activeWindow(), &t_.window);
    QCOMPARE(QApplication::focusWidget(), t_.other);
    QCOMPARE(t_.other->selectionStart(), 2);
    QCOMPARE(t_.other->selectedText(), QStringLiteral("34,"));
}

void TestErrorBox::box_isAccessible() {
    QString name, roleText, buttonName;
    bool textFound = false;
    t_.dog.Expect([&](QWidget* box) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface);
        name = iface->text(QAccessible::Name);
        // A std::function, because the lambda calls itself to walk the whole tree: the text and
        // the button may sit below intermediate nodes. A null child is skipped, as there is
        // nothing to ask or descend into.
        std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* node) {
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface* child = node->child(i);
                if (!child)
                    continue;
                if (child->role() == QAccessible::StaticText &&
                    child->text(QAccessible::Name) == QStringLiteral("Zugang."))
                    textFound = true;
                if (child->role() == QAccessible::PushButton)
                    buttonName = child->text(QAccessible::Name);
                visit(child);
            }
        };
        visit(iface);
        ClickOk(box);
    });
    ShowFailure("Zugang");
    QCOMPARE(t_.dog.Shown(), 1);
    QCOMPARE(name, kTitle);
    QVERIFY(textFound);
    QCOMPARE(buttonName, QStringLiteral("OK"));
}

QTEST_MAIN(TestErrorBox)
#include "tst_error_box.moc"
