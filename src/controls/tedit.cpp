#include "controls/tedit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimerEvent>
#include <algorithm>
#include <limits>

#include "controls/input/editing_keys.h"

namespace {

// What a key does to QLineEdit's undo history. A typed character or an editing command adds to
// it; undo and redo move through it; modifier keys on their own, caret movements, copying and
// selecting leave it alone.
UndoEffect KeyEffect(const QKeyEvent* key) {
    if (IsUndoOrRedo(key))
        return UndoEffect::Moves;
    if (IsEditingCommand(key))
        return UndoEffect::Adds;
    const QString text = key->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    return typed ? UndoEffect::Adds : UndoEffect::None;
}

// The events with which the user edits, apart from the context menu's entries.
UndoEffect EventEffect(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        return KeyEffect(static_cast<const QKeyEvent*>(event));
    case QEvent::InputMethod:
        return static_cast<const QInputMethodEvent*>(event)->commitString().isEmpty()
                   ? UndoEffect::None
                   : UndoEffect::Adds;
    case QEvent::Drop:
        return UndoEffect::Adds;
    case QEvent::MouseButtonRelease: // the middle button pastes the X11 selection
        return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton
                   ? UndoEffect::Adds
                   : UndoEffect::None;
    default:
        return UndoEffect::None;
    }
}

} // namespace

TEdit::TEdit(QWidget* parent, const QString& name, const QRect& geometry, const QString& text)
    : QLineEdit(parent) {
    setObjectName(name);
    setGeometry(geometry);
    // No length limit: Qt's default of 32767 would make a longer write compare unequal forever.
    setMaxLength(std::numeric_limits<int>::max());
    setText(text);
    notifiedText_ = text;
    lastLength_ = text.size();
    connect(this, &QLineEdit::textChanged, this, &TEdit::UserChangedText);
    connect(this, &QLineEdit::textChanged, this, &TEdit::ForgetPaintedPhases);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TEdit::ForgetPaintedPhases);
    connect(this, &QLineEdit::selectionChanged, this, &TEdit::ForgetPaintedPhases);
    // A new flash time restarts the blink in its visible phase.
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
            &TEdit::ForgetPaintedPhases);
    WatchCaretBlink();
}

QString TEdit::Text() const {
    return text();
}

void TEdit::SetText(const QString& text) {
    if (text == QLineEdit::text())
        return;
    writing_ = true;
    setText(text); // which clears QLineEdit's undo history
    writing_ = false;
    undoCharacters_ = 0;
    lastLength_ = text.size();
    notifiedText_ = text;
    Dispatch(OnChange, this);
}

bool TEdit::Enabled() const {
    return !testAttribute(Qt::WA_ForceDisabled);
}

void TEdit::SetEnabled(bool enabled) {
    setEnabled(enabled);
}

bool TEdit::HideSelection() const {
    return hideSelection_;
}

void TEdit::SetHideSelection(bool hide) {
    hideSelection_ = hide;
}

void TEdit::UserChangedText(const QString& text) {
    if (!writing_ && counting_ == 0) {
        // An edit that RunEdit did not see (the menu's Delete) removed at most the whole old text
        // and inserted at most the whole new one; the two more are for QLineEdit's separators.
        undoCharacters_ += lastLength_ + text.size() + 2;
    }
    lastLength_ = text.size();
    // Our own write notifies after the replacement; an edit that ends with the same text (a
    // character typed over its own selection) changes nothing.
    if (writing_ || text == notifiedText_)
        return;
    notifiedText_ = text;
    Dispatch(OnChange, this);
}

bool TEdit::event(QEvent* event) {
    // Whatever reaches the field may change how it looks; painting and questions do not.
    if (event->type() != QEvent::Paint && event->type() != QEvent::InputMethodQuery)
        ForgetPaintedPhases();
    const UndoEffect effect = EventEffect(event);
    if (effect == UndoEffect::None)
        return QLineEdit::event(event);
    bool handled = false;
    RunEdit(effect, [this, event, &handled] { handled = QLineEdit::event(event); });
    return handled;
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // The menu's edits run like the keys' (its Delete, which only shrinks the text, is counted
    // when the text changes).
    const struct {
        const char* text;
        UndoEffect effect;
        void (QLineEdit::*edit)();
    } edits[] = {{"&Undo", UndoEffect::Moves, &QLineEdit::undo},
                 {"&Redo", UndoEffect::Moves, &QLineEdit::redo},
                 {"Cu&t", UndoEffect::Adds, &QLineEdit::cut},
                 {"&Paste", UndoEffect::Adds, &QLineEdit::paste}};
    for (QAction* action : menu->actions()) {
        for (const auto& entry : edits) {
            // The entries are known by their texts, shortcut cut off, as QLineEdit makes them.
            if (action->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr(entry.text))
                continue;
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, [this, entry] {
                RunEdit(entry.effect, [this, &entry] { (this->*entry.edit)(); });
            });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::RunEdit(UndoEffect effect, const std::function<void()>& edit) {
    if (effect == UndoEffect::Adds)
        LimitUndoHistory();
    const qsizetype before = text().size();
    const qsizetype selected = selectedText().size();
    ++counting_;
    edit();
    --counting_;
    if (effect != UndoEffect::Adds)
        return;
    // QLineEdit records one entry per character removed (the selection, or what a deletion
    // took) and per character inserted.
    const qsizetype after = text().size();
    const qsizetype removed = std::max(selected, before - after);
    const qsizetype inserted = after - before + removed;
    undoCharacters_ += removed + inserted + 2;
}

void TEdit::LimitUndoHistory() {
    if (undoCharacters_ <= UndoHistoryLimit)
        return;
    const int start = selectionStart();
    const int length = selectionLength();
    const int caret = cursorPosition();
    // QLineEdit drops its history with every setText; the same text changes nothing else and
    // emits no textChanged.
    writing_ = true;
    setText(text());
    writing_ = false;
    undoCharacters_ = 0;
    if (length > 0) {
        if (caret == start)
            setSelection(start + length, -length);
        else
            setSelection(start, length);
    } else {
        setCursorPosition(caret);
    }
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        selectAll();
        break;
    default: // a mouse click places the caret itself; reactivation and menus keep the selection
        break;
    }
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    if (hideSelection_) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // QLineEdit drops the selection when another control takes the focus.
    const int start = selectionStart();
    const int length = selectionLength();
    const int caret = cursorPosition();
    QLineEdit::focusOutEvent(event);
    if (length > 0) {
        if (caret == start)
            setSelection(start + length, -length);
        else
            setSelection(start, length);
    }
}

void TEdit::WatchCaretBlink() {
    // QLineEdit keeps its text, caret and blink timer in a child object, its line control, which
    // toggles the caret in its timer event and asks for the caret's redraw with updateNeeded.
    for (QObject* child : children()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0) {
            lineControl_ = child;
            break;
        }
    }
    if (lineControl_ == nullptr)
        return;
    const QMetaObject* control = lineControl_->metaObject();
    const int signal = control->indexOfSignal("updateNeeded(QRect)");
    const int slot = staticMetaObject.indexOfSlot("LineControlRedraws()");
    if (signal < 0 || slot < 0 ||
        !connect(lineControl_, control->method(signal), this, staticMetaObject.method(slot))) {
        lineControl_ = nullptr;
        return;
    }
    lineControl_->installEventFilter(this);
}

bool TEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lineControl_ || event->type() != QEvent::Timer)
        return QLineEdit::eventFilter(watched, event);
    const int timer = static_cast<QTimerEvent*>(event)->timerId();
    if (timer == blinkTimer_ && !paintedPhase_[0].isNull() && !paintedPhase_[1].isNull()) {
        // Both phases are kept: the blink needs nothing of the line control, which would measure
        // the whole text for the caret's place. Its own phase stays, which no paint reads
        // before the kept copies are forgotten; after that the blink is the line control's again
        // until both phases are kept anew. A change that restarts the blink (a key, a click,
        // the focus) shows the caret as always; after one that does not (the mouse entering the
        // field) the line control may go on from the other phase, so that once the caret keeps
        // its state for one blink longer or shorter.
        ++blinks_;
        update(blinkRegion_.isEmpty() ? QRegion(rect()) : blinkRegion_);
        return true;
    }
    // The line control handles its timer here, so that a tick that redraws the caret (the blink;
    // its other timers redraw nothing) is known as such: it moves to the other phase.
    inControlTimer_ = true;
    blinked_ = false;
    watched->event(event);
    inControlTimer_ = false;
    if (blinked_) {
        ++blinks_;
        blinkTimer_ = timer;
        awaitingBlinkPaint_ = true;
    }
    return true;
}

void TEdit::LineControlRedraws() {
    if (inControlTimer_)
        blinked_ = true;
    else
        ForgetPaintedPhases();
}

void TEdit::ForgetPaintedPhases() {
    paintedPhase_[0] = QImage();
    paintedPhase_[1] = QImage();
    blinkRegion_ = QRegion();
    awaitingBlinkPaint_ = false;
}

void TEdit::paintEvent(QPaintEvent* event) {
    if (paintingByQt_ || lineControl_ == nullptr || text().size() < LongText) {
        QLineEdit::paintEvent(event);
        return;
    }
    if (awaitingBlinkPaint_) {
        blinkRegion_ = event->region();
        awaitingBlinkPaint_ = false;
    }
    QImage& painted = paintedPhase_[blinks_ % 2];
    if (painted.isNull()) {
        // What QLineEdit paints of the whole field, over nothing; the area behind it is painted
        // anew with every paint, as for any field.
        const qreal ratio = devicePixelRatioF();
        painted = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(ratio);
        painted.fill(Qt::transparent);
        QPaintEvent whole(rect());
        paintingByQt_ = true; // QLineEdit's painter opens on the copy (redirected)
        QLineEdit::paintEvent(&whole);
        paintingByQt_ = false;
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPoint(0, 0), painted);
}

QPaintDevice* TEdit::redirected(QPoint* offset) const {
    if (!paintingByQt_)
        return QLineEdit::redirected(offset);
    if (offset != nullptr)
        *offset = QPoint(0, 0);
    return &paintedPhase_[blinks_ % 2];
}

QPainter* TEdit::sharedPainter() const {
    return paintingByQt_ ? nullptr : QLineEdit::sharedPainter();
}
