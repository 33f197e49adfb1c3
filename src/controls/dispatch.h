#pragma once

#include <functional>

class QObject;

// Every place where the control layer hands control to a form's handler goes through Dispatch:
// it is the trap that keeps C++ exceptions out of Qt. A failure ends only the handler in which it
// arose; the failure reporter shows it, and the action that raised the notification (a text
// write, a click, a timer step) then completes normally.

// A handler of a control event; it receives the control that raised the event.
using TNotifyEvent = std::function<void(QObject* sender)>;

// Runs handler(sender) inside the trap: any C++ exception is caught and passed to the failure
// reporter; nothing ever crosses into Qt. An empty handler does nothing. Re-entrant: a handler may
// raise further notifications, each trapped on its own.
void Dispatch(const TNotifyEvent& handler, QObject* sender) noexcept;

// Shows a failure that a trap caught. It is called inside the catch block, so
// std::current_exception() is the failure being handled; sender is the control whose dispatch
// caught it. An exception escaping the reporter itself is swallowed.
using FailureReporter = std::function<void(QObject* sender)>;

// Installs the application's reporter (its error box, which the shell installs before it makes
// any form). An empty reporter removes it: a failure then ends its handler and is shown nowhere.
void SetFailureReporter(FailureReporter reporter);

// The cancel-mode step of reporting a failure: the control that holds the mouse capture (its left
// button went down on it and has not come up) releases it as if the button went up outside it.
// No click results, and a held spin button stops repeating. Does nothing when no control holds it.
void CancelMode();
