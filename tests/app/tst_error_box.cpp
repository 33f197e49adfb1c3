// The error box of trapped failures and the message box routine behind it: text and caption,
// what each kind of failure shows, modality, placement, focus and accessibility.
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <stdexcept>

#include "app/error_box.h"
#include "app/title.h"
#include "box_recording.h"
#include "calc/faults.h"
#include "controls/mouse_capture.h"

namespace {

const QString kTitel = QStringLiteral("Abcde");

enum class Art { Konvertierung, DivisionDurchNull, Laufzeit, KeineStdAusnahme };

void Ausloesen(Art art) {
    switch (art) {
    case Art::Konvertierung:
        KonvertierungsfehlerAusloesen("abc");
    case Art::DivisionDurchNull:
        throw EZeroDivide();
    case Art::Laufzeit:
        throw std::runtime_error("Datei fehlt");
    case Art::KeineStdAusnahme:
        throw 42;
    }
}

} // namespace

Q_DECLARE_METATYPE(Art)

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
    ModalWatchdog dog_;
    QWidget window_;
    QLineEdit* edit_ = nullptr;
    QLineEdit* other_ = nullptr;
    QPushButton* button_ = nullptr;
    int clicks_ = 0;
};

void TestErrorBox::initTestCase() {
    SetApplicationTitle(kTitel);
    dog_.Attach();
    auto* layout = new QVBoxLayout(&window_);
    edit_ = new QLineEdit(&window_);
    other_ = new QLineEdit(&window_);
    button_ = new QPushButton(QStringLiteral("Knopf"), &window_);
    layout->addWidget(edit_);
    layout->addWidget(other_);
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, [this] { ++clicks_; });
    window_.setWindowTitle(QStringLiteral("Sparbuch"));
    window_.show();
    QVERIFY(QTest::qWaitForWindowActive(&window_));
}

void TestErrorBox::init() {
    dog_.Reset();
    window_.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window_));
    edit_->setFocus();
}

void TestErrorBox::cleanup() {
    QVERIFY2(dog_.Unexpected().isEmpty(), qPrintable(dog_.Unexpected().join(u'\n')));
    QCOMPARE(dog_.Pending(), 0);
}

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
    QTest::newRow("Gleitkommaüberlauf -> Gleitkommaüberlauf. (UTF-8 kept)")
        << QStringLiteral("Gleitkommaüberlauf") << QStringLiteral("Gleitkommaüberlauf.");
    QTest::newRow("<b>fett</b> -> <b>fett</b>. as plain text") << "<b>fett</b>"
                                                               << "<b>fett</b>.";
}

void TestErrorBox::showFailure() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    BoxSeen seen;
    dog_.Expect(Record(&seen));
    ShowFailure(message.toStdString());
    QCOMPARE(dog_.Shown(), 1);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.title, kTitel);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.direction, Qt::LeftToRight);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QVERIFY(seen.active);
}

void TestErrorBox::reportFailure_data() {
    QTest::addColumn<Art>("art");
    QTest::addColumn<QString>("text");
    // Expected texts: the messages written out by hand, with the full stop the box adds.
    QTest::newRow("EConvertError abc -> '...Gleitkommawert.'")
        << Art::Konvertierung << QStringLiteral("'abc' ist kein gültiger Gleitkommawert.");
    QTest::newRow("EZeroDivide -> Gleitkommadivision durch Null.")
        << Art::DivisionDurchNull << QStringLiteral("Gleitkommadivision durch Null.");
    QTest::newRow("std::runtime_error -> what() with full stop")
        << Art::Laufzeit << QStringLiteral("Datei fehlt.");
    QTest::newRow("throw 42 -> Unbekannter Fehler.")
        << Art::KeineStdAusnahme << QStringLiteral("Unbekannter Fehler.");
}

void TestErrorBox::reportFailure() {
    QFETCH(Art, art);
    QFETCH(QString, text);
    BoxSeen seen;
    dog_.Expect(Record(&seen));
    try {
        Ausloesen(art);
    } catch (...) {
        ReportFailure(button_);
    }
    QCOMPARE(dog_.Shown(), 1);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.title, kTitel);
    QCOMPARE(seen.icon, QMessageBox::Critical);
}

void TestErrorBox::reportFailure_outsideCatchShowsGenericText() {
    BoxSeen seen;
    dog_.Expect(Record(&seen));
    ReportFailure(nullptr);
    QCOMPARE(dog_.Shown(), 1);
    QCOMPARE(seen.text, QStringLiteral("Unbekannter Fehler."));
}

void TestErrorBox::reportFailure_endsTheMouseCaptureFirst() {
    // The left button goes down on a button whose handler then fails.
    const QPoint centre = button_->mapTo(&window_, button_->rect().center());
    QTest::mousePress(window_.windowHandle(), Qt::LeftButton, {}, centre);
    NoteMouseCapture(button_);
    QVERIFY(button_->isDown());

    bool downWhileOpen = true;
    QWidget* holderWhileOpen = button_;
    dog_.Expect([&](QDialog* box) {
        downWhileOpen = button_->isDown();
        holderWhileOpen = MouseCaptureHolder();
        ClickOk(box);
    });
    clicks_ = 0;
    try {
        throw EOverflow();
    } catch (...) {
        ReportFailure(button_);
    }
    // The user lets go of the mouse button after the box: no click follows.
    QTest::mouseRelease(window_.windowHandle(), Qt::LeftButton, {}, centre);
    QCOMPARE(dog_.Shown(), 1);
    QVERIFY(!downWhileOpen);
    QCOMPARE(holderWhileOpen, nullptr);
    QCOMPARE(clicks_, 0);
}

void TestErrorBox::box_centredOnScreenOfActiveWindow() {
    // Moved away from the middle first, so that a box centred on its window would be off-centre.
    window_.move(window_.screen()->availableGeometry().topLeft() + QPoint(5, 5));
    BoxSeen seen;
    dog_.Expect(Record(&seen));
    MessageBox(QStringLiteral("Mitte"), kTitel, QMessageBox::Critical);
    QCOMPARE(dog_.Shown(), 1);
    QCOMPARE(seen.parent, nullptr);
    const QPoint centre = window_.screen()->availableGeometry().center();
    QVERIFY2((seen.geometry.center() - centre).manhattanLength() <= 1,
             qPrintable(QStringLiteral("box centre %1,%2, screen centre %3,%4")
                            .arg(seen.geometry.center().x())
                            .arg(seen.geometry.center().y())
                            .arg(centre.x())
                            .arg(centre.y())));
}

void TestErrorBox::box_blocksInputToOtherWindows() {
    InputToOtherWindow input(edit_, button_, &clicks_);
    // The same input reaches the window while no box is open, so the check below can fail.
    input.SendNow();
    QCOMPARE(edit_->text(), QStringLiteral("x"));
    QCOMPARE(clicks_, 1);

    dog_.Expect(input.SendWhileOpen(ClickOk));
    ShowFailure("gesperrt");
    QCOMPARE(dog_.Shown(), 1);
    QCOMPARE(input.textWhileOpen, QString());
    QCOMPARE(input.clicksWhileOpen, 0);
}

void TestErrorBox::box_givesFocusAndSelectionBack() {
    other_->setText(QStringLiteral("1234,56"));
    other_->setFocus();
    other_->setSelection(2, 3);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), other_);

    QWidget* focusWhileOpen = nullptr;
    dog_.Expect([&](QDialog* box) {
        focusWhileOpen = QApplication::focusWidget();
        ClickOk(box);
    });
    ShowFailure("Fokus");
    QCoreApplication::processEvents();

    QVERIFY(focusWhileOpen != nullptr && focusWhileOpen != other_);
    QCOMPARE(QApplication::activeWindow(), &window_);
    QCOMPARE(QApplication::focusWidget(), other_);
    QCOMPARE(other_->selectionStart(), 2);
    QCOMPARE(other_->selectedText(), QStringLiteral("34,"));
}

void TestErrorBox::box_isAccessible() {
    QString name, roleText, buttonName;
    bool textFound = false;
    dog_.Expect([&](QDialog* box) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface);
        name = iface->text(QAccessible::Name);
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
    QCOMPARE(dog_.Shown(), 1);
    QCOMPARE(name, kTitel);
    QVERIFY(textFound);
    QCOMPARE(buttonName, QStringLiteral("OK"));
}

QTEST_MAIN(TestErrorBox)
#include "tst_error_box.moc"
