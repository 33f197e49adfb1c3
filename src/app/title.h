#pragma once

#include <QString>

// The application title: the executable's file name without its directory, cut before the first
// full stop, every character after the first lower-cased by the user's locale, at most 255
// characters. It labels the taskbar entry and is the caption of the error box.
QString TitleFromFileName(const QString& executablePath);

// The application title of this run, set once at start-up. It is kept apart from Qt's
// applicationDisplayName, which the X11 platform would append to every window caption.
const QString& ApplicationTitle();
void SetApplicationTitle(const QString& title);
