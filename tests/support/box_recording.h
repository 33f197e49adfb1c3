#pragma once
// Answers for ModalWatchdog that note what a test needs to know about a box while it is open:
// what a message box shows, and whether input to another window gets through.

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <functional>

#include "support/modal_watchdog.h"

// What a test learns about a message box before it answers it.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::TextFormat format = Qt::AutoText;
    Qt::LayoutDirection direction = Qt::RightToLeft;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
    QRect geometry;
    bool active = false;
};

// Clicks the OK button of a message box with the mouse, through the window system.
void ClickOk(QWidget* window);

// An answer that notes in `seen` what the message box shows and then clicks its OK button.
ModalWatchdog::Answer Record(BoxSeen* seen);

// Input for a window that a modal box shuts off: the key X for a line edit and a left click on a
// button of that window, sent through the window system as a user's would be. A test sends it with
// no box open first and checks that it arrives, so that its check while a box is open can fail.
class InputToOtherWindow {
public:
    // `clicks` counts the clicks of `button`.
    InputToOtherWindow(QLineEdit* edit, QPushButton* button, int* clicks)
        : edit_(edit), button_(button), clicks_(clicks) {}

    // Empties the line edit and sends the input, with no box open.
    void SendNow();

    // Makes the window ready for the input once more (the line edit with the focus, which the click
    // took, and empty, the clicks at 0) and gives an answer that sends the input while the box is
    // open, notes what arrived in textWhileOpen and clicksWhileOpen, and closes the box with
    // `close`.
    ModalWatchdog::Answer SendWhileOpen(std::function<void(QWidget*)> close);

    QString textWhileOpen;
    int clicksWhileOpen = -1;

private:
    void Send();

    QLineEdit* edit_;
    QPushButton* button_;
    int* clicks_;
};
