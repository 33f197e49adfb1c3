#pragma once
// The one guard of the decimal separator: it notes Dezimaltrennzeichen when it is made and puts
// that back when it goes, whatever the test set in between.

#include "calc/amount_text.h"

class SeparatorGuard {
public:
    // Only notes the separator in force.
    SeparatorGuard() : saved_(Dezimaltrennzeichen) {}
    // Notes it, then sets separator for the guard's scope.
    explicit SeparatorGuard(char separator) : SeparatorGuard() { Dezimaltrennzeichen = separator; }
    ~SeparatorGuard() { Dezimaltrennzeichen = saved_; }
    SeparatorGuard(const SeparatorGuard&) = delete;
    SeparatorGuard& operator=(const SeparatorGuard&) = delete;

private:
    char saved_;
};
