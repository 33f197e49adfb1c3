#include "controls/tedit.h"

#include <QFocusEvent>
#include <limits>

#include "controls/accessible_factory.h"

TEdit::TEdit(QWidget* parent, const QString& name, const QRect& geometry, const QString& text)
    : QLineEdit(parent) {
    InstallControlAccessibility();
    setObjectName(name);
    setGeometry(geometry);
    // No length limit: Qt's default of 32767 would make a longer write compare unequal forever.
    setMaxLength(std::numeric_limits<int>::max());
    setText(text);
    notifiedText_ = text;
    connect(this, &QLineEdit::textChanged, this, &TEdit::UserChangedText);
}

QString TEdit::Text() const {
    return text();
}

void TEdit::SetText(const QString& text) {
    if (text == QLineEdit::text())
        return;
    writing_ = true;
    setText(text);
    writing_ = false;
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
    // Our own write notifies after the replacement; an edit that ends with the same text (a
    // character typed over its own selection) changes nothing.
    if (writing_ || text == notifiedText_)
        return;
    notifiedText_ = text;
    Dispatch(OnChange, this);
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
