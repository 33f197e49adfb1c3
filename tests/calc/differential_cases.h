#pragma once
// The seeded cases of the differential test and the answer line each backend gives for one.
//
// A case is made from the seed and its number alone (splitmix64, integer arithmetic only), so
// every backend and every processor makes the same cases. Its answer line holds, field by field
// and separated by blanks, the stored bits, extended bits, displayed texts and fault class names
// of everything the program computes from those inputs; two backends agree when their lines are
// byte-identical.

#include <cstdint>
#include <string>
#include <vector>

#include "x87/fpu.h"

// What a case exercises.
enum class Fall {
    Parsen,      // an amount text: its value, its stored single, the displayed text of that
    Formatieren, // an extended value: its general text, its cents, its displayed text
    Einfach,     // simple interest: factor, end capital and start capital with their texts
    Zinseszins,  // compound interest: ln, 2^f - 1, factor, end and start capital with texts
    Waehrung,    // a currency conversion both ways with its displayed texts
};
constexpr int kFallArten = 5;

struct Eingaben {
    Fall fall;
    std::string text;      // Parsen: the text; otherwise the rate text
    uint16_t signExponent; // Formatieren: the value's bits
    uint64_t significand;
    int32_t laufzeit;   // years, 0..500
    std::string anfang; // start capital text (Waehrung: the amount)
    std::string ende;   // end capital text (Waehrung: the exchange rate)
};

// The inputs of case number i under seed.
Eingaben FallErzeugen(uint64_t seed, uint64_t i);

// The answer line of a case on the backend this program is linked with (no newline).
std::string Antwort(const Eingaben& e);

// The fields of an answer line.
std::vector<std::string> Felder(const std::string& zeile);

// The compound factor's steps, each field bits or a fault class name, "-" for a step not reached.
// l and e2, when given, replace the logarithm and 2^f - 1 (bit fields of another backend's line).
struct Zinsschritte {
    std::string ln, zweiHochFMinusEins, faktor;
};
Zinsschritte ZinseszinsSchritte(int32_t n, float z, const std::string* l = nullptr,
                                const std::string* e2 = nullptr);

// The fields after the factor (end capital, its text, start capital, its text) for a factor
// given as a bit field, the stored rate and capitals.
std::vector<std::string> KapitalFelder(const std::string& faktor, float a, float e);

// The stored single of a text (the field reading of the forms) or the fault, as a field.
std::string GespeichertFeld(const std::string& text, float& wert);

// True when a and b are bit fields of two finite extended numbers of the same sign next to each
// other (one unit in the last place apart).
bool Benachbart(const std::string& a, const std::string& b);
