#pragma once
// Answers for ModalWatchdog that note what a test needs to know about a box while it is open:
// what a message box shows, and whether input to another window gets through.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "modal_watchdog.h"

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
inline void ClickOk(QDialog* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QVERIFY(box);
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    QVERIFY(ok);
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
}

// An answer that notes in `seen` what the message box shows and then clicks its OK button.
inline ModalWatchdog::Answer Record(BoxSeen* seen) {
    return [seen](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = static_cast<int>(box->buttons().size());
        seen->format = box->textFormat();
        seen->direction = box->layoutDirection();
        seen->modality = box->windowModality();
        seen->parent = box->parentWidget();
        seen->geometry = box->frameGeometry();
        seen->active = QApplication::activeWindow() == box;
        ClickOk(box);
    };
}

// Input for a window that a modal box shuts off: the key X for a line edit and a left click on a
// button of that window, sent through the window system as a user's would be. A test sends it with
// no box open first and checks that it arrives, so that its check while a box is open can fail.
class InputToOtherWindow {
public:
    // `clicks` counts the clicks of `button`.
    InputToOtherWindow(QLineEdit* edit, QPushButton* button, int* clicks)
        : edit_(edit), button_(button), clicks_(clicks) {}

    // Empties the line edit and sends the input, with no box open.
    void SendNow() {
        edit_->clear();
        Send();
    }

    // Makes the window ready for the input once more (the line edit with the focus, which the click
    // took, and empty, the clicks at 0) and gives an answer that sends the input while the box is
    // open, notes what arrived in textWhileOpen and clicksWhileOpen, and closes the box with
    // `close`.
    ModalWatchdog::Answer SendWhileOpen(std::function<void(QDialog*)> close) {
        edit_->setFocus();
        edit_->clear();
        *clicks_ = 0;
        return [this, close = std::move(close)](QDialog* box) {
            Send();
            textWhileOpen = edit_->text();
            clicksWhileOpen = *clicks_;
            close(box);
        };
    }

    QString textWhileOpen;
    int clicksWhileOpen = -1;

private:
    void Send() {
        QWidget* window = button_->window();
        QTest::keyClick(window->windowHandle(), Qt::Key_X);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          button_->mapTo(window, button_->rect().center()));
    }

    QLineEdit* edit_;
    QPushButton* button_;
    int* clicks_;
};
