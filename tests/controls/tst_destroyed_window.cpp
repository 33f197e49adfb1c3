// The filter that counts a window destroyed by another X client as closed, fed with the events
// the xcb platform would hand it, on the offscreen platform: which window's DestroyNotify it maps
// to a close (a later form, shown modally or hidden, and a box; never the main form, a window it
// does not know or an id it has taken over already), what the close gives (the close box's
// result), that the native window is given up so that the next show makes a new one, and which X
// errors it takes out of Qt's error stream.

#include <QList>
#include <QMessageBox>
#include <QTest>
#include <memory>
#include <xcb/xcb.h>

#include "controls/boxes/destroyed_window.h"
#include "controls/boxes/message_boxes.h"
#include "controls/tedit.h"
#include "controls/tform.h"
#include "support/guarded_test.h"
#include "support/wait_until_active.h"

namespace {

constexpr char kXcb[] = "xcb_generic_event_t";
constexpr std::uint32_t kUserTimeAtom = 401;
constexpr std::uint32_t kUserTimeOffset = 1000;

xcb_property_notify_event_t PropertyNotify(std::uint32_t window, std::uint32_t atom,
                                           std::uint8_t state = XCB_PROPERTY_NEW_VALUE) {
    xcb_property_notify_event_t event{};
    event.response_type = XCB_PROPERTY_NOTIFY;
    event.window = window;
    event.atom = atom;
    event.state = state;
    return event;
}

xcb_destroy_notify_event_t DestroyNotify(std::uint32_t window) {
    xcb_destroy_notify_event_t event{};
    event.response_type = XCB_DESTROY_NOTIFY;
    event.event = window;
    event.window = window;
    return event;
}

xcb_generic_error_t Error(std::uint8_t code, std::uint32_t resource) {
    xcb_generic_error_t error{};
    error.response_type = 0;
    error.error_code = code;
    error.resource_id = resource;
    return error;
}

std::uint32_t IdOf(const QWidget& window) {
    return static_cast<std::uint32_t>(window.internalWinId());
}

// A main form with one edit, shown and active, and a later form with one edit: the rate dialog's
// shape.
struct Forms {
    TForm main;
    TEdit* mainEdit = new TEdit(main.Client(), QStringLiteral("EdA"), QRect(10, 10, 145, 21),
                                QStringLiteral("1000"));
    TForm later{&main};
    TEdit* laterEdit = new TEdit(later.Client(), QStringLiteral("EdB"), QRect(10, 10, 145, 21),
                                 QStringLiteral("0,50"));
    Forms() {
        main.SetTabOrder({mainEdit});
        later.SetTabOrder({laterEdit});
        main.SetDesignedGeometry(QPoint(100, 100), QSize(300, 200), QSize(292, 177));
        later.SetDesignedGeometry(QPoint(150, 150), QSize(200, 100), QSize(192, 77));
    }

    bool ShowMain() {
        main.show();
        return WaitUntilActive(&main);
    }
};

} // namespace

class TestDestroyedWindow : public GuardedTest {
    Q_OBJECT

private slots:
    void modalFormEndsCancelledAndShowsAnew();
    void boxAnsweredAsByItsCloseBox_data();
    void boxAnsweredAsByItsCloseBox();
    void hiddenFormGetsANewWindow();
    void otherWindowsAndEventsPassUntouched();
    void errorsAboutTakenOverIdsAreSwallowed();
    void userTimeWindowGetsAStandInToo();

private:
    // The later form opened and closed by its close box, so that it keeps a native window while
    // hidden; false when it did not end as cancelled.
    bool ClosedOnce(Forms& f) {
        Watchdog().Expect([&](QWidget*) { f.later.Close(); });
        return f.later.ShowModal() == mrCancel;
    }

    QList<std::uint32_t> standIns_;
    QList<std::uint32_t> userTimeStandIns_;
    // Every window names the id 1000 above its own as its user-time window.
    DestroyedWindowFilter filter_{[this](std::uint32_t id, std::uint32_t userTime) {
                                      standIns_ << id;
                                      userTimeStandIns_ << userTime;
                                  },
                                  kUserTimeAtom,
                                  [](std::uint32_t window) { return window + kUserTimeOffset; }};
};

void TestDestroyedWindow::modalFormEndsCancelledAndShowsAnew() {
    Forms f;
    QVERIFY(f.ShowMain());
    standIns_.clear();
    std::uint32_t destroyed = 0;
    bool passedOn = false;
    Watchdog().Expect([&](QWidget* window) {
        QCOMPARE(window, &f.later);
        f.laterEdit->SetText(QStringLiteral("2"));
        destroyed = IdOf(f.later);
        auto event = DestroyNotify(destroyed);
        passedOn = !filter_.nativeEventFilter(kXcb, &event, nullptr);
        // The close follows right after, outside the platform's event handling.
        QCOMPARE(f.later.ModalResult(), int(mrNone));
        QVERIFY(QTest::qWaitFor([&] { return f.later.ModalResult() == int(mrCancel); }));
    });
    QCOMPARE(f.later.ShowModal(), mrCancel);
    QVERIFY(passedOn);
    QCOMPARE(standIns_, QList<std::uint32_t>{destroyed});
    QVERIFY(!f.later.isVisible());
    // The native window is given up once the form is hidden.
    QCOMPARE(f.later.internalWinId(), WId(0));
    QVERIFY(WaitUntilActive(&f.main));
    QCOMPARE(QApplication::focusWidget(), f.mainEdit);

    // Shown again in a new native window, with its text and its focus.
    std::uint32_t renewed = 0;
    Watchdog().Expect([&](QWidget*) {
        renewed = IdOf(f.later);
        QCOMPARE(QApplication::focusWidget(), f.laterEdit);
        f.later.SetModalResult(7);
    });
    QCOMPARE(f.later.ShowModal(), 7);
    QVERIFY(renewed != 0 && renewed != destroyed);
    QCOMPARE(f.laterEdit->Text(), QStringLiteral("2"));
    QCOMPARE(standIns_.size(), 1);
}

void TestDestroyedWindow::boxAnsweredAsByItsCloseBox_data() {
    QTest::addColumn<bool>("messageBox");
    QTest::addColumn<int>("expected");
    QTest::newRow("message box with only OK -> OK") << true << int(QMessageBox::Ok);
    QTest::newRow("message dialog -> mrCancel") << false << int(mrCancel);
}

void TestDestroyedWindow::boxAnsweredAsByItsCloseBox() {
    QFETCH(bool, messageBox);
    QFETCH(int, expected);
    Forms f;
    QVERIFY(f.ShowMain());
    standIns_.clear();
    std::uint32_t destroyed = 0;
    Watchdog().Expect([&](QWidget* box) {
        destroyed = IdOf(*box);
        auto event = DestroyNotify(destroyed);
        QVERIFY(!filter_.nativeEventFilter(kXcb, &event, nullptr));
        QVERIFY(QTest::qWaitFor([&] { return !box->isVisible(); }));
    });
    const int result = ShowModalBox([&](QScreen* screen) -> std::unique_ptr<QDialog> {
        if (!messageBox)
            return std::make_unique<MessageDialog>(screen);
        auto box = std::make_unique<QMessageBox>();
        box->setText(QStringLiteral("Text"));
        box->setStandardButtons(QMessageBox::Ok);
        return box;
    });
    QCOMPARE(result, expected);
    QCOMPARE(standIns_, QList<std::uint32_t>{destroyed});
    QVERIFY(WaitUntilActive(&f.main));
    QCOMPARE(QApplication::focusWidget(), f.mainEdit);
}

void TestDestroyedWindow::hiddenFormGetsANewWindow() {
    Forms f;
    QVERIFY(f.ShowMain());
    // Shown once, so it has a native window while hidden.
    QVERIFY(ClosedOnce(f));
    const std::uint32_t destroyed = IdOf(f.later);
    QVERIFY(destroyed != 0);
    standIns_.clear();

    auto event = DestroyNotify(destroyed);
    QVERIFY(!filter_.nativeEventFilter(kXcb, &event, nullptr));
    // A second report of the same destruction, before anything else happened, makes no second
    // stand-in (the id is taken already).
    QVERIFY(!filter_.nativeEventFilter(kXcb, &event, nullptr));
    QCOMPARE(standIns_, QList<std::uint32_t>{destroyed});
    // Given up right after; the close of a hidden form is no close at all.
    QVERIFY(QTest::qWaitFor([&] { return f.later.internalWinId() == WId(0); }));
    QVERIFY(!f.later.isVisible());
    QVERIFY(f.main.isVisible());
}

void TestDestroyedWindow::otherWindowsAndEventsPassUntouched() {
    Forms f;
    QVERIFY(f.ShowMain());
    standIns_.clear();
    const std::uint32_t mainId = IdOf(f.main);

    // The main window's loss is the lost display's to handle; an id of no window of the program,
    // what another client sent and every other event go on as they came.
    auto ofMain = DestroyNotify(mainId);
    auto unknown = DestroyNotify(mainId + 4711);
    auto otherType = DestroyNotify(mainId);
    otherType.response_type = XCB_UNMAP_NOTIFY;
    auto otherPlatform = DestroyNotify(mainId);
    // A DestroyNotify that a client sent with SendEvent about a form that is still there.
    QVERIFY(ClosedOnce(f));
    auto sent = DestroyNotify(IdOf(f.later));
    sent.response_type |= 0x80;
    const QList<bool> taken = {
        filter_.nativeEventFilter(kXcb, &sent, nullptr),
        filter_.nativeEventFilter(kXcb, &ofMain, nullptr),
        filter_.nativeEventFilter(kXcb, &unknown, nullptr),
        filter_.nativeEventFilter(kXcb, &otherType, nullptr),
        filter_.nativeEventFilter("windows_generic_MSG", &otherPlatform, nullptr),
        filter_.nativeEventFilter(kXcb, nullptr, nullptr),
    };
    QCOMPARE(taken, QList<bool>(6, false));
    QCoreApplication::processEvents();
    QVERIFY(standIns_.isEmpty());
    QVERIFY(f.main.isVisible());
    QCOMPARE(IdOf(f.main), mainId);
    QVERIFY(f.later.internalWinId() != 0);
}

void TestDestroyedWindow::errorsAboutTakenOverIdsAreSwallowed() {
    Forms f;
    QVERIFY(f.ShowMain());
    QVERIFY(ClosedOnce(f));
    const std::uint32_t destroyed = IdOf(f.later);
    const std::uint32_t other = IdOf(f.main);
    auto before = Error(XCB_WINDOW, destroyed);
    QVERIFY(!filter_.nativeEventFilter(kXcb, &before, nullptr));
    auto event = DestroyNotify(destroyed);
    QVERIFY(!filter_.nativeEventFilter(kXcb, &event, nullptr));

    struct Row {
        const char* what;
        xcb_generic_error_t error;
        bool swallowed;
    };
    const Row rows[] = {
        {"BadWindow about the taken-over id", Error(XCB_WINDOW, destroyed), true},
        {"BadDrawable about the taken-over id", Error(XCB_DRAWABLE, destroyed), true},
        {"BadValue whose value is that id", Error(XCB_VALUE, destroyed), false},
        {"BadWindow about another window", Error(XCB_WINDOW, other), false},
    };
    for (const Row& row : rows) {
        xcb_generic_error_t error = row.error;
        QVERIFY2(filter_.nativeEventFilter(kXcb, &error, nullptr) == row.swallowed, row.what);
    }
}

void TestDestroyedWindow::userTimeWindowGetsAStandInToo() {
    Forms f;
    QVERIFY(f.ShowMain());
    QVERIFY(ClosedOnce(f));
    const std::uint32_t named = IdOf(f.later);
    const std::uint32_t userTime = named + kUserTimeOffset;

    // Qt names the user-time window; a property of another name, of a window that is not the
    // program's and a deleted property name none.
    const std::uint32_t stranger = IdOf(f.main) + 4711;
    auto otherAtom = PropertyNotify(named, kUserTimeAtom + 1);
    auto otherWindow = PropertyNotify(stranger, kUserTimeAtom);
    auto deleted = PropertyNotify(IdOf(f.main), kUserTimeAtom, XCB_PROPERTY_DELETE);
    auto mainNamed = PropertyNotify(IdOf(f.main), kUserTimeAtom);
    auto laterNamed = PropertyNotify(named, kUserTimeAtom);
    for (auto* event : {&otherAtom, &otherWindow, &mainNamed, &deleted, &laterNamed})
        QVERIFY(!filter_.nativeEventFilter(kXcb, event, nullptr));
    standIns_.clear();
    userTimeStandIns_.clear();

    auto destroyed = DestroyNotify(named);
    QVERIFY(!filter_.nativeEventFilter(kXcb, &destroyed, nullptr));
    QCOMPARE(standIns_, QList<std::uint32_t>{named});
    QCOMPARE(userTimeStandIns_, QList<std::uint32_t>{userTime});
    auto error = Error(XCB_WINDOW, userTime);
    QVERIFY(filter_.nativeEventFilter(kXcb, &error, nullptr));
    QVERIFY(QTest::qWaitFor([&] { return f.later.internalWinId() == WId(0); }));

    // The main window's user-time window was named, then its name deleted: a later form that
    // names none gets no user-time stand-in.
    QVERIFY(ClosedOnce(f));
    auto renewed = DestroyNotify(IdOf(f.later));
    QVERIFY(!filter_.nativeEventFilter(kXcb, &renewed, nullptr));
    QCOMPARE(userTimeStandIns_, (QList<std::uint32_t>{userTime, 0}));
    auto strangerError = Error(XCB_WINDOW, stranger + kUserTimeOffset);
    QVERIFY(!filter_.nativeEventFilter(kXcb, &strangerError, nullptr));
    QVERIFY(QTest::qWaitFor([&] { return f.later.internalWinId() == WId(0); }));
}

QTEST_MAIN(TestDestroyedWindow)
#include "tst_destroyed_window.moc"
