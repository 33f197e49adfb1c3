// The invalid-value dialog: its controls and their places, the keys and buttons that close it and
// with which result, the keys that do not, and its modality over the rest of the program.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "forms/message_form.h"
#include "support/box_test_window.h"

namespace {

// How a test closes (or tries to close) the dialog.
enum class CloseBy { Click, Return, KeypadEnter, Space, W, ShiftW, AltW, CloseBox, AltF4 };

// Finds the button by its object name, not its caption. The result is null if the dialog has no
// such child, so callers check it before use.
QPushButton* RetryOf(QWidget* box) {
    return box->findChild<QPushButton*>(QStringLiteral("Retry"));
}

// The click goes to the dialog's native window at the button's centre, mapped into dialog
// coordinates, so Qt itself has to find the button under that point. A failed QVERIFY here only
// leaves this function; the calling test runs on.
void ClickRetry(QWidget* box) {
    QPushButton* retry = RetryOf(box);
    QVERIFY(retry);
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                      retry->mapTo(box, retry->rect().center()));
}

// Keys are sent to the window rather than to the button, so focus and shortcut handling decide
// what they do, as with real input.
void Close(QWidget* box, CloseBy way) {
    QWindow* window = box->windowHandle();
    switch (way) {
    case CloseBy::Click:
        ClickRetry(box);
        break;
    case CloseBy::Return:
        QTest::keyClick(window, Qt::Key_Return);
        break;
    case CloseBy::KeypadEnter:
        // Qt has separate codes for the two Enter keys: Key_Return is the main one, Key_Enter with
        // the keypad modifier the one on the number block.
        QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case CloseBy::Space:
        QTest::keyClick(window, Qt::Key_Space);
        break;
    case CloseBy::W:
        QTest::keyClick(window, Qt::Key_W);
        break;
    case CloseBy::ShiftW:
        QTest::keyClick(window, Qt::Key_W, Qt::ShiftModifier);
        break;
    case CloseBy::AltW:
        QTest::keyClick(window, Qt::Key_W, Qt::AltModifier);
        break;
    case CloseBy::CloseBox:
        // What the window manager does for the close box of the title bar.
        window->close();
        break;
    case CloseBy::AltF4:
        QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
        break;
    }
}

} // namespace

// Lets QVariant carry the enum, which addColumn and QFETCH need. The macro has to stand at global
// scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(CloseBy)

class TestMessageForm : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the first test, and init and cleanup around each test
    // function, for data-driven ones around each row.
    void initTestCase();
    void init();
    void cleanup();

    void controls();
    void layout_iconTextButtonCentred();
    void longText_wrapsWithinHalfTheScreen();
    void closes_data();
    void closes();
    void keysThatDoNotClose_data();
    void keysThatDoNotClose();
    void blocksInputToOtherWindows();
    void givesFocusBack();

private:
    // One window shared by all tests of the class; its dog runs the handler given to Expect while
    // a dialog is open.
    BoxTestWindow t_;
};

void TestMessageForm::initTestCase() {
    t_.SetUp();
}

void TestMessageForm::init() {
    t_.BeforeEach();
}

void TestMessageForm::cleanup() {
    t_.AfterEach();
}

// ShowInvalidValue returns only once the dialog has closed, so the dialog is inspected in the
// handler, which must be registered first and ends by clicking the button.
void TestMessageForm::controls() {
    QPointer<QWidget> seen;
    t_.dog.Expect([&](QWidget* box) {
        seen = box;
        QVERIFY(qobject_cast<TMessageForm*>(box));
        QCOMPARE(box->windowTitle(), QStringLiteral("Fehler"));
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        const Qt::WindowFlags flags = box->windowFlags();
        // The mask strips the hint bits and leaves the window type alone to compare.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        // Equal minimum, maximum and current sizes mean that the user cannot resize the dialog.
        QCOMPARE(box->minimumSize(), box->size());
        QCOMPARE(box->maximumSize(), box->size());

        auto* image = box->findChild<QLabel*>(QStringLiteral("Image"));
        auto* message = box->findChild<QLabel*>(QStringLiteral("Message"));
        QPushButton* retry = RetryOf(box);
        QVERIFY(image && message && retry);
        QVERIFY(!image->pixmap().isNull());
        QCOMPARE(image->size(), QSize(32, 32));
        QCOMPARE(message->text(), QStringLiteral("Ungültiger Wert!"));
        QVERIFY(message->wordWrap());
        QCOMPARE(retry->text(), QStringLiteral("&Wiederholen"));
        QVERIFY(retry->isDefault());
        QCOMPARE(QApplication::focusWidget(), retry);
        // The button is the only control that takes the focus.
        for (QWidget* child : box->findChildren<QWidget*>()) {
            if (child != retry)
                QVERIFY2(child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));
        }

        // Centred on the screen's available area, frame included.
        const QPoint centre = box->screen()->availableGeometry().center();
        // The horizontal and vertical offsets are added up, so one pixel in total is allowed for
        // integer rounding.
        QVERIFY((box->frameGeometry().center() - centre).manhattanLength() <= 1);
        ClickRetry(box);
    });
    QCOMPARE(ShowInvalidValue(), mrRetry);
    QCOMPARE(t_.dog.Shown(), 1);
    // Built for the call and destroyed after it.
    QVERIFY(seen.isNull());
}

// The form is never shown, so its geometry has to be settled by construction alone. The centring
// check doubles the button's centre to stay in integers: a button 75 wide at x 100 has its centre
// at 137, and 137 * 2 + 1 = 275 is the form width that centres it exactly. A difference of up to 2
// is accepted.
void TestMessageForm::layout_iconTextButtonCentred() {
    TMessageForm form(QStringLiteral("Ungültiger Wert!"));
    auto* image = form.findChild<QLabel*>(QStringLiteral("Image"));
    auto* message = form.findChild<QLabel*>(QStringLiteral("Message"));
    QPushButton* retry = RetryOf(&form);
    QVERIFY(image && message && retry);

    const QRect icon = image->geometry(), text = message->geometry(), button = retry->geometry();
    // Icon at the top left margin, text right of it, button below both, all inside the dialog.
    QVERIFY(icon.left() > 0 && icon.top() > 0);
    QVERIFY(icon.left() < text.left() && icon.right() < text.left());
    QVERIFY(button.top() > text.bottom() && button.top() > icon.bottom());
    QVERIFY(form.rect().contains(icon) && form.rect().contains(text) &&
            form.rect().contains(button));
    // The text fits its label on one line.
    QCOMPARE(text.width(), message->fontMetrics().horizontalAdvance(message->text()));
    // The button in the middle across.
    QVERIFY(qAbs(button.center().x() * 2 + 1 - form.width()) <= 2);
    QVERIFY(button.width() >= retry->sizeHint().width());
}

void TestMessageForm::longText_wrapsWithinHalfTheScreen() {
    const QString text = QStringLiteral("Dieser Text ist viel zu lang für eine Zeile ").repeated(8);
    TMessageForm form(text);
    auto* message = form.findChild<QLabel*>(QStringLiteral("Message"));
    QVERIFY(message);
    const int half = form.screen()->geometry().width() / 2;
    // Makes sure the text really is too long for one line; otherwise the width check below would
    // pass without any wrapping.
    QVERIFY(message->fontMetrics().horizontalAdvance(text) > half);
    QVERIFY(message->width() <= half);
    // A height of two lines or more shows that the text was wrapped and not cut off.
    QVERIFY(message->height() >= 2 * message->fontMetrics().height());
}

// The results are plain numbers on purpose of the comparison: the other tests expect mrRetry and
// mrCancel for the same ways of closing, so together they pin these to 4 and 2.
void TestMessageForm::closes_data() {
    QTest::addColumn<CloseBy>("way");
    QTest::addColumn<int>("result");
    QTest::newRow("click on Wiederholen -> 4 (retry)") << CloseBy::Click << 4;
    QTest::newRow("Return -> 4") << CloseBy::Return << 4;
    QTest::newRow("keypad Enter -> 4") << CloseBy::KeypadEnter << 4;
    QTest::newRow("Space -> 4") << CloseBy::Space << 4;
    QTest::newRow("W alone -> 4") << CloseBy::W << 4;
    QTest::newRow("Shift+W -> 4") << CloseBy::ShiftW << 4;
    QTest::newRow("Alt+W -> 4") << CloseBy::AltW << 4;
    QTest::newRow("close box -> 2 (cancel)") << CloseBy::CloseBox << 2;
    QTest::newRow("Alt+F4 -> 2") << CloseBy::AltF4 << 2;
}

void TestMessageForm::closes() {
    QFETCH(CloseBy, way);
    QFETCH(int, result);
    // Starts as false, so the test also fails if the handler never runs.
    bool closedAtOnce = false;
    t_.dog.Expect([&](QWidget* box) {
        Close(box, way);
        // No delayed click: the dialog has closed when the key or click has been handled.
        closedAtOnce = !box->isVisible();
    });
    QCOMPARE(ShowInvalidValue(), result);
    QCOMPARE(t_.dog.Shown(), 1);
    QVERIFY(closedAtOnce);
}

// Near misses of the closing keys: Ctrl+W beside W, Shift+W and Alt+W, and F4 without Alt. Esc is
// listed because a plain QDialog would close on it.
void TestMessageForm::keysThatDoNotClose_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Esc -> stays open") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("X -> stays open") << int(Qt::Key_X) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W -> stays open") << int(Qt::Key_W) << int(Qt::ControlModifier);
    QTest::newRow("Tab -> stays open") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("F4 -> stays open") << int(Qt::Key_F4) << int(Qt::NoModifier);
}

void TestMessageForm::keysThatDoNotClose() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    bool openAfterKey = false;
    QWidget* focusAfterKey = nullptr;
    t_.dog.Expect([&](QWidget* box) {
        QTest::keyClick(box->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        openAfterKey = box->isVisible();
        focusAfterKey = QApplication::focusWidget();
        // The button is clicked only if the dialog is still open; that click ends the modal loop
        // so that ShowInvalidValue can return.
        if (openAfterKey) {
            // Holds for Tab too: with no other control taking the focus, it stays on the button.
            QCOMPARE(focusAfterKey, RetryOf(box));
            ClickRetry(box);
        }
    });
    QCOMPARE(ShowInvalidValue(), mrRetry);
    QVERIFY(openAfterKey);
}

void TestMessageForm::blocksInputToOtherWindows() {
    InputToOtherWindow input = t_.Input();
    // The same input reaches the window while no dialog is open, so the check below can fail.
    input.SendNow();
    QCOMPARE(t_.edit->text(), QStringLiteral("x"));
    QCOMPARE(t_.clicks, 1);

    // ClickRetry is handed over as the step that closes the dialog after the input was sent.
    t_.dog.Expect(input.SendWhileOpen(ClickRetry));
    QCOMPARE(ShowInvalidValue(), mrRetry);
    // Empty and 0, not the x and 1 of the run before, so these values cover only the time the
    // dialog was open.
    QCOMPARE(input.textWhileOpen, QString());
    QCOMPARE(input.clicksWhileOpen, 0);
}

void TestMessageForm::givesFocusBack() {
    t_.other->setText(QStringLiteral("0,50"));
    t_.other->setFocus();
    // Selects all four characters of 0,50, the state expected again after the dialog.
    t_.other->setSelection(0, 4);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), t_.other);

    QWidget* focusWhileOpen = nullptr;
    t_.dog.Expect([&](QWidget* box) {
        focusWhileOpen = QApplication::focusWidget();
        Close(box, CloseBy::CloseBox);
    });
    QCOMPARE(ShowInvalidValue(), mrCancel);
    QCoreApplication::processEvents();

    // Proves that the focus did leave the field; without this the checks below would also pass if
    // it had never moved.
    QVERIFY(focusWhileOpen != nullptr && focusWhileOpen != t_.other);
    QCOMPARE(QApplication::activeWindow(), &t_.window);
    QCOMPARE(QApplication::focusWidget(), t_.other);
    QCOMPARE(t_.other->selectedText(), QStringLiteral("0,50"));
}

// The generated main creates the QApplication that widgets need and runs the private slots. The
// moc output is included below because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(TestMessageForm)
#include "tst_message_form.moc"
