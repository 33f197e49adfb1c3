#!/usr/bin/env python3
"""Writes tests/calc/calc_expectations.inc: expected results of the amount arithmetic, computed
with exact rational arithmetic (fractions.Fraction) instead of the x87 unit.

Each step of the program's algorithms is modelled as the exact result rounded to the x87 extended
format (extended_exact.py) or to IEEE single precision. Where the result must also equal the
correctly rounded value (few digits, small scale; exact decimal digits of a value), the generator
checks that as well and stops if not. Texts are written with ',' as the decimal separator.

Compound interest is not modelled here: its logarithm and exponential come from the unit's
fyl2x and f2xm1, so the tests take those expectations from the worked examples instead.

Run from anywhere: python3 tools/gen_calc_expectations.py
"""

import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import extended_exact as ext  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "calc", "calc_expectations.inc")

INT64_MIN, INT64_MAX = -(1 << 63), (1 << 63) - 1


class Overflow(Exception):
    pass


def rnd(q):
    """q rounded to extended; Overflow when it leaves the range."""
    value, overflowed = ext.rounded(q)
    if overflowed:
        raise Overflow()
    return value


def bits_text(bits):
    return f"{bits[0]:04X}:{bits[1]:016X}"


def ext_bits(q, negative_zero=False):
    se, sig = ext.encode(q)
    if negative_zero:
        se |= 0x8000
    return bits_text((se, sig))


# ---- single precision ------------------------------------------------------------------------

def single_round(q):
    """(bits, value) of q rounded to binary32, ties to even; None for an overflow."""
    sign = 0x80000000 if q < 0 else 0
    a = abs(q)
    if a == 0:
        return sign, Fraction(0)
    e = max(ext._floor_log2(a), -126)
    n = ext._round_half_even(a / Fraction(2) ** (e - 23))
    if n == 1 << 24:
        n >>= 1
        e += 1
    if n < (1 << 23):  # subnormal
        return sign | n, (-1 if sign else 1) * n * Fraction(2) ** -149
    if e > 127:
        return None
    bits = sign | ((e + 127) << 23) | (n - (1 << 23))
    return bits, (-1 if sign else 1) * n * Fraction(2) ** (e - 23)


def single_value(bits):
    sign = -1 if bits & 0x80000000 else 1
    biased = (bits >> 23) & 0xFF
    frac = bits & 0x7FFFFF
    if biased == 0:
        return sign * frac * Fraction(2) ** -149
    return sign * ((1 << 23) | frac) * Fraction(2) ** (biased - 150)


# ---- decimal scaling and the scanner ---------------------------------------------------------

def power_entry(exponent):
    return ext.decode(ext.encode(Fraction(10) ** exponent))


def scale(x, k):
    """The three-step scaling of decimal_scaling.h; Overflow when a step overflows."""
    if k == 0:
        return x
    a = abs(k)
    if a >= 5120:
        # Beyond the largest table entry: zero when dividing, infinite when multiplying a
        # non-zero value.
        if k < 0 or x == 0:
            return Fraction(0)
        raise Overflow()
    for exponent in (a % 32, 32 * ((a // 32) % 16), 512 * (a // 512)):
        if exponent == 0:
            continue
        p = power_entry(exponent)
        x = rnd(x * p) if k > 0 else rnd(x / p)
    return x


def parse(text):
    """(value, negative) as the scanner gives it, or None for an invalid text."""
    i, n = 0, len(text)
    while i < n and text[i] == " ":
        i += 1
    negative = False
    if i < n and text[i] in "+-":
        negative = text[i] == "-"
        i += 1
    m, consumed, f, exact_digits = Fraction(0), False, 0, ""
    try:
        while i < n and text[i].isdigit():
            m = rnd(rnd(m * 10) + int(text[i]))
            exact_digits += text[i]
            i += 1
            consumed = True
        if i < n and text[i] == ",":
            i += 1
            consumed = True
            while i < n and text[i].isdigit():
                m = rnd(rnd(m * 10) + int(text[i]))
                exact_digits += text[i]
                i += 1
                f += 1
        if not consumed:
            return None
        e = 0
        if i < n and text[i] in "Ee":
            i += 1
            eneg = False
            if i < n and text[i] in "+-":
                eneg = text[i] == "-"
                i += 1
            while i < n and text[i].isdigit() and e < 500:
                e = e * 10 + int(text[i])
                i += 1
            if eneg:
                e = -e
        while i < n and text[i] == " ":
            i += 1
        if i != n:
            return None
        x = scale(m, e - f)
    except Overflow:
        return None
    # Few significant digits and a small scale must give the correctly rounded value.
    significant = exact_digits.lstrip("0")
    if len(significant) <= 19 and abs(e - f) <= 27:
        exact = Fraction(int(exact_digits or "0")) * Fraction(10) ** (e - f)
        assert x == ext.decode(ext.encode(exact)), text
    return x, negative


# ---- cents and the general format ------------------------------------------------------------

def round_half_even(q):
    return ext._round_half_even(q) if q >= 0 else -ext._round_half_even(-q)


def cents(x):
    """AufCentRunden: the value, or 'EInvalidOp' / 'EOverflow'."""
    try:
        p = rnd(x * 100)
    except Overflow:
        return "EOverflow"
    k = round_half_even(p)
    if not INT64_MIN <= k <= INT64_MAX:
        return "EInvalidOp"
    return rnd(Fraction(k, 100))


def digits_exact(a):
    """15 digits and E of a > 0 from its exact decimal expansion."""
    e = 0
    while Fraction(10) ** e <= a:
        e += 1
    while Fraction(10) ** (e - 1) > a:
        e -= 1
    n = ext._round_half_even(a * Fraction(10) ** (18 - e))
    if n == 10**18:
        n, e = 10**17, e + 1
    return round15(n, e)


def digits_scaled(a, be):
    """The same digits by the program's route: estimated exponent, three-step scaling."""
    e = (be * 1292913986) // (1 << 32) + 1
    for _ in range(4):
        n = round_half_even(scale(a, 18 - e))
        if n < 10**17:
            e -= 1
        elif n >= 10**18:
            e += 1
        else:
            break
    return round15(n, e)


def round15(n, e):
    q = n // 1000
    if (n // 100) % 10 >= 5:
        q += 1
    if q >= 10**15:
        q //= 10
        e += 1
    return str(q).rstrip("0"), e


def layout(negative, d, e):
    text = "-" if negative else ""
    n = len(d)
    if e > 15 or e < -3:
        text += d[0] + ("," + d[1:] if n > 1 else "") + "E" + str(e - 1)
    elif e >= 1:
        text += d + "0" * (e - n) if n <= e else d[:e] + "," + d[e:]
    else:
        text += "0," + "0" * (-e) + d
    return text


def format_value(bits):
    se, sig = bits
    biased = se & 0x7FFF
    if biased == 0x7FFF:
        return "INF" if sig == 1 << 63 else "NAN"
    if biased == 0:
        return "0"
    a = abs(ext.decode(bits))
    d, e = digits_scaled(a, biased - 16383)
    assert (d, e) == digits_exact(a), bits
    return layout(bool(se & 0x8000), d, e)


# ---- the tables ------------------------------------------------------------------------------

PARSE_TEXTS = [
    "0", "12", " 12 ", "   7", "+3", "-5,5", ",", "-,", "-0", "+0", ",5", "5,", "1e3", "1E3", "1E",
    "1,5E+", "1,5E-", ",E7", "1E0000000012", "1E4932", "1E-4999", "1628,89", "0,1", "0,00",
    "1000", "1234567,89", "12345678,91", "16777217", "1E39", "1E50", "3,4028235E38", "-99,99999",
    "1E36", "0,000015", "1E-5", "123456789012345678", "18446744073709551615",
    "18446744073709551617", "12345678901234567890123", "0,1234567890123456789",
    "0,00000000000000000000000000001", "1E-4932", "4E-4951", "1E-4951", "-1E-4940",
    "9,99999999999999999999E4931", "1E4931", "0000000000000000000000001", "0,001E-4999", "1e+2",
    "2,5e-1", "1E499", "1E-499", "1E0499",
    # The exponent cap: the digit that makes the exponent 500 or more is the last one read.
    "1E500", "1E-500", "1E-0500", "1E-4990",
    # The ends of the extended range by the scanner's own rounding route: the largest finite
    # value just below the overflow, the largest subnormal and the smallest normal, and the
    # smallest subnormal just above half its value.
    "1,1897314953572317651E4932", "-1,1897314953572317651E4932",
    "3,3621031431120935061E-4932", "3,3621031431120935062E-4932",
    "1,8225997659412373E-4951", "1,8225997659412374E-4951",
]

# Texts the scanner rejects, each just past one of its limits.
INVALID_TEXTS = [
    "1E-5000", "1E-5009", "1E-50000",  # a digit left over after the exponent cap
    "1,1897314953572317652E4932", "-1,1897314953572317652E4932",  # overflow by the rounding route
]

# Texts too long to write out: head, that many zeros, tail.
LONG_TEXTS = [
    ("1", 4932, ""),  # the accumulated digits stay in range
    ("11", 4931, ""),
    ("12", 4931, ""),  # the accumulation overflows
    (",1", 4932, "E-186"),  # 10^4932 scaled by 10^-5119, in three steps
    (",1", 4932, "E-187"),  # a scale of -5120: zero by rule
]

FORMAT_VALUES = [
    ("0", Fraction(0)), ("negative zero", None), ("1050", Fraction(1050)),
    ("1628.89", Fraction(162889, 100)), ("-5.5", Fraction(-11, 2)),
    ("0.0001", Fraction(1, 10**4)), ("0.00012", Fraction(12, 10**5)),
    ("0.00001", Fraction(1, 10**5)), ("0.000015", Fraction(15, 10**6)), ("1/3", Fraction(1, 3)),
    ("2/3", Fraction(2, 3)), ("1E14", Fraction(10**14)), ("999999999999999", Fraction(10**15 - 1)),
    ("1E15", Fraction(10**15)), ("1E16", Fraction(10**16)),
    ("123456789012345678", Fraction(123456789012345678)),
    ("0.1 stored as single", single_round(Fraction(1, 10))[1]),
    ("0.001", Fraction(1, 1000)), ("123.456", Fraction(123456, 1000)),
    ("0.00009999", Fraction(9999, 10**8)), ("9999999999999995", Fraction(9999999999999995)),
    ("999999999999999.5", Fraction(1999999999999999, 2)),
    ("0.99999999999999995", Fraction(99999999999999995, 10**17)),
    ("-2^64", Fraction(-(2**64))), ("2^127", Fraction(2**127)),
    ("1E4932", Fraction(10**4932)), ("largest extended", None), ("smallest normal", None),
    ("largest subnormal", None), ("-smallest subnormal", None),
    ("1234567.875", Fraction(9876543, 8)), ("1E-300", Fraction(1, 10**300)),
    ("1234567890123454", Fraction(1234567890123454)),
    ("1234567890123455", Fraction(1234567890123455)),
]

SPECIAL_BITS = {
    "negative zero": (0x8000, 0),
    "largest extended": (0x7FFE, (1 << 64) - 1),
    "smallest normal": (0x0001, 1 << 63),
    "largest subnormal": (0x0000, (1 << 63) - 1),
    "-smallest subnormal": (0x8000, 1),
}

# Stored single inputs of the cents rounding, as bit patterns or exact values.
CENTS_SINGLES = [
    ("0.125", Fraction(1, 8)), ("0.375", Fraction(3, 8)), ("2.675", Fraction(2675, 1000)),
    ("1.005", Fraction(1005, 1000)), ("-0.005", Fraction(-5, 1000)), ("-0.006", Fraction(-6, 1000)),
    ("1628.8946533203125", Fraction(16288946533203125, 10**13)), ("1102.5", Fraction(11025, 10)),
    ("1050", Fraction(1050)), ("-1050", Fraction(-1050)), ("1E16", Fraction(10**16)),
    ("0.1", Fraction(1, 10)), ("1234567.89", Fraction(123456789, 100)),
    ("12345678.91", Fraction(1234567891, 100)), ("0.005", Fraction(5, 1000)),
    ("0.015", Fraction(15, 1000)), ("-0.125", Fraction(-1, 8)),
    ("92233718306963456", Fraction(92233718306963456)),
    ("-92233718306963456", Fraction(-92233718306963456)),
    ("92233726896898048", Fraction(92233726896898048)),
    ("-92233726896898048", Fraction(-92233726896898048)),
    ("1E17", Fraction(10**17)), ("2^127", Fraction(2**127)), ("1E-30", Fraction(1, 10**30)),
]

# Extended inputs of the cents rounding around the ends of the int64 range: the extended number
# nearest to +-2^63 / 100, moved by some units in the last place, with the rounded hundredfold
# p - (+-2^63) that the name promises.
CENTS_EXTENDED = [
    ("cents 2^63 - 5/2 (a tie, to even)", 1, -3, Fraction(-5, 2)),
    ("cents 2^63 - 2", 1, -2, Fraction(-2)),
    ("cents 2^63 - 1 = INT64_MAX", 1, -1, Fraction(-1)),
    ("cents 2^63", 1, 0, Fraction(0)),
    ("cents 2^63 + 1", 1, 1, Fraction(1)),
    ("cents -2^63 + 1", -1, -1, Fraction(1)),
    ("cents -2^63 = INT64_MIN", -1, 0, Fraction(0)),
    ("cents -2^63 - 1", -1, 1, Fraction(-1)),
]

# Simple interest: (A or E text, Z text, n).
SIMPLE = [
    ("1000", "5", 10), ("1500", "5", 10), ("1000", "50", 1), ("1000", "-10", 20),
    ("1000", "-100", 1), ("1000", "-25", 4), ("1000", "-50", 2), ("0", "-100", 1),
    ("1000", "0", 500), ("1234,56", "3,75", 7), ("100", "3", 30), ("1000", "5", 0),
    ("1000", "-150", 1), ("1E38", "100", 500), ("3E38", "1", 10), ("1E-40", "5", 10),
    # The ends of the 32-bit term: n * Z needs 55 bits and stays exact.
    ("1", "16777215", 2147483647), ("1", "16777215", -2147483648),
]

# Texts of the single-precision store at the ends of the single range: the largest finite
# single and the overflow threshold 2^128 - 2^103, the largest subnormal and the smallest
# normal, half and one and a half of the smallest subnormal.
STORED_TEXTS = [
    "3,4028235677973366E38", "3,4028235677973367E38", "-3,4028235677973366E38",
    "-3,4028235677973367E38", "340282356779733661637539395458142568448",
    "1,17549428075736429E-38", "1,17549428075736430E-38", "1,1754943508222875E-38",
    "7,00649232162408535E-46", "7,00649232162408536E-46", "-7,00649232162408536E-46",
    "2,1019476964872256E-45", "2,1019476964872257E-45",
]


# The three-step scaling at the table's end: (name, extended bits, k).
SCALE_CASES = [
    ("largest / 10^5119", (0x7FFE, (1 << 64) - 1), -5119),
    ("smallest subnormal * 10^5119", (0x0000, 1), 5119),
    ("smallest subnormal * 10^5120", (0x0000, 1), 5120),
]


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def store(q):
    r = single_round(q)
    return None if r is None else r


def parse_bits(text):
    """The bits the scanner gives for text, or None for an invalid text."""
    result = parse(text)
    if result is None:
        return None
    value, negative = result
    if negative:
        return ext_bits(-value, negative_zero=value == 0)
    return ext_bits(value)


def stored_single(text):
    """The stored single of a text as bits, or the failure class."""
    result = parse(text)
    if result is None:
        return "EConvertError"
    value, negative = result
    stored = single_round(-value if negative else value)
    if stored is None:
        return "EOverflow"
    bits = stored[0] | (0x80000000 if negative else 0)
    return f"{bits:08X}"


def cents_extended_rows():
    rows = []
    for name, sign, units, offset in CENTS_EXTENDED:
        se, sig = ext.encode(Fraction(sign * 2**63, 100))
        bits = (se, sig + units)
        x = ext.decode(bits)
        assert rnd(x * 100) - sign * 2**63 == offset, name
        c = cents(x)
        if isinstance(c, str):
            rows.append(f"    {{{c_string(name)}, {c_string(bits_text(bits))}, {c_string(c)}, \"\"}},")
        else:
            cb = ext.encode(c)
            rows.append(f"    {{{c_string(name)}, {c_string(bits_text(bits))},\n"
                        f"     {c_string(bits_text(cb))}, {c_string(format_value(cb))}}},")
    return rows


def simple_rows():
    rows = []
    for amount_text, rate_text, n in SIMPLE:
        amount, amount_neg = parse(amount_text)
        rate, rate_neg = parse(rate_text)
        a_bits, a = store(-amount if amount_neg else amount)
        z_bits, z = store(-rate if rate_neg else rate)
        f = rnd(rnd(rnd(n * z) / 100) + 1)
        forward = store(rnd(f * a))
        fwd = "EOverflow" if forward is None else f"{forward[0]:08X}"
        if f == 0:
            bwd = "EInvalidOp" if a == 0 else "EZeroDivide"
        else:
            backward = store(rnd(a / f))
            bwd = "EOverflow" if backward is None else f"{backward[0]:08X}"
        rows.append(f"    {{{c_string(amount_text)}, {c_string(rate_text)}, {n}, "
                    f"{c_string(bits_text(ext.encode(f)))}, {c_string(fwd)}, {c_string(bwd)}}},")
    return rows


def main():
    out = [
        "// Generated by tools/gen_calc_expectations.py from exact rational arithmetic; do not edit.",
        "// Texts use ',' as the decimal separator; extended values are \"SEXP:SIGNIFICAND\" in hex.",
        "",
        "// ZahlAusText: text -> extended bits.",
        "struct ParseExpectation {",
        "    const char* text;",
        "    const char* bits;",
        "};",
        "constexpr ParseExpectation kParseExpectations[] = {",
    ]
    for text in PARSE_TEXTS:
        result = parse(text)
        assert result is not None, text
        value, negative = result
        if negative:
            out.append(f"    {{{c_string(text)}, {c_string(ext_bits(-value, negative_zero=value == 0))}}},")
        else:
            out.append(f"    {{{c_string(text)}, {c_string(ext_bits(value))}}},")
    out += ["};", "",
            "// ZahlAusText: texts it rejects.",
            "constexpr const char* kInvalidParseTexts[] = {"]
    for text in INVALID_TEXTS:
        assert parse(text) is None, text
        out.append(f"    {c_string(text)},")
    out += ["};", "",
            "// ZahlAusText of long texts: head, that many '0', tail -> extended bits or the",
            "// failure class.",
            "struct LongParseExpectation {",
            "    const char* head;",
            "    int zeros;",
            "    const char* tail;",
            "    const char* bits; // or the failure class",
            "};",
            "constexpr LongParseExpectation kLongParseExpectations[] = {"]
    for head, zeros, tail in LONG_TEXTS:
        bits = parse_bits(head + "0" * zeros + tail) or "EConvertError"
        out.append(f"    {{{c_string(head)}, {zeros}, {c_string(tail)}, {c_string(bits)}}},")
    out += ["};", "",
            "// ZahlAlsText: extended bits -> text.",
            "struct FormatExpectation {",
            "    const char* name;",
            "    const char* bits;",
            "    const char* text;",
            "};",
            "constexpr FormatExpectation kFormatExpectations[] = {"]
    for name, value in FORMAT_VALUES:
        bits = SPECIAL_BITS[name] if value is None else ext.encode(value)
        out.append(f"    {{{c_string(name)}, {c_string(bits_text(bits))}, "
                   f"{c_string(format_value(bits))}}},")
    out += ["};", "",
            "// AufCentRunden and BetragText of stored singles: single bits -> cents value bits and",
            "// text, or the failure class.",
            "struct CentsExpectation {",
            "    const char* name;",
            "    unsigned single;",
            "    const char* bits; // or the failure class",
            "    const char* text;",
            "};",
            "constexpr CentsExpectation kCentsExpectations[] = {"]
    for name, value in CENTS_SINGLES:
        single_bits, x = single_round(value)
        c = cents(x)
        if isinstance(c, str):
            out.append(f"    {{{c_string(name)}, 0x{single_bits:08X}u, {c_string(c)}, \"\"}},")
        else:
            bits = ext.encode(c)
            out.append(f"    {{{c_string(name)}, 0x{single_bits:08X}u, {c_string(bits_text(bits))}, "
                       f"{c_string(format_value(bits))}}},")
    out += ["};", "",
            "// AufCentRunden and BetragText of extended values: value bits -> cents value bits and",
            "// text, or the failure class.",
            "struct CentsExtendedExpectation {",
            "    const char* name;",
            "    const char* value;",
            "    const char* bits; // or the failure class",
            "    const char* text;",
            "};",
            "constexpr CentsExtendedExpectation kCentsExtendedExpectations[] = {"]
    out += cents_extended_rows()
    out += ["};", "",
            "// The single-precision store of a text: text -> single bits or the failure class.",
            "struct StoredExpectation {",
            "    const char* text;",
            "    const char* single; // or the failure class",
            "};",
            "constexpr StoredExpectation kStoredExpectations[] = {"]
    for text in STORED_TEXTS:
        out.append(f"    {{{c_string(text)}, {c_string(stored_single(text))}}},")
    out += ["};", "",
            "// The three-step decimal scaling: value bits, k -> result bits or the failure class.",
            "struct ScaleExpectation {",
            "    const char* name;",
            "    const char* value;",
            "    int k;",
            "    const char* result; // or the failure class",
            "};",
            "constexpr ScaleExpectation kScaleExpectations[] = {"]
    for name, bits, k in SCALE_CASES:
        try:
            result = bits_text(ext.encode(scale(ext.decode(bits), k)))
        except Overflow:
            result = "EOverflow"
        out.append(f"    {{{c_string(name)}, {c_string(bits_text(bits))}, {k}, {c_string(result)}}},")
    out += ["};", "",
            "// Simple interest: amount text, rate text, n -> factor bits, Aufzinsen and Abzinsen",
            "// of the stored amount as single bits, or the failure class.",
            "struct SimpleExpectation {",
            "    const char* amount;",
            "    const char* rate;",
            "    int years;",
            "    const char* factor;",
            "    const char* forward;",
            "    const char* backward;",
            "};",
            "constexpr SimpleExpectation kSimpleExpectations[] = {"]
    out += simple_rows()
    out += ["};", ""]
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
