#pragma once

// The one list of keys that edit a field's text, shared by the edit (what adds to its undo
// history) and the spin edit (what it refuses, as it takes no typed text).

class QKeyEvent;

// Paste, cut and the delete and backspace commands of the platform's key bindings, and the bare
// Backspace and Delete keys whatever they are bound to. Undo and redo are not among them: they
// move through the history instead of adding to it.
bool IsEditingCommand(const QKeyEvent* key);

// Undo and redo in the platform's key bindings.
bool IsUndoOrRedo(const QKeyEvent* key);
