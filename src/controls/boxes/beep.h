#pragma once

#include <functional>

// The platform's default beep, with which the term field refuses keys. Tests install a hook to
// count beeps instead of sounding them.

void Beep();

// An empty hook restores QApplication::beep().
void SetBeepHook(std::function<void()> hook);
