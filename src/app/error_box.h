#pragma once
// The error box for failures that escape an event handler.
//
// The control layer catches every failure at the dispatch of an event to a handler and calls the
// reporter installed with SetFailureReporter; RunApplication installs ReportFailure. The box
// shows the failure's message under the application title and waits for OK; then the dispatch
// returns normally and the event loop goes on. Texts are UTF-8 in std::string.

#include <string>

// The program's message box, which shows every box of the shell.
#include "controls/boxes/message_boxes.h"

class QObject;

// The failure reporter. Call it inside a catch block: it shows the exception being handled.
// Ends any mouse capture first (CancelMode), so a held button neither clicks nor repeats after
// the box, then shows the failure's message (FailureMessage: what() of a std::exception, which is
// an Exception's message) and kUnknownFailure for anything else (also when no exception is
// being handled). sender, the control whose dispatch caught the failure, does not change what is
// shown.
void ReportFailure(QObject* sender);

// The error box: text ErrorBoxText(message) (a full stop appended after a letter, digit and the
// like), caption the application title (ApplicationTitle()), the critical icon and one OK button,
// shown through MessageBox.
void ShowFailure(const std::string& message);
