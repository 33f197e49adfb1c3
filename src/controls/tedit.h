#pragma once

#include <QLineEdit>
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

protected:
    bool event(QEvent* event) override;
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

    bool writing_ = false;
    bool hideSelection_ = true;
    QString notifiedText_;
    qsizetype undoCharacters_ = 0;
    qsizetype lastLength_ = 0;
    int counting_ = 0; // RunEdit is counting the edit that runs
};
