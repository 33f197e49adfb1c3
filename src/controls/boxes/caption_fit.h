#pragma once
// Title bars that Qt draws itself. On a Wayland compositor that leaves the decoration to the client
// (weston, GNOME's mutter) Qt 6.4, and Qt 6.8 away from GNOME, draw the "bradient" title bar: the
// caption centred across the whole width at 14 pixels and clipped between the window icon (22
// pixels after a margin of 8) and the three buttons (3 x 18 pixels, 5 apart, 8 from the edge, 5
// before the caption). A window narrower than its caption plus twice the wider of those two parts
// shows its caption cut ("Wechselkur", "Fehle"), which the designed sizes, made for a classic
// 19-pixel caption with the text left-aligned, are. On GNOME, Qt 6.8 draws its Adwaita-like title
// bar instead (the caption centred, no icon, the buttons the desktop's settings name); a window
// there gets the same width as under "bradient".
//
// WidenForCaption widens such a window, once it is shown and Qt's decoration is known, to the
// width its caption needs there. A window under X11, or under a compositor that draws the title
// bar itself (sway, KDE's KWin), has no frame drawn by Qt and keeps its designed size.
#include <QWidget>

void WidenForCaption(QWidget* window);
