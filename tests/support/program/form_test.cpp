/*
 * QVERIFY2 returns on failure, so cleanup copies the problems first and fails last, once recorder,
 * forms and whatever FormsDropped releases are gone.
 */
#include "support/program/form_test.h"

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
    const QStringList problems = dog->Finish();
    dog.reset();
    f.reset();
    FormsDropped();
    SPARBUCH_VERIFY_NO_PROBLEMS(problems);
}
