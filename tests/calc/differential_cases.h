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
enum class Case {
    Parse,    // an amount text: its value, its stored single, the displayed text of that
    Format,   // an extended value: its general text, its cents, its displayed text
    Simple,   // simple interest: factor, end capital and start capital with their texts
    Compound, // compound interest: ln, 2^f - 1, factor, end and start capital with texts
    Currency, // a currency conversion both ways with its displayed texts
};
constexpr int kCaseKinds = 5;

struct Inputs {
    Case kind;
    std::string text;      // Parse: the text; otherwise the rate text
    uint16_t signExponent; // Format: the value's bits
    uint64_t significand;
    int32_t years;     // years, 0..500
    std::string start; // start capital text (Currency: the amount)
    std::string end;   // end capital text (Currency: the exchange rate)
};

// The inputs of case number i under seed.
Inputs MakeCase(uint64_t seed, uint64_t i);

// The answer line of a case on the backend this program is linked with (no newline).
std::string Answer(const Inputs& e);

// The fields of an answer line.
std::vector<std::string> Fields(const std::string& line);

// The compound factor's steps, each field bits or a fault class name, "-" for a step not reached.
// l and e2, when given, replace the logarithm and 2^f - 1 (bit fields of another backend's line).
struct CompoundSteps {
    std::string ln, twoToFMinusOne, factor;
};
CompoundSteps CompoundFactorSteps(int32_t n, float z, const std::string* l = nullptr,
                                  const std::string* e2 = nullptr);

// The fields after the factor (end capital, its text, start capital, its text) for a factor
// given as a bit field, the stored rate and capitals.
std::vector<std::string> CapitalFields(const std::string& factor, float a, float e);

// The stored single of a text (the field reading of the forms) or the fault, as a field.
std::string StoredField(const std::string& text, float& value);

// True when a and b are bit fields of two finite extended numbers of the same sign next to each
// other (one unit in the last place apart).
bool Adjacent(const std::string& a, const std::string& b);
