/*
 * Answers an assistive tool's queries straight from the line edit, keeping no copy of text, caret
 * or selection. Offsets for the caret, the selection and edits are clamped before they reach the
 * widget. Caret and selection changes act at once, whereas deleting, inserting and replacing all
 * meet in replaceText, which works out the complete new text and hands the write to QueueWrite.
 * Permission to write is therefore checked twice: at the request, and again when the event loop
 * runs it.
 */
#include "accessibility/edit_accessible.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace {

// The count itself is allowed, as the position behind the last character: with 7 characters, -1
// becomes 0 and 12 becomes 7.
int Bounded(int offset, int count) {
    return std::clamp(offset, 0, count);
}

} // namespace

bool BlockedByModal(const QWidget* widget) {
    const QWidget* modal = QApplication::activeModalWidget();
    // The comparison is with the top-level window, so a field inside the modal window itself stays
    // usable.
    return modal && modal != widget->window();
}

EditAccessible::EditAccessible(QLineEdit* edit, QAccessible::Role role)
    : QAccessibleWidget(edit, role) {}

QLineEdit* EditAccessible::LineEdit() const {
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    return static_cast<QLineEdit*>(widget());
}

bool EditAccessible::Usable() const {
    return widget()->isEnabled() && !BlockedByModal(widget());
}

// Asked by interface_cast and by replaceText, so an override returning false both hides the
// editable-text interface and stops writes that reach it anyway.
bool EditAccessible::AcceptsTypedText() const {
    return !LineEdit()->isReadOnly();
}

QString EditAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return LineEdit()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State EditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // Returns before the choice between readOnly and editable below, so a disabled field is given
    // neither, while its text stays selectable for reading.
    if (!widget()->isEnabled()) {
        state.focusable = false;
        state.focused = false;
        state.editable = false;
        state.selectableText = true;
        return state;
    }
    state.selectableText = true;
    if (LineEdit()->isReadOnly())
        state.readOnly = true;
    else
        state.editable = true;
    return state;
}

void* EditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    // When typed text is refused, the request falls through to the base class, which has no such
    // interface to give.
    if (type == QAccessible::EditableTextInterface && AcceptsTypedText())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void EditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, so index 0 is the only valid one; otherwise the empty
    // range 0 to 0 is reported.
    if (selectionIndex != 0 || !LineEdit()->hasSelectedText())
        return;
    *startOffset = LineEdit()->selectionStart();
    *endOffset = LineEdit()->selectionEnd();
}

int EditAccessible::selectionCount() const {
    return LineEdit()->hasSelectedText() ? 1 : 0;
}

// With only one selection to hold, adding one replaces whatever was selected before.
void EditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void EditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        LineEdit()->deselect();
}

void EditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int count = characterCount();
    const int start = Bounded(startOffset, count);
    // QLineEdit wants a start and a length, and a negative length selects backwards: offsets 5 and
    // 2 become start 5 and length -3, leaving the caret at 2.
    LineEdit()->setSelection(start, Bounded(endOffset, count) - start);
}

int EditAccessible::cursorPosition() const {
    return LineEdit()->cursorPosition();
}

void EditAccessible::setCursorPosition(int position) {
    LineEdit()->setCursorPosition(Bounded(position, characterCount()));
}

QString EditAccessible::text(int startOffset, int endOffset) const {
    if (startOffset > endOffset || LineEdit()->echoMode() != QLineEdit::Normal)
        return QString();
    // mid cuts a range running past the end at the last character, so the end offset needs no
    // clamping here.
    return LineEdit()->text().mid(startOffset, endOffset - startOffset);
}

// Offset -2 stands for the caret.
QString EditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    // Only the caret offset is resolved here; the base class searches for the boundaries in the
    // text this object reports.
    return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset,
                                                      boundaryType, startOffset, endOffset);
}

QString EditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset,
                                                     boundaryType, startOffset, endOffset);
}

QString EditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const {
    return QAccessibleTextInterface::textAtOffset(offset == -2 ? cursorPosition() : offset,
                                                  boundaryType, startOffset, endOffset);
}

// Counts UTF-16 units, the same unit that QLineEdit's caret positions and QString's mid use, so
// offsets agree between the methods.
int EditAccessible::characterCount() const {
    return static_cast<int>(LineEdit()->text().size());
}

QRect EditAccessible::characterRect(int offset) const {
    const QString shown = LineEdit()->text();
    if (offset < 0 || offset >= shown.size())
        return QRect();
    // The caret rectangle places the text; the advance of what stands before the caret is taken
    // off to find the text's origin.
    const QFontMetrics metrics(LineEdit()->font());
    // This rectangle moves as the field scrolls, so the origin derived from it includes the
    // scrolling. With characters 8 pixels wide and the caret at x 40 behind 3 of them, the origin
    // is 16 and offset 5 lies at 56.
    const QRect caret = LineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int origin = caret.x() - metrics.horizontalAdvance(shown.left(cursorPosition()));
    const int x = origin + metrics.horizontalAdvance(shown.left(offset));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
    // Only the corner is mapped, since the interface reports screen coordinates and the size stays
    // the same.
    return QRect(LineEdit()->mapToGlobal(local.topLeft()), local.size());
}

int EditAccessible::offsetAtPoint(const QPoint& point) const {
    return LineEdit()->cursorPositionAt(LineEdit()->mapFromGlobal(point));
}

void EditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // The view is moved by way of the caret. The start comes last, so the caret ends up there.
    setCursorPosition(endIndex);
    setCursorPosition(startIndex);
}

QString EditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // The whole text is one run without attributes. A screen reader splits the text into the
    // runs it is told and speaks what they cover, so a run of nothing would lose characters.
    const int count = characterCount();
    // An offset equal to the count is accepted, because the caret may stand behind the last
    // character, and in an empty field 0 is the only position.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    *startOffset = 0;
    *endOffset = count;
    return QString();
}

void EditAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void EditAccessible::insertText(int offset, const QString& text) {
    // Inserting is replacing an empty range, so it shares the checks and the queued write.
    replaceText(offset, offset, text);
}

void EditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    if (!Usable() || !AcceptsTypedText())
        return;
    const int count = characterCount();
    const int start = Bounded(startOffset, count);
    // A reversed range becomes an insertion at the start rather than being swapped: offsets 5 and
    // 2 replace nothing at 5.
    const int end = std::max(start, Bounded(endOffset, count));
    // text() returns a copy, so the field is untouched until the queued write. Replacing 4 to 7 of
    // "1628,89" with nothing gives "1628".
    const QString replaced = LineEdit()->text().replace(start, end - start, text);
    QLineEdit* edit = LineEdit();
    // The change handler may open a modal box; it runs from the event loop, as after a key
    // press, not inside the request of the assistive technology, which gets its answer first.
    QueueWrite(edit, [edit, replaced] { edit->setText(replaced); });
}

void QueueWrite(QWidget* widget, std::function<void()> write) {
    // The closures passed in hold plain pointers to the field. This guarded pointer turns null
    // when the field is destroyed, and it is tested before the closure runs.
    const QPointer<QWidget> alive(widget);
    QMetaObject::invokeMethod(
        widget,
        [alive, write = std::move(write)] {
            // The field may have been disabled or blocked since the request.
            if (alive && alive->isEnabled() && !BlockedByModal(alive))
                write();
        },
        Qt::QueuedConnection);
}
