#include "forms/message_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

#include "controls/modal_return.h"

namespace {

constexpr int kIconSize = 32;

// The screen the program is working on: that of its active window, else the primary one.
QScreen* ArbeitsBildschirm() {
    if (QWidget* active = QApplication::activeWindow())
        return active->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

TMessageForm::TMessageForm(const QString& text)
    : Image(new QLabel(this)), Message(new QLabel(this)), Retry(new QPushButton(this)) {
    setWindowTitle(QStringLiteral("Fehler"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    // The message font of the desktop where the platform names one, else the application font.
    setFont(QApplication::font("QMessageBoxLabel"));

    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(style()
                         ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                         .pixmap(QSize(kIconSize, kIconSize)));
    Image->setAlignment(Qt::AlignCenter);

    Message->setObjectName(QStringLiteral("Message"));
    Message->setTextFormat(Qt::PlainText);
    Message->setWordWrap(true);
    Message->setText(text);

    Retry->setObjectName(QStringLiteral("Retry"));
    Retry->setText(QStringLiteral("&Wiederholen"));
    Retry->setDefault(true);
    Retry->installEventFilter(this);
    connect(Retry, &QPushButton::clicked, this, [this] { done(mrRetry); });

    Anordnen();
    Retry->setFocus();
}

void TMessageForm::Anordnen() {
    // Dialog units of the message font: a quarter of the average character width across, an
    // eighth of the line height down.
    const QFontMetrics metrics(font());
    const auto dx = [&](int n) { return (n * metrics.averageCharWidth() + 2) / 4; };
    const auto dy = [&](int n) { return (n * metrics.height() + 4) / 8; };

    QScreen* screen = ArbeitsBildschirm();
    const int maxTextWidth = screen ? screen->geometry().width() / 2 : 400;
    const QRect textRect = metrics.boundingRect(
        QRect(0, 0, maxTextWidth, 0), Qt::AlignLeft | Qt::TextWordWrap | Qt::TextExpandTabs,
        Message->text());

    const int left = dx(8), top = dy(8), gap = dx(8);
    const int contentHeight = std::max(kIconSize, textRect.height());
    const QRect icon(left, top, kIconSize, kIconSize);
    // A text lower than the icon stands at the icon's middle.
    const QRect message(icon.right() + 1 + gap, top + (contentHeight - textRect.height()) / 2,
                        textRect.width(), textRect.height());

    const QSize hint = Retry->sizeHint();
    const int buttonWidth = std::max(dx(50), hint.width());
    const int buttonHeight = std::max(dy(14), hint.height());
    const int width = std::max(message.right() + 1 + left, buttonWidth + 2 * left);
    const int buttonTop = top + contentHeight + dy(8);
    const int height = buttonTop + buttonHeight + top;

    const QRect area(0, 0, width, height);
    Image->setGeometry(QStyle::visualRect(layoutDirection(), area, icon));
    Message->setGeometry(QStyle::visualRect(layoutDirection(), area, message));
    Retry->setGeometry((width - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
    setFixedSize(width, height);
}

void TMessageForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Placed here, before the window is mapped, where the frame is known if the platform knows
    // it at all: the whole dialog goes to the middle of the screen.
    if (QScreen* screen = ArbeitsBildschirm()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

bool TMessageForm::eventFilter(QObject* watched, QEvent* event) {
    // Alt+W clicks at once, as a dialog's accelerator does, instead of the button's delayed,
    // animated click.
    if (watched == Retry && event->type() == QEvent::Shortcut) {
        Retry->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TMessageForm::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        // No cancel button: Esc is taken and does nothing.
        event->accept();
        return;
    case Qt::Key_W:
        // The accelerator letter alone works too, as the focus is on a button, not on a text.
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            Retry->click();
            return;
        }
        break;
    case Qt::Key_F4:
        // Alt+F4 closes like the close box, also where no window manager translates it.
        if (modifiers == Qt::AltModifier) {
            close();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void TMessageForm::closeEvent(QCloseEvent* event) {
    done(mrCancel);
    event->accept();
}

int ZeigeUngueltigerWert() {
    ModalReturn active;

    int result;
    {
        TMessageForm form(QStringLiteral("Ungültiger Wert!"));
        result = form.exec();
    }

    active.Restore();
    // The loop ended by the application's end request leaves the result 0: that counts as
    // cancelled.
    return result == TMessageForm::mrRetry ? TMessageForm::mrRetry : TMessageForm::mrCancel;
}
