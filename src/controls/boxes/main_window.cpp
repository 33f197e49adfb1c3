#include "controls/boxes/main_window.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

QWidget* g_mainWindow = nullptr;

// Sets the transient parent of a window when it is about to be shown: the Show event comes after
// the native window exists and before the platform maps it.
class MainFormTransience : public QObject {
public:
    explicit MainFormTransience(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kName));
    }

    static constexpr char kName[] = "MainFormTransience";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            QWidget* const main = g_mainWindow;
            QWindow* const handle = window_->windowHandle();
            if (main && main != window_ && main->windowHandle() && handle &&
                handle->transientParent() != main->windowHandle())
                handle->setTransientParent(main->windowHandle());
        }
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

QWidget* MainWindow() {
    return g_mainWindow;
}

void SetMainWindow(QWidget* window) {
    g_mainWindow = window;
}

void KeepWithMainWindow(QWidget* window) {
    if (!window || !window->isWindow() ||
        window->findChild<QObject*>(QLatin1String(MainFormTransience::kName),
                                    Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new MainFormTransience(window));
}
