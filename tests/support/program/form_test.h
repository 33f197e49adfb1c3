#pragma once
// The base of the form tests. Before each test function: both forms as the program creates them
// (f, support/program/forms.h), then the box recorder (dog), then a wait until the savings form
// is active. After it: the recorder gives a late box its moment to show, the recorder and the
// forms go, and the test fails on any box it did not take, an answer it queued that was never
// used or a window left open.
//
// A test class derives from FormTest and declares no init() or cleanup() of its own; what it
// sets up on the forms for every test function goes into FormsMade(), and what must outlive the
// forms is dropped in FormsDropped().

#include <QObject>
#include <memory>

#include "support/box_recording.h"
#include "support/modal_watchdog.h"
#include "support/program/forms.h"

// The watchdog of the form tests: every box is answered as a user would answer it (its default
// button) and recorded as "<caption>: <text>", the invalid-value message as
// "Fehler: Ungültiger Wert!", an error box as "Sparbuch: <message>". A test takes and compares
// what it expects.
std::unique_ptr<ModalWatchdog> BoxRecorder();

class FormTest : public QObject {
    Q_OBJECT
protected:
    // Runs once the forms are made, before the box recorder is attached.
    virtual void FormsMade() {}
    // Runs once the forms are gone, before the test is failed for what the recorder found.
    virtual void FormsDropped() {}

    std::unique_ptr<Forms> f;
    std::unique_ptr<ModalWatchdog> dog;

private slots:
    void init();
    void cleanup();
};
