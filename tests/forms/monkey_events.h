#pragma once
// The monkey test's input: a list of random user actions made from a seed, and the search for a
// shorter list that still fails. An action is stored as raw numbers and only turned into keys and
// clicks against the forms when it runs, so any part of a list can be replayed on its own.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct MonkeyEvent {
    enum Kind : std::uint8_t {
        Character,    // a digit, a separator, minus, E, a letter or a blank
        EditingKey,   // Backspace, Delete, Tab, Shift+Tab, the arrows, Home, End, Enter, Esc
        AltLetter,    // Alt with W, S or another letter
        ControlKey,   // Ctrl+A, Ctrl+Z, Ctrl+Shift+Z, Ctrl+X, Ctrl+C, Ctrl+V
        Paste,        // a long text put on the clipboard and pasted, mostly over the whole text
        Click,        // a left click on a control of the active window
        ArrowHold,    // a term arrow held for a while and let go
        CloseRequest, // the close box of the rate dialog
        Wait,         // time passes with nothing pressed
    };
    Kind kind;
    std::uint32_t a; // the choice within the kind
    std::uint32_t b; // a second choice (a point, a duration, a way of answering a box)
};

// The same list for the same seed and count on every machine.
std::vector<MonkeyEvent> MakeMonkeyEvents(std::uint64_t seed, int count);

// The characters a Character event types; a picks one.
QString MonkeyCharacter(std::uint32_t a);

// The long texts a Paste event puts on the clipboard; a picks one.
QString MonkeyPasteText(std::uint32_t a);

// An arrow hold, decoded from b: how long it is held, how it ends.
struct MonkeyHold {
    int milliseconds;  // 0 to 1500, in steps of 100
    bool offAndBack;   // the pointer moves off the button halfway and comes back
    bool releaseOff;   // let go off the button
    bool releaseInBox; // let go while a box is open, if one opens
};
MonkeyHold DecodeHold(std::uint32_t b);

// Runs a list from a fresh start and tells whether it fails, and with which check.
using MonkeyTrial =
    std::function<bool(const std::vector<MonkeyEvent>& events, QString* check, int* failedAt)>;

// Makes a failing list shorter (delta debugging: drops chunks, then single events) as long as
// the same check still fails, within the given number of trials. failedAt is the failing event's
// index in `events`; the result ends with the failing event.
std::vector<MonkeyEvent> ShrinkMonkeyEvents(const std::vector<MonkeyEvent>& events, int failedAt,
                                            const QString& check, const MonkeyTrial& trial,
                                            int maxTrials);
