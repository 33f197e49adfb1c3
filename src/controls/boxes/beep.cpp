/*
 * Routes a beep through one shared, replaceable hook, falling back to Qt.
 */
#include "controls/boxes/beep.h"

#include <QApplication>

namespace {

std::function<void()>& Hook() {
    // Built on first use, so static initialisation order doesn't matter.
    static std::function<void()> hook;
    return hook;
}

} // namespace

void Beep() {
    if (Hook())
        Hook()();
    else
        QApplication::beep();
}

void SetBeepHook(std::function<void()> hook) {
    Hook() = std::move(hook);
}
