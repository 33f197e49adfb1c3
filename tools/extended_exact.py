"""Exact model of the x87 80-bit extended format, for the generators in this folder.

Values are fractions.Fraction; rounding is to nearest with ties to even at 64 significand bits,
with gradual underflow and overflow to infinity, as the x87 unit does with all exceptions masked.
A value is encoded as (sign_exponent, significand): the 16-bit sign/exponent field and the 64-bit
significand with its explicit leading bit.
"""

from fractions import Fraction

BIAS = 16383
MAX_BIASED = 0x7FFF
# The quantum of the subnormal range: 2^(1 - 16383 - 63).
MIN_QUANTUM_EXP = 1 - BIAS - 63
INFINITY = "inf"


def _round_half_even(q: Fraction) -> int:
    n = q.numerator // q.denominator
    rest = q - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return n


def _floor_log2(q: Fraction) -> int:
    """The e with 2^e <= q < 2^(e+1), for q > 0."""
    e = q.numerator.bit_length() - q.denominator.bit_length()
    if Fraction(2) ** e > q:
        e -= 1
    while Fraction(2) ** (e + 1) <= q:
        e += 1
    return e


def encode(q):
    """The encoding of the extended number nearest to q (a Fraction, or INFINITY with a sign)."""
    if isinstance(q, tuple):  # (sign, INFINITY)
        return ((0x8000 if q[0] < 0 else 0) | MAX_BIASED, 1 << 63)
    sign = 0x8000 if q < 0 else 0
    a = abs(q)
    if a == 0:
        return (sign, 0)
    e = max(_floor_log2(a), 1 - BIAS)  # below the normal range the quantum stays fixed
    n = _round_half_even(a / Fraction(2) ** (e - 63))
    if n == 1 << 64:
        n >>= 1
        e += 1
    if n < (1 << 63):  # subnormal (or rounded up to the smallest normal)
        return (sign, n) if n else (sign, 0)
    biased = e + BIAS
    if biased >= MAX_BIASED:
        return (sign | MAX_BIASED, 1 << 63)
    return (sign | biased, n)


def decode(bits):
    """The exact value of an encoding; None for infinities and NaNs."""
    sign_exponent, significand = bits
    biased = sign_exponent & MAX_BIASED
    if biased == MAX_BIASED:
        return None
    exp = max(biased, 1) - BIAS - 63
    value = significand * Fraction(2) ** exp
    return -value if sign_exponent & 0x8000 else value


def is_infinite(bits):
    return (bits[0] & MAX_BIASED) == MAX_BIASED and bits[1] == 1 << 63


def rounded(q: Fraction):
    """q rounded to extended, as (value or None for overflow, overflowed)."""
    bits = encode(q)
    if is_infinite(bits):
        return None, True
    return decode(bits), False
