#include "app/error_box.h"
#include "app/title.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <exception>

#include "calc/faults.h"
#include "controls/dispatch.h"
#include "controls/modal_return.h"

namespace {

// QMessageBox sizes itself only when it is shown and then centres on its parent; a parentless
// box has to be placed after that, but before its window is mapped, to open where it belongs.
class CentredMessageBox : public QMessageBox {
public:
    explicit CentredMessageBox(QScreen* screen) : screen_(screen) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (event->spontaneous() || !screen_)
            return;
        // The whole box, frame included where the platform already knows it, goes to the middle.
        QRect frame = frameGeometry();
        frame.moveCenter(screen_->availableGeometry().center());
        move(frame.topLeft());
    }

private:
    QPointer<QScreen> screen_;
};

} // namespace

void MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon) {
    ModalReturn active;
    QScreen* screen = active.Window() ? active.Window()->screen() : QGuiApplication::primaryScreen();

    CentredMessageBox box(screen);
    box.setLayoutDirection(Qt::LeftToRight);
    box.setWindowModality(Qt::ApplicationModal);
    box.setScreen(screen);
    box.setIcon(icon);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();

    active.Restore();
}

void ShowFailure(const std::string& message) {
    MessageBox(QString::fromStdString(FehlerboxText(message)),
               Anwendungstitel(), QMessageBox::Critical);
}

void ReportFailure(QObject* /*sender*/) {
    CancelMode();
    const std::exception_ptr failure = std::current_exception();
    if (!failure) {
        ShowFailure(kUnbekannterFehler);
        return;
    }
    // The message is taken out first so that the box is shown outside the inner catch blocks.
    std::string message;
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = kUnbekannterFehler;
    }
    ShowFailure(message);
}
