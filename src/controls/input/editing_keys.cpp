/*
 * Tells apart, for a key event, the commands that change text and those that step through the undo
 * history; neither function keeps state.
 */
#include "controls/input/editing_keys.h"

#include <QKeyEvent>
#include <QKeySequence>

bool IsEditingCommand(const QKeyEvent* key) {
    // Only the key code counts here, so Shift+Delete or Ctrl+Backspace pass too, with or without a
    // platform binding.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
    };
    for (const QKeySequence::StandardKey sequence : editing)
        if (key->matches(sequence))
            return true;
    return false;
}

bool IsUndoOrRedo(const QKeyEvent* key) {
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
}
