#pragma once
// Amount text: between the texts of the edit fields and extended numbers.
//
// Texts are byte strings (UTF-8 from the user interface); the scanner looks at single bytes and
// an embedded NUL ends the text. One byte, Dezimaltrennzeichen, is the decimal separator of both
// directions; it is read at the moment of each conversion.

#include <string>

#include "x87/fpu.h"

// The decimal separator, one byte for the whole process. '.' until TrennzeichenLesen runs.
extern char Dezimaltrennzeichen;

// Sets Dezimaltrennzeichen from the user's LC_NUMERIC locale (the environment's LC_ALL,
// LC_NUMERIC or LANG): its decimal point when that is exactly one byte, otherwise '.' (also when
// it is empty, longer, or a multi-byte UTF-8 character, and when the locale cannot be loaded).
// Never fails.
void TrennzeichenLesen();

// The value of an amount text. Accepted, in this order: blanks (byte 32 only); one optional '+' or
// '-'; digits; optionally Dezimaltrennzeichen and digits; optionally 'E' or 'e', an optional sign
// and exponent digits (reading stops right after the digit that makes the exponent 500 or more;
// no digit means 0); blanks; the end. At least one digit or the separator must stand before the
// exponent, so "," and "-," are zero. The digits m are accumulated as m*10 + d (two roundings),
// scaled by 10^(exponent - fraction digits) (calc/decimal_scaling.h) and negated for '-', zero
// included ("-0" is negative zero). Any number of digits is read; up to 19 significant digits
// within 27 places of scale give the correctly rounded value.
//
// Runs with all faults suppressed, rounding to nearest at 64 bits whatever the caller's control
// word; before returning, successful or not, it clears the flags and restores the caller's
// control word. Throws EConvertError (message with the whole text as passed in) for a text that
// breaks the grammar and for one whose value overflows the extended range ("1E4933"); values
// below the range become subnormal or zero ("1E-4999" gives 0). Raises nothing else.
Extended ZahlAusText(const std::string& text);

// x rounded to whole cents: x*100 rounded to extended, then to the nearest int64 (ties to even),
// then divided by 100. A zero cents value gives +0, never -0. Throws EInvalidOp when x*100 rounds
// outside the int64 range (|x| from about 9.22E16) or x is an infinity or NaN, and EOverflow when
// x*100 leaves the extended range.
Extended AufCentRunden(Extended x);

// x in the general format with 15 significant digits and Dezimaltrennzeichen: "INF" for an
// infinity, "NAN" for a NaN or an encoding the unit rejects (unnormal), "0" for zero, negative
// zero and subnormals; otherwise the 15 leading digits (the 16th deciding), trailing zeros
// dropped, in plain form for decimal exponents from -3 to 15 ("0,0001", "999999999999999") and in
// scientific form beyond ("1E-5", "1,5E-5", "1E15"). At most 23 bytes. Never fails.
std::string ZahlAlsText(Extended x);

// The text of a displayed amount: ZahlAlsText(AufCentRunden(x)). Fails as AufCentRunden.
std::string BetragText(Extended x);
