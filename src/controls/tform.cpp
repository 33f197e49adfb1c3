#include "controls/tform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

#include "controls/boxes/caption_fit.h"
#include "controls/boxes/destroyed_window.h"
#include "controls/boxes/main_window.h"
#include "controls/boxes/modal_return.h"
#include "controls/input/navigation.h"
#include "controls/input/wm_delete_filter.h"
#include "controls/tradiogroup.h"
#include "texts/user_texts.h"

namespace {

TForm* g_mainForm = nullptr;

// The canvas of a form's controls. It never gets smaller than the area its controls cover, so
// the scroll area shows scroll bars rather than squeezing it.
class ClientCanvas : public QWidget {
public:
    ClientCanvas() { setAutoFillBackground(true); }

    QSize sizeHint() const override { return minimumSizeHint(); }

    QSize minimumSizeHint() const override {
        const QRect covered = childrenRect();
        return covered.isEmpty() ? QSize(0, 0) : QSize(covered.right() + 1, covered.bottom() + 1);
    }
};

// A form scrolls with its scroll bars only: arrow and page keys that no control used are not
// meant to move the canvas.
class FormScrollArea : public QScrollArea {
public:
    explicit FormScrollArea(QWidget* parent) : QScrollArea(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

// The window of a form after the main form: what a normal window has in its title bar, as a dialog,
// the one window type that Qt's X11 platform makes transient for its transient parent.
constexpr Qt::WindowFlags kLaterFormFlags = Qt::Dialog | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                            Qt::WindowCloseButtonHint;

} // namespace

TForm::TForm(QWidget* owner) : QWidget(owner, g_mainForm ? kLaterFormFlags : Qt::Window) {
    if (!g_mainForm) {
        g_mainForm = this;
        SetMainWindow(this);
        WmDeleteFilter::Install([] { return static_cast<QWidget*>(g_mainForm); },
                                [] {
                                    if (g_mainForm)
                                        g_mainForm->Close();
                                });
    } else {
        KeepWithMainForm(this);
    }
    setFont(FormFont());
    QPalette palette = this->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Window, palette.color(group, QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    // The scroll area follows the window in resizeEvent; a layout would also impose a minimum
    // size on the window, and a form may be made smaller than its controls.
    scroll_ = new FormScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    client_ = new ClientCanvas;
    client_->setObjectName(QStringLiteral("Client"));
    scroll_->setWidget(client_);
    scroll_->setGeometry(rect());
}

TForm::~TForm() {
    if (modalLoop_)
        modalLoop_->exit(0);
    if (g_mainForm == this) {
        g_mainForm = nullptr;
        SetMainWindow(nullptr);
    }
}

QWidget* TForm::Client() const {
    return client_;
}

void TForm::SetDesignedGeometry(const QPoint& outerTopLeft, const QSize& outerSize,
                                const QSize& clientSize) {
    designedOuterSize_ = outerSize;
    move(outerTopLeft);
    resize(clientSize);
}

void TForm::SetTabOrder(const QList<QWidget*>& order) {
    tabOrder_.clear();
    for (QWidget* control : order)
        tabOrder_.append(control);
    // Qt's own focus chain follows, for whatever still consults it (accessibility, the fallback
    // focus of an activated window).
    const QList<QWidget*> cycle = TabCycle();
    for (qsizetype i = 1; i < cycle.size(); ++i)
        QWidget::setTabOrder(cycle.at(i - 1), cycle.at(i));
    // The arrow keys of check boxes and buttons and the first focus take the cycle from
    // navigation.
    SetTabCycle(this, cycle);
}

QList<QWidget*> TForm::TabCycle() const {
    QList<QWidget*> cycle;
    for (const QPointer<QWidget>& control : tabOrder_) {
        if (!control)
            continue;
        if (auto* group = qobject_cast<TRadioGroup*>(control.data())) {
            for (int i = 0; i < group->Count(); ++i)
                cycle.append(group->Item(i));
        } else {
            cycle.append(control);
        }
    }
    return cycle;
}

void TForm::Close() {
    if (modalLoop_) {
        SetModalResult(mrCancel);
        return;
    }
    if (this == g_mainForm) {
        RequestEnd();
        return;
    }
    hide();
}

int TForm::ShowModal() {
    if (isVisible() || modalLoop_)
        throw std::logic_error(kVisibleFormNotModal);
    ModalReturn previous;

    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    // A native window that another client destroyed is replaced by a new one.
    RenewDestroyedWindow(this);
    show();
    // QWidget::activateWindow() would do nothing: Qt counts a window transient for the active
    // one as active already.
    if (QWindow* window = windowHandle())
        window->requestActivate();

    QEventLoop loop;
    modalLoop_ = &loop;
    const QPointer<TForm> alive(this);
    if (modalResult_ == mrNone)
        loop.exec();
    if (!alive) // destroyed by a handler inside its own modal loop
        return mrCancel;
    modalLoop_ = nullptr;
    // The loop also ends when the application is told to end; that counts as cancelled.
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel;

    hide();
    setWindowModality(Qt::NonModal);
    RenewDestroyedWindow(this);
    previous.Restore();
    return modalResult_;
}

bool TForm::IsShownModal() const {
    return modalLoop_ != nullptr;
}

int TForm::ModalResult() const {
    return modalResult_;
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (result != mrNone && modalLoop_)
        modalLoop_->exit(0);
}

TForm* TForm::MainForm() {
    return g_mainForm;
}

void TForm::KeepWithMainForm(QWidget* window) {
    KeepWithMainWindow(window);
}

void TForm::RequestEnd() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

QFont TForm::FormFont() {
    // The designed face where it is installed; otherwise Liberation Sans, whose widths come
    // closest to it among the free faces, so captions fit the designed control sizes; otherwise
    // any sans-serif face.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* face : {"MS Sans Serif", "Liberation Sans"})
            if (installed.contains(QLatin1String(face)))
                return QString::fromLatin1(face);
        return QStringLiteral("Sans Serif");
    }();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        KeepOnScreen();
        WidenForCaption(this);
    }
    if (firstFocusDone_)
        return;
    firstFocusDone_ = true;
    QWidget* target = focusWidget();
    if (!target || !target->isVisible() || !target->isEnabled())
        target = FirstTabStop();
    if (!target)
        return;
    // The window is not active yet: this only names the control that Qt gives the focus to
    // when the activation arrives (as a return, which leaves the selection alone). Entering it
    // selects the text, so that is done here already. Setting the focus on the activation
    // itself would take it from the previous window's control with a reason that clears its
    // selection.
    target->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scroll_->setGeometry(rect());
}

void TForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    Close();
}

bool TForm::focusNextPrevChild(bool next) {
    const QList<QWidget*> cycle = TabCycle();
    if (cycle.isEmpty())
        return QWidget::focusNextPrevChild(next);
    return MoveFocusInCycle(cycle, next);
}

void TForm::KeepOnScreen() {
    // The frame is the window manager's and may not be known before the window is mapped: the
    // designed outer size stands for it then.
    const QRect frame = frameGeometry();
    const QRect outer(frame.topLeft(), designedOuterSize_.expandedTo(frame.size()));
    QScreen* target = QGuiApplication::screenAt(outer.center());
    if (!target)
        target = screen();
    if (!target)
        return;
    const QRect area = target->availableGeometry();
    // Right and bottom edges first, then left and top: a window larger than the area keeps its
    // top-left corner, and so its caption, inside.
    QPoint corner = outer.topLeft();
    corner.setX(std::max(std::min(corner.x(), area.right() + 1 - outer.width()), area.left()));
    corner.setY(std::max(std::min(corner.y(), area.bottom() + 1 - outer.height()), area.top()));
    if (corner != outer.topLeft())
        move(corner);
}

QWidget* TForm::FirstTabStop() const {
    const QList<QWidget*> cycle = TabCycleOf(const_cast<TForm*>(this));
    for (QWidget* candidate : cycle)
        if (IsTabStop(candidate))
            return candidate;
    return nullptr;
}
