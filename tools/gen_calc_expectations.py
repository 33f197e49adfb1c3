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
    if k < 0 and a >= 5120:
        return Fraction(0)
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

# Simple interest: (A or E text, Z text, n).
SIMPLE = [
    ("1000", "5", 10), ("1500", "5", 10), ("1000", "50", 1), ("1000", "-10", 20),
    ("1000", "-100", 1), ("1000", "-25", 4), ("1000", "-50", 2), ("0", "-100", 1),
    ("1000", "0", 500), ("1234,56", "3,75", 7), ("100", "3", 30), ("1000", "5", 0),
    ("1000", "-150", 1), ("1E38", "100", 500), ("3E38", "1", 10), ("1E-40", "5", 10),
]


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def store(q):
    r = single_round(q)
    return None if r is None else r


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
