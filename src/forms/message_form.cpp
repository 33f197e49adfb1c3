/*
 * Builds the invalid-value dialog in two stages: the constructor fills the icon, text and button,
 * then LayOut measures them and fixes every position and the dialog's size. LayOut has to come
 * after the filling, because it reads the text back from Message and the size hint from Retry.
 * ShowInvalidValue passes ShowModalBox a function that makes the dialog for a given screen, and
 * narrows the modal result to two values.
 */
#include "forms/message_form.h"

#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <memory>

#include "controls/tbutton.h"
#include "texts/user_texts.h"

namespace {

constexpr int kIconSize = 32;

} // namespace

TMessageForm::TMessageForm(const QString& text, QScreen* screen)
    : MessageDialog(screen), Image(new QLabel(this)), Message(new QLabel(this)),
      Retry(new TButton(this, QStringLiteral("Retry"), QRect(), QString::fromUtf8(kRetryButton))) {
    setWindowTitle(QString::fromUtf8(kInvalidValueCaption));

    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(style()
                         ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                         .pixmap(QSize(kIconSize, kIconSize)));
    Image->setAlignment(Qt::AlignCenter);

    Message->setObjectName(QStringLiteral("Message"));
    Message->setTextFormat(Qt::PlainText);
    Message->setWordWrap(true);
    Message->setText(text);

    Retry->setDefault(true);
    // Closes the dialog with the one result that ShowInvalidValue passes on as mrRetry.
    Retry->OnClick = [this](QObject*) { done(mrRetry); };

    LayOut();
    Retry->setFocus();
}

void TMessageForm::LayOut() {
    // Dialog units of the message font: a quarter of the average character width across, an
    // eighth of the line height down.
    const QFontMetrics metrics(font());
    // Adding half the divisor rounds to the nearest pixel: at an average width of 6, dx(8) is (48
    // + 2) / 4 = 12.
    const auto dx = [&](int n) { return (n * metrics.averageCharWidth() + 2) / 4; };
    const auto dy = [&](int n) { return (n * metrics.height() + 4) / 8; };

    QScreen* screen = Screen();
    // Without a screen the text wraps at 400 pixels.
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
    // The wider of the text row and the button row decides, each with a margin on both sides.
    const int width = std::max(message.right() + 1 + left, buttonWidth + 2 * left);
    const int buttonTop = top + contentHeight + dy(8);
    const int height = buttonTop + buttonHeight + top;

    const QRect area(0, 0, width, height);
    // Icon and text swap sides in a right-to-left layout; the centred button needs no mirroring.
    Image->setGeometry(QStyle::visualRect(layoutDirection(), area, icon));
    Message->setGeometry(QStyle::visualRect(layoutDirection(), area, message));
    Retry->setGeometry((width - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
    setFixedSize(width, height);
}

int ShowInvalidValue() {
    const int result = ShowModalBox([](QScreen* screen) {
        return std::make_unique<TMessageForm>(QString::fromUtf8(kInvalidValue), screen);
    });
    // The loop ended by the application's end request leaves the result 0: that counts as
    // cancelled.
    return result == mrRetry ? mrRetry : mrCancel;
}
