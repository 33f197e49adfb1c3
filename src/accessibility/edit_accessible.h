#pragma once

#include <QAccessibleWidget>
#include <functional>

class QLineEdit;

// What assistive technology sees of a TEdit: an editable text field whose states tell the truth.
// A disabled field keeps its name and its text readable but reports itself neither enabled,
// focusable, focused nor editable, since a user can neither reach it nor change it.
// The text interface reads the shown text, the caret and the selection; the editable-text
// interface writes through QLineEdit::setText, so a write notifies once like any other edit of
// the user; a disabled field, or one blocked by a modal window, refuses writes.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(QLineEdit* edit, QAccessible::Role role = QAccessible::EditableText);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

protected:
    QLineEdit* LineEdit() const;
    // The field can be worked by a user right now: enabled and not blocked by a modal window.
    bool Usable() const;
    // Whether the editable-text interface is offered (a TSpinEdit takes no typed text).
    virtual bool AcceptsTypedText() const;
};

// True when a modal window other than the one holding `widget` is shown: the user's input
// cannot reach `widget` then, and neither may a write of assistive technology.
bool BlockedByModal(const QWidget* widget);

// Runs `write` from the event loop once the current event is done, provided `widget` still
// exists, is enabled and is not blocked by a modal window then.
void QueueWrite(QWidget* widget, std::function<void()> write);
