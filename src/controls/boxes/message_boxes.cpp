#include "controls/boxes/message_boxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

#include "controls/boxes/caption_fit.h"
#include "controls/boxes/main_window.h"
#include "controls/boxes/modal_return.h"

namespace {

QScreen* ScreenOf(const ModalReturn& active) {
    return active.Window() ? active.Window()->screen() : QGuiApplication::primaryScreen();
}

// Called from a box's own showEvent (not a spontaneous one): the box has its size then, and its
// window is not mapped yet, so it opens where it belongs. The whole box, frame included where the
// platform already knows it, goes to the middle of the screen's available area.
void CentreOnScreen(QWidget* box, QScreen* screen) {
    if (!screen)
        return;
    QRect frame = box->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    box->move(frame.topLeft());
}

// QMessageBox sizes itself only when it is shown and then centres on its parent; a parentless box
// is placed after that.
class CentredMessageBox : public QMessageBox {
public:
    explicit CentredMessageBox(QScreen* screen) : screen_(screen) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!event->spontaneous()) {
            CentreOnScreen(this, screen_);
            WidenForCaption(this);
        }
    }

private:
    QPointer<QScreen> screen_;
};

} // namespace

QScreen* BoxScreen() {
    const ModalReturn active;
    return ScreenOf(active);
}

int ShowModalBox(const std::function<std::unique_ptr<QDialog>(QScreen* screen)>& make) {
    ModalReturn active;
    QScreen* screen = ScreenOf(active);
    int result = 0;
    {
        const std::unique_ptr<QDialog> box = make(screen);
        KeepWithMainWindow(box.get());
        box->setWindowModality(Qt::ApplicationModal);
        box->setScreen(screen);
        result = box->exec();
    }
    active.Restore();
    return result;
}

void MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon) {
    ShowModalBox([&](QScreen* screen) {
        auto box = std::make_unique<CentredMessageBox>(screen);
        box->setLayoutDirection(Qt::LeftToRight);
        box->setIcon(icon);
        box->setWindowTitle(caption);
        box->setTextFormat(Qt::PlainText);
        box->setText(text);
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        return box;
    });
}

MessageDialog::MessageDialog(QScreen* screen) : screen_(screen) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QApplication::font("QMessageBoxLabel"));
}

QScreen* MessageDialog::Screen() const {
    return screen_;
}

void MessageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        CentreOnScreen(this, screen_);
        WidenForCaption(this);
    }
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F4 && modifiers == Qt::AltModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageDialog::closeEvent(QCloseEvent* event) {
    done(mrCancel);
    event->accept();
}
