/*
 * Gives each test function its own forms and a watchdog that answers every box. cleanup() collects
 * the problems first and reports them last, since a failing check returns at once and would skip
 * the teardown.
 */
#include "support/form_test.h"

std::unique_ptr<ModalWatchdog> BoxRecorder() {
    auto dog = std::make_unique<ModalWatchdog>();
    dog->Attach();
    dog->AnswerEveryBox();
    return dog;
}

void FormTest::init() {
    f = std::make_unique<Forms>();
    FormsMade();
    dog = BoxRecorder();
    QVERIFY(f->Active());
}

void FormTest::cleanup() {
    dog->Settle();
    const QStringList problems = dog->Problems();
    dog.reset();
    f.reset();
    FormsDropped();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}
