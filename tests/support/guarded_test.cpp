/*
 * Creates a watchdog before each test and drops it before its problems are reported.
 */
#include "support/guarded_test.h"

#include <QTest>

void GuardedTest::init() {
    watchdog_ = std::make_unique<ModalWatchdog>();
    watchdog_->Attach();
}

void GuardedTest::cleanup() {
    const QStringList problems = watchdog_->Finish();
    watchdog_.reset();
    SPARBUCH_VERIFY_NO_PROBLEMS(problems);
}
