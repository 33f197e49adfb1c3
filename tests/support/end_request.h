#pragma once
// Whether something asked the application to end (QCoreApplication::exit or quit, as a main
// form's Close() does through its queued end request).

// Runs the events that are queued or arrive within `milliseconds` in a loop of its own; true
// when that loop was ended by an end request of the application rather than by its own timer.
// An end request already made ends it at once.
bool EndRequestedWithin(int milliseconds = 50);
