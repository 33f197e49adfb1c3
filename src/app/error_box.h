#pragma once
// The error box for failures that escape an event handler, and the message box routine through
// which the program shows its boxes.
//
// The control layer catches every failure at the dispatch of an event to a handler and calls the
// reporter installed with SetFailureReporter; RunApplication installs ReportFailure. The box
// shows the failure's message under the application title and waits for OK; then the dispatch
// returns normally and the event loop goes on. Texts are UTF-8 in std::string.

#include <QMessageBox>
#include <QString>
#include <string>

class QObject;

// Shown for a failure that carries no message of its own (an exception of no std class).
inline constexpr char kUnbekannterFehler[] = "Unbekannter Fehler";

// The failure reporter. Call it inside a catch block: it shows the exception being handled.
// Ends any mouse capture first (CancelMode), so a held button neither clicks nor repeats after
// the box, then shows Message() of an Exception, what() of any other std::exception and
// kUnbekannterFehler for anything else (also when no exception is being handled). sender, the
// control whose dispatch caught the failure, does not change what is shown.
void ReportFailure(QObject* sender);

// The error box: text FehlerboxText(message) (a full stop appended after a letter, digit and the
// like), caption the application title (Anwendungstitel()), the critical
// icon and one OK button, always laid out left to right.
void ShowFailure(const std::string& message);

// The message box of the program, with one OK button; returns when it is closed.
// 1. Notes the active window and its focus widget.
// 2. Shows the box application-modal: no other window of the program takes keyboard or mouse
//    input while it is open, though all of them go on repainting.
// 3. Centres it on the screen of the noted window (the primary screen when none is active).
// 4. After it closes, activates the noted window again; its focus widget gets the focus back
//    with Qt::ActiveWindowFocusReason, which leaves an edit's selection as it was.
// The text is plain text, never rich text. The box is reachable through accessibility: its
// caption is its accessible name, the text and the button are its accessible children.
void MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon);
