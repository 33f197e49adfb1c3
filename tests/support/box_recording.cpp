/*
 * Builds the answers that ModalWatchdog calls while a box is open. Record() copies the state of a
 * message box and then closes it through ClickOk(), while InputToOtherWindow sends a key and a
 * click to the window behind and notes what arrived. Both hold pointers, so the targets have to
 * outlive the answer.
 */
#include "support/box_recording.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest>

void ClickOk(QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    QVERIFY(box);
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    QVERIFY(ok);
    // The click goes to the native window, so the centre of the button is converted to the
    // coordinates of the box.
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
}

ModalWatchdog::Answer Record(BoxSeen* seen) {
    return [seen](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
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

void InputToOtherWindow::SendNow() {
    edit_->clear();
    Send();
}

ModalWatchdog::Answer InputToOtherWindow::SendWhileOpen(std::function<void(QWidget*)> close) {
    edit_->setFocus();
    edit_->clear();
    *clicks_ = 0;
    return [this, close = std::move(close)](QWidget* box) {
        // The effect is read before the box closes, so input that arrives afterwards is not
        // counted.
        Send();
        textWhileOpen = edit_->text();
        clicksWhileOpen = *clicks_;
        close(box);
    };
}

void InputToOtherWindow::Send() {
    QWidget* window = button_->window();
    QTest::keyClick(window->windowHandle(), Qt::Key_X);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      button_->mapTo(window, button_->rect().center()));
}
