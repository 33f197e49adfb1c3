#include "controls/modal_return.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

namespace {
QPointer<QWidget> g_givenBack;
} // namespace

ModalReturn::ModalReturn() : window_(QApplication::activeWindow()) {
    if (!window_ && g_givenBack && g_givenBack->isVisible())
        window_ = g_givenBack.data();
    if (window_)
        focus_ = window_->focusWidget();
}

void ModalReturn::Restore() {
    g_givenBack = window_;
    if (!window_ || !window_->isVisible())
        return;
    // QWidget::activateWindow() does nothing for a window that Qt counts as active already (one
    // that a transient window of it had), so the request goes to the window itself.
    if (QWindow* handle = window_->windowHandle())
        handle->requestActivate();
    if (focus_ && focus_->window() == window_ && window_->focusWidget() != focus_)
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

namespace {
// Whether `window` is the modal window or stands on it (a transient of it, such as a box it
// opened), so that Qt's modality lets it take input.
bool OnModal(const QWindow* window, const QWindow* modal) {
    for (const QWindow* step = window; step; step = step->transientParent()) {
        if (step == modal)
            return true;
    }
    return false;
}
} // namespace

void KeepActivationWithModal() {
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* focused) {
        QWindow* modal = QGuiApplication::modalWindow();
        if (focused && modal && modal->isVisible() && !OnModal(focused, modal))
            modal->requestActivate();
    });
}
