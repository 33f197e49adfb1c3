#include "controls/boxes/caption_fit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {

// Qt 6.4's decoration: the space left of the caption (margin, icon, spacing) and right of it
// (the three buttons with their spacing and margin, and the spacing before them).
constexpr int kCaptionLeft = 3 + 5 + 22 + 5;
constexpr int kCaptionRight = 8 + 3 * 18 + 2 * 5 + 5;
constexpr int kCaptionPixelSize = 14;
constexpr int kCaptionSlack = 4;

// The width at which a caption centred across the whole window clears both sides. The decoration
// centres by the width of the text in the application font and draws it at 14 pixels; both are
// allowed for.
int WidthForCaption(const QString& caption) {
    QFont drawn = QGuiApplication::font();
    drawn.setPixelSize(kCaptionPixelSize);
    const int centredWidth = QFontMetrics(QGuiApplication::font()).horizontalAdvance(caption);
    const int drawnWidth = QFontMetrics(drawn).horizontalAdvance(caption);
    const int side = std::max(kCaptionLeft, kCaptionRight);
    return std::max(centredWidth, drawnWidth) + 2 * side + kCaptionSlack;
}

void Widen(QWidget* window) {
    QWindow* handle = window->windowHandle();
    // No frame drawn by Qt: X11's window manager or the compositor draws the title bar.
    if (!handle || handle->frameMargins().top() <= 0)
        return;
    const int width = WidthForCaption(window->windowTitle());
    if (window->width() >= width)
        return;
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(width);
    else
        window->resize(width, window->height());
}

} // namespace

void WidenForCaption(QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    // The decoration exists once the platform window is shown, after the show event.
    const QPointer<QWidget> shown(window);
    QTimer::singleShot(0, window, [shown] {
        if (shown && shown->isVisible())
            Widen(shown);
    });
}
