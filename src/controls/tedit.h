#pragma once

#include <QLineEdit>

#include "controls/dispatch.h"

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

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UserChangedText(const QString& text);

    bool writing_ = false;
    bool hideSelection_ = true;
    QString notifiedText_;
};
