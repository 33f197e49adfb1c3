#pragma once

#include <QString>

// The application title: the executable's file name without its directory, cut before the first
// full stop, every character after the first lower-cased by the user's locale, at most 255
// characters. It labels the taskbar entry and is the caption of the error box.
QString TitelAusDateiname(const QString& executablePath);
