#include "controls/tspinedit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <cstdint>

#include "controls/boxes/beep.h"
#include "controls/input/editing_keys.h"
#include "controls/input/mouse_capture.h"
#include "texts/user_texts.h"

namespace {

constexpr int ButtonWidth = 15;
constexpr int FirstRepeatDelay = 400;
constexpr int RepeatInterval = 100;

// Value plus delta in wrapping 32-bit arithmetic. Only equal limits, which switch clamping off,
// let a step run past the int range, and that must not be undefined behaviour.
int WrappingAdd(int value, int delta) {
    // Unsigned addition wraps modulo 2^32: 2147483647 plus 1 comes back as -2147483648.
    return static_cast<int>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(delta));
}

// Makes every change of the field's value raise a QAccessibleValueChangeEvent (besides the text
// events of the line edit), once per change of the value, so that a screen reader hears the new
// value whether or not it has looked at the field before.
void AnnounceValueChanges(TSpinEdit* edit) {
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, announced = edit->Value()](const QString&) mutable {
                         const int value = edit->Value();
                         if (value == announced)
                             return;
                         announced = value;
                         QAccessibleValueChangeEvent event(edit, value);
                         QAccessible::updateAccessibility(&event);
                     });
}

// The spin edit takes no typed text and no editing command; Return and Enter are refused too.
bool IsRefusedKey(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return true;
    if (IsEditingCommand(event) || IsUndoOrRedo(event))
        return true;
    const QString text = event->text();
    const bool command =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return !command && !text.isEmpty() && text.at(0).unicode() >= 32;
}

// Modifiers are not tested for the four caret keys, so Shift+Left still reaches the edit and
// extends the selection.
bool IsNavigationKey(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll);
    }
}

} // namespace

// One arrow button of a TSpinEdit. It takes no focus; its press, repetition and release follow
// the rules in tspinedit.h rather than QAbstractButton's auto-repeat (which steps on the press).
class SpinButton : public QAbstractButton {
public:
    SpinButton(TSpinEdit* owner, bool up) : QAbstractButton(owner), owner_(owner), up_(up) {
        setObjectName(up ? QStringLiteral("UpButton") : QStringLiteral("DownButton"));
        // A screen reader can name and press the arrows, which have no caption of their own.
        setAccessibleName(QString::fromUtf8(up ? kSpinUpName : kSpinDownName));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

    ~SpinButton() override { EndMouseCapture(this); }

    // The owner's clock is being replaced: a held button lets go of the old one.
    void StopRepeating() {
        // The other button uses the same clock, so a button that is not held leaves it alone.
        // held_ stays set: a release over the button still makes its step.
        if (held_)
            owner_->Clock()->Stop();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        QStyleOption arrow = option;
        // The insets of 3 pixels leave the arrow 9 of the button's 15 pixels in width.
        arrow.rect = rect().adjusted(3, 1, -3, -1);
        if (isDown())
            arrow.rect.translate(1, 1);
        style()->drawPrimitive(up_ ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &arrow, &painter, this);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        event->accept();
        // The focus first: leaving another field may run a handler, which must find this button
        // not yet pressed.
        owner_->EnterFromButton();
        NoteMouseCapture(this);
        held_ = true;
        setDown(true);
        // The press makes no step of its own. A short click steps on the release; a longer hold
        // steps from Repeat(), which starts the clock anew for each later tick.
        owner_->Clock()->Start(FirstRepeatDelay, [this] { Repeat(); });
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!held_) {
            event->ignore();
            return;
        }
        // While the button is held, isDown() means that the pointer is over it. Repeat() relies on
        // this to skip steps while the pointer is outside.
        const bool over = rect().contains(event->position().toPoint());
        if (over != isDown())
            setDown(over);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !held_) {
            event->ignore();
            return;
        }
        event->accept();
        EndMouseCapture(this);
        // The hold is cleared before the step runs, because the step can reach a change handler
        // with a message loop of its own, and a tick arriving there must find held_ false.
        held_ = false;
        owner_->Clock()->Stop();
        setDown(false);
        if (rect().contains(event->position().toPoint()))
            Dispatch([this](QObject*) { Step(); }, owner_);
    }

private:
    void Step() {
        if (up_)
            owner_->StepUp();
        else
            owner_->StepDown();
    }

    // Clock callback. It starts the clock again even when the pointer is outside and no step was
    // made; otherwise moving back over the button could not resume the steps.
    void Repeat() {
        if (!held_)
            return;
        // The guard is a local that turns null when the button is destroyed, so it can be tested
        // after the step without touching a member of a dead object.
        const QPointer<SpinButton> alive(this);
        if (isDown()) {
            Dispatch(
                [this](QObject*) {
                    // The repetition is ended before the exception travels on to Dispatch, so no
                    // further tick can step while the failure is being dealt with.
                    try {
                        Step();
                    } catch (...) {
                        owner_->Clock()->Stop();
                        held_ = false;
                        throw;
                    }
                },
                owner_);
        }
        // The step may have failed and cancelled the capture, or the field may have gone away
        // inside a message loop of its handler.
        if (alive && held_)
            owner_->Clock()->Start(RepeatInterval, [this] { Repeat(); });
    }

    // Also the parent widget, which deletes this button. By then the TSpinEdit part of the owner
    // is already destroyed, so the destructor must not use it.
    TSpinEdit* owner_;
    bool up_;
    // True from the left press to the release, also while the pointer is off the button.
    bool held_ = false;
};

TSpinEdit::TSpinEdit(QWidget* parent, const QString& name, const QRect& geometry, int value,
                     int minValue, int maxValue, int increment)
    : TEdit(parent, name, geometry, QString()), minValue_(minValue), maxValue_(maxValue),
      increment_(increment), up_(new SpinButton(this, true)), down_(new SpinButton(this, false)),
      clock_(&timerClock_) {
    // The initial text is set before any handler can be attached, so this write fires nothing.
    SetText(QString::number(Clamped(value)));
    // The buttons are children lying on top of the edit; without the margin, text and caret would
    // run underneath them.
    setTextMargins(0, 0, ButtonWidth, 0);
    // A drop would change the text without passing any of the key handlers.
    setAcceptDrops(false);
    setDragEnabled(false);
    AnnounceValueChanges(this);
}

// The buttons outlive this body, since the QWidget base deletes them, but the clock member does
// not. The clock is therefore stopped here, while it can still be reached.
TSpinEdit::~TSpinEdit() {
    up_->StopRepeating();
    down_->StopRepeating();
}

// "  +12" gives 12. An empty text, "1.5" and "12 " give minValue_, and so does 2147483648, which
// passes the digit check but overflows in toInt.
int TSpinEdit::Value() const {
    const QString text = Text();
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    const QStringView number = QStringView(text).mid(i);
    // This check is stricter than toInt, which ignores blanks at the end as well.
    bool digitsOnly = !number.isEmpty();
    for (qsizetype k = 0; k < number.size() && digitsOnly; ++k) {
        const QChar c = number.at(k);
        // A sign counts only as the first character. A lone "-" gets through the loop, but toInt
        // then fails on it.
        const bool sign = k == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'));
        digitsOnly = sign || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    }
    bool ok = false;
    const int value = digitsOnly ? number.toInt(&ok, 10) : 0;
    return ok ? value : minValue_;
}

int TSpinEdit::MinValue() const {
    return minValue_;
}

int TSpinEdit::MaxValue() const {
    return maxValue_;
}

int TSpinEdit::Increment() const {
    return increment_;
}

// With limits 1 and 50, 80 becomes 50 and 0 becomes 1; with limits 0 and 0, 80 stays 80.
int TSpinEdit::Clamped(int value) const {
    if (minValue_ == maxValue_)
        return value;
    if (value < minValue_)
        return minValue_;
    if (value > maxValue_)
        return maxValue_;
    return value;
}

// The step starts from whatever Value() makes of the text: with limits 1 and 50 and increment 1,
// the text "abc" counts as 1 and becomes "2".
void TSpinEdit::StepUp() {
    SetText(QString::number(Clamped(WrappingAdd(Value(), increment_))));
}

// A text beyond the limits is pulled in by the same clamp: with limits 1 and 50, "80" steps to 79
// and is written as "50".
void TSpinEdit::StepDown() {
    SetText(QString::number(Clamped(WrappingAdd(Value(), -increment_))));
}

void TSpinEdit::SetValue(int value) {
    SetText(QString::number(Clamped(value)));
}

QAbstractButton* TSpinEdit::UpButton() const {
    return up_;
}

QAbstractButton* TSpinEdit::DownButton() const {
    return down_;
}

void TSpinEdit::SetRepeatClock(RepeatClock* clock) {
    // StopRepeating() reaches the clock through Clock(), so it must run while clock_ still points
    // to the old one.
    up_->StopRepeating();
    down_->StopRepeating();
    clock_ = clock ? clock : &timerClock_;
}

RepeatClock* TSpinEdit::Clock() const {
    return clock_;
}

QMenu* TSpinEdit::CreateEditMenu() {
    // Built like QLineEdit's own menu (its texts, so its translations) with only the two entries
    // that change nothing.
    const bool showKeys =
        !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus();
    // QMenu shows what follows a tab in its shortcut column. This is display text only and binds
    // no key to the action.
    const auto label = [showKeys](const QString& text, QKeySequence::StandardKey key) {
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        return showKeys && !keys.isEmpty() ? text + QLatin1Char('\t') + keys : text;
    };
    auto* menu = new QMenu(this);
    QAction* copyAction = menu->addAction(label(QLineEdit::tr("&Copy"), QKeySequence::Copy));
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    // Copying is offered only in normal echo mode, so masked text cannot be taken out through the
    // menu.
    copyAction->setEnabled(hasSelectedText() && echoMode() == QLineEdit::Normal);
    connect(copyAction, &QAction::triggered, this, &QLineEdit::copy);
    menu->addSeparator();
    QAction* selectAllAction =
        menu->addAction(label(QLineEdit::tr("Select All"), QKeySequence::SelectAll));
    selectAllAction->setObjectName(QStringLiteral("select-all"));
    selectAllAction->setEnabled(!Text().isEmpty() && selectedText() != Text());
    connect(selectAllAction, &QAction::triggered, this, &QLineEdit::selectAll);
    return menu;
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (event->key() == Qt::Key_Up)
            StepUp();
        else
            StepDown();
        // The base class sees the key only after the step has been written.
        TEdit::keyPressEvent(event);
        return;
    }
    if (IsRefusedKey(event)) {
        // Accepting the event keeps it from the parent widget, where Enter could press a dialog's
        // default button.
        event->accept();
        Beep();
        return;
    }
    if (IsNavigationKey(event)) {
        TEdit::keyPressEvent(event);
        return;
    }
    // Anything else is no business of the field (QLineEdit would still edit on some of them).
    event->ignore();
}

// The base class is not called, so neither composed nor committed text gets in. Only a commit
// beeps; a composition in progress stays silent.
void TSpinEdit::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
    if (!event->commitString().isEmpty())
        Beep();
}

void TSpinEdit::mousePressEvent(QMouseEvent* event) {
    // This press landed on the text area, so the caret goes where the user clicked and the whole
    // text is not selected.
    mouseFocusPending_ = false;
    TEdit::mousePressEvent(event);
}

// QLineEdit pastes the selection on the release of the middle button, so the paste is stopped here
// and not in mousePressEvent.
void TSpinEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the X11 selection.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        event->accept();
        Beep();
        return;
    }
    TEdit::mouseReleaseEvent(event);
}

void TSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateEditMenu();
    // popup() returns at once, while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Qt moves the focus before it delivers the press. If the press then reaches the text,
// mousePressEvent clears the flag; if it reaches an arrow, EnterFromButton finds it still set.
void TSpinEdit::focusInEvent(QFocusEvent* event) {
    TEdit::focusInEvent(event);
    mouseFocusPending_ = event->reason() == Qt::MouseFocusReason;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    mouseFocusPending_ = false;
    TEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return; // the window lost the activation or a menu opened: the field was not left
    // For a text that is no integer Value() returns minValue_, which the clamp leaves as it is, so
    // nothing is written over that text.
    const int value = Value();
    if (Clamped(value) != value)
        SetText(QString::number(Clamped(value)));
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
    TEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int x = width() - frame - ButtonWidth;
    // The lower button takes the odd pixel: a height of 23 with a frame of 2 leaves 19, split into
    // 9 and 10.
    const int height = this->height() - 2 * frame;
    up_->setGeometry(x, frame, ButtonWidth, height / 2);
    down_->setGeometry(x, frame + height / 2, ButtonWidth, height - height / 2);
}

// The field may have received the focus from this very press, in which case the text is selected
// here. If it had the focus before, the selection stays as it was.
void TSpinEdit::EnterFromButton() {
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    else if (mouseFocusPending_)
        selectAll();
    mouseFocusPending_ = false;
}
