#pragma once
// The base of the test classes that build their own windows: every test function runs with a
// watchdog, so a modal window that the test did not announce with Watchdog().Expect is closed and
// fails the test instead of hanging it.

#include <QObject>
#include <memory>

#include "support/modal_watchdog.h"

class GuardedTest : public QObject {
    Q_OBJECT
protected:
    ModalWatchdog& Watchdog() { return *watchdog_; }

private slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<ModalWatchdog> watchdog_;
};
