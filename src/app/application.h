#pragma once
// The application shell: start-up, the event loop and the exit sequence.
//
// Start-up, in this order: the floating-point unit is set up (FpuInitialize); the locale's
// decimal separator is read (TrennzeichenLesen); the application object is made, with the title
// (TitleFromFileName of the executable's path, kept as ApplicationTitle), the window icon
// MAINICON, the desktop file name "de.sparbuch.Sparbuch" and the failure reporter (ReportFailure);
// then the forms are created in the order given. A platform plugin that serves the program to the
// network (ListeningPlatform: Qt's vnc plugin) is refused before the application object is made,
// with one line on standard error (NetworkPlatformText) and exit code 1. With no display to open,
// a platform plugin that gives up when the first window is made, or one that shows no widgets
// (ShowsNoWidgets: vkkhrdisplay), the start ends with one line on standard error that names the
// cause, and the exit code is 1 (PlatformStartGuard, until the main form is shown). The first is
// the main form; later ones stay hidden until the program shows them. A failure anywhere in this
// (after the application object exists) shows the fatal error box, hides and destroys the forms
// made so far and gives 1.
//
// Run: the main form is shown and the event loop runs until an end request (QCoreApplication::
// quit or exit, which the main form's close operation issues, or the end of the desktop session).
// The end request is never refused: no window is asked whether it may close. Closing or hiding
// windows never ends the program by itself.
//
// Exit: every form is hidden at once, then the forms are destroyed in reverse order of creation,
// and RunApplication gives 0. With no form at all the loop does not run.
//
// While running, the application re-reads the decimal separator on QEvent::LocaleChange, and agrees
// to the end of the desktop session without questions. Should it lose its display (the X server
// goes away, or another program destroys the main form's window), it ends at once with one line
// on standard error and exit code 1 (LostDisplayWatch).

#include <functional>
#include <vector>

class QWidget;

// Makes one form, parentless; it is owned by RunApplication from then on. May throw.
using FormFactory = std::function<QWidget*()>;

int RunApplication(int& argc, char** argv, const std::vector<FormFactory>& forms);

// Resource paths of the program's icon MAINICON: the drawing and its 32 x 32 image.
inline constexpr char kMainIconSvg[] = ":/MAINICON/sparbuch.svg";
inline constexpr char kMainIconPng[] = ":/MAINICON/sparbuch-32.png";
