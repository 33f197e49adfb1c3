#pragma once

#include <QImage>
#include <QLineEdit>
#include <QRegion>
#include <functional>

#include "controls/dispatch.h"

// What an editing operation does to the undo history.
enum class UndoEffect { None, Adds, Moves };

// A single-line text field whose change notification follows the rules the recalculation is built
// on:
// - SetText compares first, byte for byte and case-sensitively: an equal text does nothing and
// fires
//   nothing. A different text is replaced, then OnChange runs once, synchronously, before SetText
//   returns, whether the field is enabled or not. There is no guard against re-entry: a handler
//   that writes the same field nests, and the outer run goes on after the inner one has ended.
// - Every editing operation of the user that changes the text (typing, deletion, paste, cut, undo,
//   a drop) fires OnChange once, after the new text, caret and selection are in place.
// - Nothing else fires: not the creation, not SetEnabled, not a change of focus or selection.
// Every OnChange runs inside Dispatch, so a failing handler is reported and the write returns
// normally.
//
// Undo: Ctrl+Z and Ctrl+Shift+Z (and the context menu) undo and redo the user's edits, typed
// characters in a row together, as QLineEdit does. The history is bounded: when an edit begins
// while the history holds more than UndoHistoryLimit characters of changes (every edit counts the
// characters it removed and inserted), the older history is forgotten first. So the last edit can
// always be undone, and a field that takes one large paste after another keeps the history of the
// last one only. A write clears the history.
//
// Focus: entering the field from the keyboard (Tab, Shift+Tab, an arrow key on a neighbour) or
// programmatically (the first focus of a form) selects the whole text; a mouse click puts the caret
// at the click and selects nothing; when the focus merely comes back because the window becomes
// active again, the selection stays as it was.
//
// Painting: QLineEdit lays out and measures its whole text on every paint, also when only the
// caret blinks. A field holding a long text (LongText characters or more) therefore keeps what
// Qt paints for each of the two caret phases and shows a blink from that copy; any event to the
// field, any change of text, caret or selection, and any redraw its line control asks for other
// than the blink itself forgets the copy, so what is shown is always what Qt paints.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    TEdit(QWidget* parent, const QString& name, const QRect& geometry, const QString& text);

    QString Text() const;
    void SetText(const QString& text);

    // The field's own flag (a disabled parent does not clear it). A disabled field keeps its text,
    // shows it greyed, takes no typing and no focus. Never notifies.
    bool Enabled() const;
    void SetEnabled(bool enabled);

    // True (the default): the selection is dropped when the field loses the focus to another
    // control. False: it stays and stays visible.
    bool HideSelection() const;
    void SetHideSelection(bool hide);

    TNotifyEvent OnChange;

    // Characters of change beyond which the undo history is forgotten when the next edit begins.
    // QLineEdit keeps 16 bytes per character removed or inserted, so this is about 1 MiB.
    static constexpr qsizetype UndoHistoryLimit = qsizetype(1) << 16;

    // Texts of this many characters or more are painted through the kept copy of each caret phase.
    static constexpr qsizetype LongText = 4096;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QPaintDevice* redirected(QPoint* offset) const override;
    QPainter* sharedPainter() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UserChangedText(const QString& text);
    // Runs one editing operation of the user and counts what it adds to the undo history; an
    // operation that adds first forgets a history over the limit.
    void RunEdit(UndoEffect effect, const std::function<void()>& edit);
    // Forgets the undo history when it is over the limit. Text, caret and selection stay;
    // nothing notifies.
    void LimitUndoHistory();
    // Finds QLineEdit's line control and follows its caret blink; without it every paint is Qt's.
    void WatchCaretBlink();
    Q_SLOT void LineControlRedraws();
    void ForgetPaintedPhases();

    bool writing_ = false;
    bool hideSelection_ = true;
    QString notifiedText_;
    qsizetype undoCharacters_ = 0;
    qsizetype lastLength_ = 0;
    int counting_ = 0; // RunEdit is counting the edit that runs

    QObject* lineControl_ = nullptr;
    bool inControlTimer_ = false;     // the line control handles one of its timers
    bool blinked_ = false;            // ... and that timer redrew the caret
    bool paintingByQt_ = false;       // QLineEdit paints into a phase's copy
    int blinkTimer_ = 0;              // the line control's timer that last redrew the caret
    bool awaitingBlinkPaint_ = false; // the next paint shows that redraw
    QRegion blinkRegion_;             // the region it painted
    unsigned blinks_ = 0; // caret blinks since the field was made; its parity is the phase
    mutable QImage
        paintedPhase_[2]; // what QLineEdit painted in each phase, as long as nothing changed
};
