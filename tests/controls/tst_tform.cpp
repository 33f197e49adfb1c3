// TForm: the close operation on the main, a modal and any other form, the modal display (focus,
// blocking, restoring the previous window), the end request, the Tab cycle and the first focus,
// the form's font, geometry and scroll bars; every later form and every box transient for the
// main form's window.

#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <xcb/xcb.h>

#include "controls/boxes/message_boxes.h"
#include "controls/input/wm_delete_filter.h"
#include "design/rate_layout.h"
#include "designed_form.h"
#include "savings_layout.h"
#include "support/guarded_test.h"
#include "support/wait_until_active.h"

namespace {

// The rate dialog, built from its design table and owned by the main form.
struct RateDialog {
    // Declared before form because members are initialised in declaration order: form's
    // initialiser takes the address of owner, so the reference must already be bound.
    TForm& owner;
    TForm form{&owner};
    // Both pointers are set in the constructor body and point at controls that BuildFromDesign
    // makes, so they are valid only once that call has run.
    TEdit* edit;
    TBitBtn* close;
    explicit RateDialog(TForm& mainForm) : owner(mainForm) {
        using namespace RateDesign;
        // Must come before the two MadeControl look-ups, which search the form for controls this
        // call creates.
        BuildFromDesign(form, kWindow, kControls, kTabOrder);
        edit = MadeControl<TEdit>(form, kEdEingabeWechselkurs);
        close = MadeControl<TBitBtn>(form, kBBtSchiessen);
    }
};

// A main form with one edit, shown and active.
struct MainWithEdit {
    // Stays the first member: the initialisers of edit and second call form.Client(), so the form
    // has to be constructed before them.
    TForm form;
    TEdit* edit = new TEdit(form.Client(), QStringLiteral("EdA"), QRect(10, 10, 145, 21),
                            QStringLiteral("1234,56"));
    TEdit* second = new TEdit(form.Client(), QStringLiteral("EdB"), QRect(10, 40, 145, 21),
                              QStringLiteral("0,00"));
    MainWithEdit() {
        // Puts edit first, so it is the first tab stop. Tests that want to see focus being kept or
        // restored move it to second, where the first-focus rule would not have put it.
        form.SetTabOrder({edit, second});
        form.SetDesignedGeometry(SavingsDesign::kFormPos, SavingsDesign::kFormSize,
                                 SavingsDesign::kClientSize);
    }
    // Passes on the result of the wait, so callers wrap it in QVERIFY and stop before any focus
    // check that needs an active window.
    bool ShowActive() {
        form.show();
        return WaitUntilActive(&form);
    }
};

// The client message a window manager sends when the user closes a window.
xcb_client_message_event_t DeleteRequest(std::uint32_t window, std::uint32_t protocols,
                                         std::uint32_t deleteWindow) {
    // The braces zero the whole event, so the fields not set below, such as the sequence number
    // and the other data words, are 0 and not stack contents.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // In the X protocol a format of 32 means that the payload is read as 32-bit words, which is
    // why the atom below goes into data32.
    event.format = 32;
    event.window = window;
    event.type = protocols;
    // The first data word names the protocol being invoked; the message type only says that some
    // window manager protocol is meant.
    event.data.data32[0] = deleteWindow;
    return event;
}

// Made-up atom numbers. The same pair goes to the filter's constructor and into the hand-made
// events, so only equality matters and no atom has to be fetched from an X server.
constexpr std::uint32_t FakeProtocols = 301;
constexpr std::uint32_t FakeDelete = 302;

// What the form class gives the filter: its main form and the main form's close operation.
QWidget* MainFormWindow() {
    // Looked up at the time of the call, so the filter sees whichever main form exists then and
    // not the one from its construction.
    return TForm::MainForm();
}
// Needs a live main form, since the pointer is used without a test. The tests that pass this
// function create a MainWithEdit before the filter.
void CloseMainForm() {
    TForm::MainForm()->Close();
}

} // namespace

// Qt Test runs each private slot as a test, with tabCycle_data supplying rows to tabCycle. The
// forms are locals of the tests, and the first one constructed becomes the main form, so its
// declaration has to come first. ShowModal blocks until the form closes; the tests therefore hand
// their checks to the watchdog with Expect beforehand, and the handler must end the modal display
// itself.
class TestTForm : public GuardedTest {
    Q_OBJECT

private slots:
    void mainFormIsTheFirstForm();
    void laterWindowsAreTransientForTheMainForm();
    void fontAndBackground();
    void designedGeometry();
    void scrollBarsWhenSmallerThanControls();
    void firstFocusSelectsFirstTabStop();
    void firstFocusSkipsDisabled();
    void tabCycle_data();
    void tabCycle();
    void closeHidesOtherForm();
    void closeOnMainFormRequestsQueuedEnd();
    void closeEventEndsInClose();
    void showModalReturnsOnCloseAndRestoresFocus();
    void showModalReopensWithLastFocusAndGeometry();
    void showModalEndsByCloseButtonCloseBoxOrResult();
    void escapeAndEnterDoNotCloseModal();
    void showModalOnVisibleFormThrows();
    void endRequestCancelsModalLoop();
    void wmDeleteToBlockedMainFormEndsApplication();
    void wmDeleteFilterIgnoresOtherMessages();
    void minimiseRestoreKeepsFocus();
};

void TestTForm::mainFormIsTheFirstForm() {
    // Null at the start shows that no form is left over from before; otherwise first would not
    // become the main form below.
    QCOMPARE(TForm::MainForm(), nullptr);
    {
        TForm first;
        TForm second(&first);
        QCOMPARE(TForm::MainForm(), &first);
        QVERIFY(second.isWindow());
        QCOMPARE(second.parentWidget(), &first);            // transient for the main form
        QVERIFY(!first.isVisible() && !second.isVisible()); // hidden after construction
    }
    // The inner scope has destroyed second and then first, so this checks that the main form
    // pointer is cleared along with the form and does not dangle.
    QCOMPARE(TForm::MainForm(), nullptr);
}

void TestTForm::laterWindowsAreTransientForTheMainForm() {
    MainWithEdit m;
    QVERIFY(m.ShowActive());
    // Taken only after the form was shown, because a widget has no window handle until its native
    // window has been created.
    QWindow* const main = m.form.windowHandle();
    QCOMPARE(m.form.windowType(), Qt::Window);
    QCOMPARE(main->transientParent(), nullptr);

    // The rate dialog: a dialog-type window with a normal window's title bar, owned by the main
    // form, shown modally.
    RateDialog d(m.form);
    ModalWatchdog& watchdog = Watchdog();
    QWindow* dialogParent = nullptr;
    // Registered before ShowModal, which does not return until the form is closed. The handler
    // copies the transient parent out while the dialog is open and then closes it, which lets the
    // comparison below run.
    watchdog.Expect([&](QWidget* window) {
        dialogParent = window->windowHandle()->transientParent();
        d.form.Close();
    });
    d.form.ShowModal();
    QCOMPARE(dialogParent, main);
    QCOMPARE(d.form.parentWidget(), &m.form);
    QCOMPARE(d.form.windowType(), Qt::Dialog);
    for (const Qt::WindowType hint :
         {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        QVERIFY2(d.form.windowFlags().testFlag(hint), qPrintable(QString::number(hint, 16)));

    // A later form that has no owner still belongs to the main form, and stays ownerless.
    TForm loose;
    // Not modal, so no watchdog is needed: show() returns at once and the transient parent can be
    // read directly.
    loose.show();
    QCOMPARE(loose.windowHandle()->transientParent(), main);
    QCOMPARE(loose.parent(), nullptr);
    loose.hide();

    // A box: ownerless, transient for the main form while it shows.
    QWindow* boxParent = nullptr;
    // Starts as a non-null pointer on purpose: the expected value is null, so the comparison at
    // the end can pass only if the handler really ran and overwrote it.
    QObject* boxOwner = &m.form;
    watchdog.Expect([&](QWidget* box) {
        boxParent = box->windowHandle()->transientParent();
        boxOwner = box->parent();
        // Clicking OK ends the box and lets MessageBox return. The cast is unchecked and relies on
        // the window handed over being a QMessageBox.
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    MessageBox(QStringLiteral("Text"), QStringLiteral("Sparbuch"), QMessageBox::Critical);
    QCOMPARE(boxParent, main);
    QCOMPARE(boxOwner, nullptr);
    // One answer for the rate dialog and one for the box; loose was shown without a modal loop and
    // does not count.
    QCOMPARE(watchdog.Answered(), 2);
}

void TestTForm::fontAndBackground() {
    SavingsLayout l;
    const QFont font = l.form.font();
    // A size in pixels, unlike one in points, does not change with the screen's resolution, so
    // text keeps fitting the fixed rectangles of the design.
    QCOMPARE(font.pixelSize(), 11);
    QCOMPARE(font.styleHint(), QFont::SansSerif);
    // Controls on the client area and the radio items nested one level deeper must all end up with
    // the form's font, so an edit, a label and an item are compared.
    QCOMPARE(l.edA->font(), font);
    QCOMPARE(l.lbDM1->font(), font);
    QCOMPARE(l.rgB->Item(0)->font(), font);
    QCOMPARE(l.form.palette().color(QPalette::Window), l.form.palette().color(QPalette::Button));
    QCOMPARE(l.form.Client()->palette().color(QPalette::Window),
             l.form.palette().color(QPalette::Button));
}

void TestTForm::designedGeometry() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    QCOMPARE(l.form.pos(), SavingsDesign::kFormPos);
    // Qt's size() leaves out the window frame, so the form's own size has to match the designed
    // client size and not kFormSize. pos() above, in contrast, includes the frame.
    QCOMPARE(l.form.size(), SavingsDesign::kClientSize);
    QCOMPARE(l.form.Client()->size(), SavingsDesign::kClientSize);
    QCOMPARE(l.rgB->geometry(), SavingsDesign::kRGBerechnung.geometry);
}

void TestTForm::scrollBarsWhenSmallerThanControls() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    auto* scroll = l.form.findChild<QScrollArea*>();
    QVERIFY(scroll);
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());

    // Smaller than the area the controls cover in both directions, so both bars are needed. The
    // events are processed next so that the resize reaches the scroll area before it is queried.
    l.form.resize(300, 150);
    QCoreApplication::processEvents();
    QVERIFY(scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    // The bars reach the right and bottom edges of the controls (the radio groups' right edge,
    // the bottom of the group box and of the close button).
    const QRect covered = ClientAreaCovered(SavingsDesign::kControls);
    // The largest scroll offset is the covered right edge minus the visible width: if the controls
    // ended at 500 and the viewport were 290 wide, it would be 210. The edge is x + width because
    // QRect::right() is one less for historical reasons.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(),
             covered.x() + covered.width() - scroll->viewport()->width());
    QCOMPARE(scroll->verticalScrollBar()->maximum(),
             covered.y() + covered.height() - scroll->viewport()->height());
    // Controls keep their position and size.
    QCOMPARE(l.bbt->geometry(), SavingsDesign::kBBtSchliessen.geometry);

    // Large enough for all controls again, so both bars must go; the close button is compared once
    // more to show that neither resize moved it.
    l.form.resize(600, 320);
    QCoreApplication::processEvents();
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    QCOMPARE(l.bbt->geometry(), SavingsDesign::kBBtSchliessen.geometry);
}

void TestTForm::firstFocusSelectsFirstTabStop() {
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    QCOMPARE(QApplication::focusWidget(), l.edA);
    // The whole text is selected, not just the cursor placed, so typing at once replaces the
    // initial value.
    QCOMPARE(l.edA->selectedText(), QStringLiteral("0,00"));
}

void TestTForm::firstFocusSkipsDisabled() {
    SavingsLayout l;
    // Swaps which of the two capital fields can be edited before the form is shown. The first tab
    // stop is then disabled and the focus must go on to edZ; edE is enabled too, but comes later
    // in the tab order.
    l.edA->SetEnabled(false);
    l.edE->SetEnabled(true);
    QVERIFY(l.ShowActive());
    QCOMPARE(QApplication::focusWidget(), l.edZ);
    QCOMPARE(l.edZ->selectedText(), QStringLiteral("0,00"));
}

// Each row lists the stops in visiting order. The first entry is where the focus is set, and the
// last repeats it to prove that the cycle closes. Edits and buttons appear by object name, radio
// items by their text.
void TestTForm::tabCycle_data() {
    QTest::addColumn<bool>("startCapitalComputed");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("cycle");

    // EdEndkapital is absent because the computed field is disabled. Endkapital and DM are the
    // selected items of the two radio groups; each group contributes one stop.
    const QStringList endComputed{"EdAnfangskapital", "EdZinssatz", "SEdLaufzeit", "CBoxZinseszins",
                                  "BBtSchliessen",    "Endkapital", "DM",          "BtWechselkurs",
                                  "EdAnfangskapital"};
    const QStringList startComputed{
        "EdZinssatz",     "SEdLaufzeit", "EdEndkapital",  "CBoxZinseszins", "BBtSchliessen",
        "Anfangskapital", "DM",          "BtWechselkurs", "EdZinssatz"};
    // Since the list begins and ends with the same control, its reverse also does, and it can
    // serve as the expectation for Shift+Tab without further changes.
    QStringList endBackward = endComputed;
    std::reverse(endBackward.begin(), endBackward.end());
    QTest::newRow("end capital computed, Tab -> EdA .. BtW, EdA") << false << true << endComputed;
    QTest::newRow("end capital computed, Shift+Tab -> reverse") << false << false << endBackward;
    QTest::newRow("start capital computed, Tab -> EdZ .. BtW, EdZ")
        << true << true << startComputed;
}

void TestTForm::tabCycle() {
    QFETCH(bool, startCapitalComputed);
    QFETCH(bool, forward);
    QFETCH(QStringList, cycle);
    SavingsLayout l;
    QVERIFY(l.ShowActive());
    // The Up key moves the selection from item 1 to item 0, and the item needs the focus first to
    // receive it. The enabled states are then set by hand to match that direction.
    if (startCapitalComputed) {
        // The user switches the direction; the direction handler swaps the enabled fields.
        l.rgB->Item(1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(l.rgB->Item(1), Qt::Key_Up);
        l.edE->SetEnabled(true);
        l.edA->SetEnabled(false);
    }
    QCOMPARE(l.rgB->ItemIndex(), startCapitalComputed ? 0 : 1);
    // Searches by object name, so a cycle has to begin with a named control and not with the text
    // of a radio item.
    QWidget* start = l.form.findChild<QWidget*>(cycle.first());
    QVERIFY(start);
    start->setFocus(Qt::MouseFocusReason);

    QStringList visited{cycle.first()};
    // Starts at 1 because the starting control is already recorded: a list of nine entries takes
    // eight key presses, the last of which has to come back to the start.
    for (int i = 1; i < cycle.size(); ++i) {
        // The key goes to whatever has the focus now, so each step continues from where the
        // previous one really landed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* now = QApplication::focusWidget();
        auto* button = qobject_cast<QAbstractButton*>(now);
        // A button counts as a radio item only if its parent is a TRadioGroup; other buttons, such
        // as BtWechselkurs, are recorded by object name.
        const bool radioItem = button && qobject_cast<TRadioGroup*>(button->parentWidget());
        visited << (radioItem ? button->text() : now->objectName());
    }
    QCOMPARE(visited, cycle);
}

void TestTForm::closeHidesOtherForm() {
    TForm mainForm;
    TForm other(&mainForm);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.Close();
    QVERIFY(!other.isVisible());
    // The main form was never shown, so this checks that closing the other form does not bring it
    // up.
    QVERIFY(!mainForm.isVisible());
}

// Runs the real event loop and logs the order of events. The body is queued so that it starts
// inside exec(), where there is a loop to end. Close() returns with the window still visible, the
// message queued earlier is delivered next, and only then does the loop end.
void TestTForm::closeOnMainFormRequestsQueuedEnd() {
    MainWithEdit m;
    QStringList log;
    QMetaObject::invokeMethod(
        &m.form,
        [&] {
            QVERIFY(m.ShowActive());
            // Posted ahead of Close(), so its entry in the log shows that the end request waits
            // its turn behind events already in the queue and does not cut them off.
            QMetaObject::invokeMethod(
                &m.form, [&] { log << QStringLiteral("queued before"); }, Qt::QueuedConnection);
            m.form.Close();
            log << QString::fromLatin1(m.form.isVisible() ? "visible after Close" : "hidden");
        },
        Qt::QueuedConnection);
    const auto connection =
        connect(qApp, &QCoreApplication::aboutToQuit, [&] { log << QStringLiteral("loop ended"); });

    const int code = QCoreApplication::exec();

    // The slot writes to the local log by reference, so the connection must not outlive this
    // function: a later aboutToQuit would write to a destroyed list.
    disconnect(connection);
    QCOMPARE(code, 0);
    QCOMPARE(log, (QStringList{"visible after Close", "queued before", "loop ended"}));
    QVERIFY(m.form.isVisible()); // the window stays until the application's exit sequence
}

void TestTForm::closeEventEndsInClose() {
    // On a form shown modally the close box only sets the result.
    MainWithEdit m;
    QVERIFY(m.ShowActive());
    RateDialog d(m.form);
    ModalWatchdog& watchdog = Watchdog();
    watchdog.Expect([&](QWidget*) {
        // Qt's own close() sends a close event and returns whether it was accepted; Close() with a
        // capital C is the form's operation. The false here means that the event was ignored and
        // turned into a modal result.
        QVERIFY(!d.form.close()); // the close request is taken over, not accepted
        QCOMPARE(d.form.ModalResult(), mrCancel);
        QVERIFY(d.form.isVisible()); // hidden by the modal loop, not by the close request
    });
    QCOMPARE(d.form.ShowModal(), mrCancel);
    QVERIFY(!d.form.isVisible());

    // On any other form it hides the form.
    d.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.form));
    d.form.close();
    QVERIFY(!d.form.isVisible());
    QVERIFY(watchdog.Unexpected().isEmpty());
}

void TestTForm::showModalReturnsOnCloseAndRestoresFocus() {
    MainWithEdit m;
    QVERIFY(m.ShowActive());
    m.second->setFocus(Qt::MouseFocusReason);
    // Start 1 and length 2 in "0,00" select ",0". A partial selection tells restored focus apart
    // from first focus, which would select the whole text.
    m.second->setSelection(1, 2);
    RateDialog d(m.form);
    ModalWatchdog& watchdog = Watchdog();
    watchdog.Expect([&](QWidget* window) {
        QCOMPARE(window, &d.form);
        QCOMPARE(QApplication::activeWindow(), &d.form);
        QCOMPARE(QApplication::activeModalWidget(), &d.form); // the main form is blocked
        QCOMPARE(QApplication::focusWidget(), d.edit);        // first opening: first tab stop
        QCOMPARE(d.edit->selectedText(), QStringLiteral("0,50"));
        // The form's focusWidget() is what the window remembers for itself, while
        // QApplication::focusWidget() above is the one that receives keys. The two differ while
        // the dialog is open.
        QCOMPARE(m.form.focusWidget(), m.second); // kept, not moved
        QVERIFY(m.form.isEnabled());              // blocked, not greyed
        // End drops the selection and puts the cursor behind "0,50", so the typed 0 gives "0,500".
        // Without it the 0 would replace the selected text.
        QTest::keyClick(d.edit, Qt::Key_End);
        QTest::keyClicks(d.edit, QStringLiteral("0"));
        d.form.Close();
        QCOMPARE(d.form.ModalResult(), mrCancel);
    });

    const int result = d.form.ShowModal();

    QCOMPARE(result, mrCancel);
    QVERIFY(!d.form.isVisible());
    // Activation goes through the window system and need not be complete when ShowModal returns,
    // so the focus is checked only after this wait.
    QVERIFY(WaitUntilActive(&m.form));
    QCOMPARE(QApplication::focusWidget(), m.second);
    QCOMPARE(m.second->selectionStart(), 1);
    QCOMPARE(m.second->selectedText(), QStringLiteral(",0"));
    QCOMPARE(d.edit->Text(), QStringLiteral("0,500")); // the text survives the closing
    QCOMPARE(watchdog.Answered(), 1);
    QVERIFY(watchdog.Unexpected().isEmpty());
}

// Opens the same form twice. The first handler changes focus, position and size before closing;
// the second records what the form reopened with, which must be those changes and neither the
// designed values nor the first tab stop.
void TestTForm::showModalReopensWithLastFocusAndGeometry() {
    MainWithEdit m;
    QVERIFY(m.ShowActive());
    RateDialog d(m.form);
    ModalWatchdog& watchdog = Watchdog();
    watchdog.Expect([&](QWidget*) {
        d.close->setFocus(Qt::TabFocusReason);
        d.form.move(300, 200);
        d.form.resize(260, 140);
        d.form.Close();
    });
    d.form.ShowModal();
    QPoint openedAt;
    QSize openedWith;
    // Registered only after the first ShowModal has returned, so this handler belongs to the
    // second opening.
    watchdog.Expect([&](QWidget*) {
        QCOMPARE(QApplication::focusWidget(), d.close); // the control that had it at closing
        openedAt = d.form.pos();
        openedWith = d.form.size();
        d.form.Close();
    });
    d.form.ShowModal();

    QCOMPARE(openedAt, QPoint(300, 200));
    QCOMPARE(openedWith, QSize(260, 140));
    QCOMPARE(watchdog.Answered(), 2);
    QVERIFY(watchdog.Unexpected().isEmpty());
}

void TestTForm::showModalEndsByCloseButtonCloseBoxOrResult() {
    MainWithEdit m;
    QVERIFY(m.ShowActive());
    RateDialog d(m.form);
    ModalWatchdog& watchdog = Watchdog();
    watchdog.Expect([&](QWidget*) { QTest::mouseClick(d.close, Qt::LeftButton); });
    QCOMPARE(d.form.ShowModal(), mrCancel);
    // Sent to the edit and not to the button, so this shows that the Alt+S shortcut works from
    // another control of the form.
    watchdog.Expect([&](QWidget*) { QTest::keyClick(d.edit, Qt::Key_S, Qt::AltModifier); });
    QCOMPARE(d.form.ShowModal(), mrCancel);
    watchdog.Expect([&](QWidget*) {
        // A new QCloseEvent counts as accepted, so finding it not accepted proves that the form
        // turned it down. Sending it by hand makes the flag readable, which close() would report
        // only as its return value.
        QCloseEvent closeBox;
        QApplication::sendEvent(&d.form, &closeBox);
        QVERIFY(!closeBox.isAccepted());
    });
    QCOMPARE(d.form.ShowModal(), mrCancel);
    // No close operation is involved here: setting a nonzero result is enough to end the loop, and
    // ShowModal must hand back exactly that number.
    watchdog.Expect([&](QWidget*) { d.form.SetModalResult(7); });
    QCOMPARE(d.form.ShowModal(), 7);
    QCOMPARE(watchdog.Answered(), 4);
    QVERIFY(watchdog.Unexpected().isEmpty());
    QVERIFY(WaitUntilActive(&m.form));
}

void TestTForm::escapeAndEnterDoNotCloseModal() {
    MainWithEdit m;
    QVERIFY(m.ShowActive());
    RateDialog d(m.form);
    ModalWatchdog& watchdog = Watchdog();
    bool stillOpen = false;
    watchdog.Expect([&](QWidget*) {
        QTest::keyClick(d.edit, Qt::Key_Escape);
        QTest::keyClick(d.edit, Qt::Key_Return);
        QTest::keyClick(d.edit, Qt::Key_Enter, Qt::KeypadModifier);
        // Lets anything the keys may have queued run first, so that a delayed closing would be
        // seen by the check that follows.
        QCoreApplication::processEvents();
        stillOpen = d.form.isVisible() && d.form.ModalResult() == mrNone;
        QTest::keyClick(d.edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d.close);
        QTest::keyClick(d.close, Qt::Key_Escape);
        QCoreApplication::processEvents();
        // Combined with the earlier value, so a failure in either half stays visible. The result
        // goes into a variable because the form is closed, and can no longer be asked, once
        // ShowModal has returned.
        stillOpen = stillOpen && d.form.ModalResult() == mrNone;
        QTest::keyClick(d.close, Qt::Key_Return); // Enter on the focused close button closes
    });

    QCOMPARE(d.form.ShowModal(), mrCancel);
    QVERIFY(stillOpen);
    // Neither Escape nor Enter may alter the text or type into the edit.
    QCOMPARE(d.edit->Text(), QStringLiteral("0,50"));
    QVERIFY(watchdog.Unexpected().isEmpty());
}

void TestTForm::showModalOnVisibleFormThrows() {
    TForm mainForm;
    TForm other(&mainForm);
    other.show();
    // ShowModal requires a hidden form. The exception has to come before any modal state is set,
    // which the next check confirms; otherwise the form would count as modal with no loop running.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, other.ShowModal());
    QVERIFY(!other.IsShownModal());
}

// Closes the main form while the dialog's nested loop runs inside the main loop. The one request
// has to unwind both: ShowModal returns 2 with the dialog hidden, the queued body runs to its end,
// and then exec() returns 0.
void TestTForm::endRequestCancelsModalLoop() {
    MainWithEdit m;
    RateDialog d(m.form);
    ModalWatchdog& watchdog = Watchdog();
    QStringList log;
    watchdog.Expect(
        [&](QWidget*) {
            log << QStringLiteral("modal open");
            m.form.Close(); // the main form's close: the end of the application
        },
        true);
    // Queued so that ShowModal is called from within exec(). Called directly, it would run with no
    // main loop beneath it, and the end of that loop could not be tested.
    QMetaObject::invokeMethod(
        &m.form,
        [&] {
            QVERIFY(m.ShowActive());
            const int result = d.form.ShowModal();
            log << QStringLiteral("ShowModal returned %1").arg(result);
            log << QString::fromLatin1(d.form.isVisible() ? "dialog visible" : "dialog hidden");
        },
        Qt::QueuedConnection);

    const int code = QCoreApplication::exec(); // returns: the main loop ended too

    QCOMPARE(code, 0);
    QCOMPARE(log, (QStringList{"modal open", "ShowModal returned 2", "dialog hidden"}));
    QVERIFY(watchdog.Unexpected().isEmpty());
}

// Feeds the filter a hand-made delete request for the main window while the dialog blocks it. The
// filter calls CloseMainForm, so the request takes the same way out as a direct Close() on the
// main form.
void TestTForm::wmDeleteToBlockedMainFormEndsApplication() {
    MainWithEdit m;
    RateDialog d(m.form);
    WmDeleteFilter filter(FakeProtocols, FakeDelete, MainFormWindow, CloseMainForm);
    ModalWatchdog& watchdog = Watchdog();
    QStringList log;
    watchdog.Expect(
        [&](QWidget*) {
            auto request = DeleteRequest(std::uint32_t(m.form.winId()), FakeProtocols, FakeDelete);
            qintptr result = 0;
            // A return value of true tells Qt to stop handling the message; the log entry "taken"
            // stands for that.
            const bool taken = filter.nativeEventFilter("xcb_generic_event_t", &request, &result);
            log << QString::fromLatin1(taken ? "taken" : "passed on");
        },
        true);
    QMetaObject::invokeMethod(
        &m.form,
        [&] {
            QVERIFY(m.ShowActive());
            log << QStringLiteral("ShowModal returned %1").arg(d.form.ShowModal());
        },
        Qt::QueuedConnection);

    const int code = QCoreApplication::exec();

    QCOMPARE(code, 0);
    QCOMPARE(log, (QStringList{"taken", "ShowModal returned 2"}));
    QVERIFY(watchdog.Unexpected().isEmpty());
}

void TestTForm::wmDeleteFilterIgnoresOtherMessages() {
    MainWithEdit m;
    QVERIFY(m.ShowActive());
    RateDialog d(m.form);
    WmDeleteFilter filter(FakeProtocols, FakeDelete, MainFormWindow, CloseMainForm);
    const auto mainWindow = std::uint32_t(m.form.winId());
    qintptr result = 0;

    // Not blocked: Qt itself delivers the close event.
    auto request = DeleteRequest(mainWindow, FakeProtocols, FakeDelete);
    // The same message as in the test above, but with no modal form open: what makes the filter
    // act is the blocked state, not the message alone.
    QVERIFY(!filter.nativeEventFilter("xcb_generic_event_t", &request, &result));

    ModalWatchdog& watchdog = Watchdog();
    QList<bool> taken;
    // Now the main form is blocked, so a correct request would be taken. Each variant differs from
    // it in one point: the target window, the protocol atom (303 for 302), the message type (308
    // for 301), the event type, the format, and last the name of the native event type. Each
    // refusal therefore has a single cause.
    watchdog.Expect([&](QWidget*) {
        auto toDialog = DeleteRequest(std::uint32_t(d.form.winId()), FakeProtocols, FakeDelete);
        auto otherProtocol = DeleteRequest(mainWindow, FakeProtocols, FakeDelete + 1);
        auto otherType = DeleteRequest(mainWindow, FakeProtocols + 7, FakeDelete);
        auto notClient = DeleteRequest(mainWindow, FakeProtocols, FakeDelete);
        notClient.response_type = XCB_KEY_PRESS;
        auto wrongFormat = DeleteRequest(mainWindow, FakeProtocols, FakeDelete);
        wrongFormat.format = 8;
        taken << filter.nativeEventFilter("xcb_generic_event_t", &toDialog, &result)
              << filter.nativeEventFilter("xcb_generic_event_t", &otherProtocol, &result)
              << filter.nativeEventFilter("xcb_generic_event_t", &otherType, &result)
              << filter.nativeEventFilter("xcb_generic_event_t", &notClient, &result)
              << filter.nativeEventFilter("xcb_generic_event_t", &wrongFormat, &result)
              << filter.nativeEventFilter("windows_generic_MSG", &request, &result);
        d.form.Close();
    });
    QCOMPARE(d.form.ShowModal(), mrCancel);
    QCOMPARE(taken, (QList<bool>{false, false, false, false, false, false}));
}

void TestTForm::minimiseRestoreKeepsFocus() {
    MainWithEdit m;
    QVERIFY(m.ShowActive());
    m.second->setFocus(Qt::MouseFocusReason);
    // Start 0 and length 2 in "0,00" select "0,". If restoring the window were treated as a first
    // focus, edit would get it instead, with its whole text selected.
    m.second->setSelection(0, 2);

    m.form.showMinimized();
    // The window system carries out the minimising in its own time; restoring before it is done
    // would test nothing.
    QVERIFY(QTest::qWaitFor([&] { return m.form.isMinimized(); }));
    m.form.showNormal();
    m.form.activateWindow();
    QVERIFY(WaitUntilActive(&m.form));

    QCOMPARE(QApplication::focusWidget(), m.second);
    QCOMPARE(m.second->selectedText(), QStringLiteral("0,"));
}

QTEST_MAIN(TestTForm)
#include "tst_tform.moc"
