#pragma once
// The fixture of the box tests: an ordinary window with two line edits and a button, active with
// the focus in the first edit before each test, and a watchdog that answers the boxes. A box
// test calls SetUp() from initTestCase(), BeforeEach() from init() and AfterEach() from cleanup().

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "support/box_recording.h"
#include "support/modal_watchdog.h"

class BoxTestWindow {
public:
    // Attaches the watchdog and shows the window, titled `title`, until it is active.
    void SetUp(const QString& title = QString());
    // Forgets what the watchdog saw, activates the window and puts the focus into edit.
    void BeforeEach();
    // Fails the test on a box it did not expect or an expected one that never came.
    void AfterEach();

    // Input for the window that a modal box must shut off.
    InputToOtherWindow Input() { return InputToOtherWindow(edit, button, &clicks); }

    ModalWatchdog dog;
    QWidget window;
    QLineEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* button = nullptr;
    int clicks = 0; // clicks of button
};
