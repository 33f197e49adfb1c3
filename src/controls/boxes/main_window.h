#pragma once

class QWidget;

// The program's main window, with which every other top-level window of the program is kept: a
// box, and every form after the main form, is transient for the main window's native window
// (WM_TRANSIENT_FOR on X11), so the window manager keeps it with the main window and a taskbar
// lists the program once. The form class names the main window (its main form).

// The main window at the moment, nullptr while there is none.
QWidget* MainWindow();
void SetMainWindow(QWidget* window);

// Makes window, a top-level window of the program other than the main window, transient for the
// main window's native window each time it is shown (while the main window has one), without
// touching its QObject parent, position, modality or focus.
void KeepWithMainWindow(QWidget* window);
