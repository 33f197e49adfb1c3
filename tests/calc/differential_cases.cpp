/*
 * Turns a seed and an index into the inputs of one test case, and the inputs into one line of
 * answer fields that can be compared across backends. MakeCase draws the inputs; Answer runs the
 * calculation and joins the results as hexadecimal bits, displayed texts or the class name of an
 * exception. CompoundFactorSteps and CapitalFields also accept fields taken from another line, so
 * that a difference can be traced from step to step. A changed number or order of random draws
 * gives other inputs for the same seed, and files written earlier no longer match.
 */
#include "differential_cases.h"

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <utility>

#include "calc/amount_text.h"
#include "calc/checked_steps.h"
#include "calc/faults.h"
#include "calc/interest.h"

namespace {

// splitmix64: the same numbers on every processor.
class Random {
public:
    explicit Random(uint64_t state) : state_(state) {}
    // The state advances by an odd constant modulo 2^64, so it takes every 64-bit value before
    // repeating; the mixing works on the copy z and leaves the state alone.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    uint64_t Below(uint64_t n) { return Next() % n; }
    bool OneIn(uint64_t n) { return Below(n) == 0; }
    // The same draw as a length or place in a text (below n, so it fits a size_t on 32 bits too).
    size_t SizeBelow(size_t n) { return static_cast<size_t>(Below(n)); }

private:
    uint64_t state_;
};

std::string Digits(Random& z, uint64_t count) {
    std::string s;
    for (uint64_t i = 0; i < count; ++i)
        s += static_cast<char>('0' + z.Below(10));
    return s;
}

// A text of the scanner's grammar, often broken: blanks, signs, digits, separators, exponents.
std::string FreeText(Random& z) {
    static const char* const kDisturbers[] = {"x", ".", ",", "+", "-", "E", " ", "1.000,5", "e+"};
    std::string s;
    if (z.OneIn(3))
        s.append(z.SizeBelow(3), ' ');
    if (z.OneIn(3))
        s += z.OneIn(2) ? '-' : '+';
    // Both digit groups have 0 to 21 digits, so either can be missing, and a text may hold no
    // digit at all.
    s += Digits(z, z.Below(22));
    if (!z.OneIn(3))
        s += z.OneIn(8) ? '.' : ',';
    s += Digits(z, z.Below(22));
    if (z.OneIn(3)) {
        s += z.OneIn(2) ? 'E' : 'e';
        if (z.OneIn(2))
            s += z.OneIn(2) ? '-' : '+';
        s += Digits(z, z.Below(5));
    }
    if (z.OneIn(6))
        s += std::string(z.SizeBelow(3) + 1, ' ');
    if (z.OneIn(12)) {
        // One draw per statement: the order of a call's arguments is unspecified.
        const size_t place = z.SizeBelow(s.size() + 1);
        // The bound must equal the number of entries in kDisturbers. The place may also be the end
        // of the text, hence size() + 1 above.
        s.insert(place, kDisturbers[z.Below(9)]);
    }
    return s;
}

// A decimal text: mantissa digits, separator, a few fraction digits, sometimes an exponent.
std::string DecimalText(Random& z, bool withSign, uint64_t maxIntegerDigits) {
    std::string s;
    if (withSign && z.OneIn(4))
        s += '-';
    std::string integer = Digits(z, z.Below(maxIntegerDigits) + 1);
    // Strips leading zeros but keeps one digit: "007" becomes "7"; for "000" nothing is found, the
    // minimum is size - 1 = 2, and "0" remains.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    s += integer;
    if (!z.OneIn(3))
        s += ',' + Digits(z, z.Below(4) + 1);
    // The exponent runs from -40 to 39.
    if (z.OneIn(10))
        s += 'E' + std::to_string(static_cast<int64_t>(z.Below(80)) - 40);
    return s;
}

// A float's value as a text of 9 significant digits, with ',' as the separator.
std::string SingleText(float f) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(f));
    std::string s(buffer);
    for (char& c : s)
        c = c == '.' ? ',' : c;
    return s;
}

// A rate text from -150 to +1E39: everyday rates, any single in the range, and edges.
std::string RateText(Random& z) {
    static const char* const kEdges[] = {"-100",          "-150",  "0",        "1E39",
                                         "-99,99999",     "1E36",  "10",       "-10",
                                         "3,40282347E38", "1E-30", "-100,0001"};
    switch (z.Below(8)) {
    case 0:
        return kEdges[z.Below(11)];
    case 1:
    case 2: {
        // Any single between -150 and 1E39 (in magnitude classes, so that small ones occur).
        for (;;) {
            // Random bits spread the values evenly over the exponents. NaN and the infinities fail
            // the comparison below and are drawn again.
            const float f = SingleFromBits(static_cast<uint32_t>(z.Next()));
            if (f > -150.0f && f < 3.4e38f)
                return SingleText(f);
        }
    }
    case 3:
        return DecimalText(z, true, 40);
    default: {
        // Everyday rates with up to three decimals.
        const int64_t thousandths = static_cast<int64_t>(z.Below(40000)) - 9999;
        // The sign is kept apart because the whole part can be 0: -500 gives "-0,500", where -500
        // / 1000 alone would lose the minus.
        const std::string v = thousandths < 0 ? "-" : "";
        const uint64_t b = static_cast<uint64_t>(thousandths < 0 ? -thousandths : thousandths);
        // Adding 1000 and cutting the first digit keeps the zeros of the fraction: 1005 gives "1"
        // and "1005", hence "1,005".
        return v + std::to_string(b / 1000) + ',' + std::to_string(1000 + b % 1000).substr(1);
    }
    }
}

std::string CapitalText(Random& z) {
    switch (z.Below(6)) {
    case 0:
        return z.OneIn(2) ? "0" : FreeText(z);
    case 1:
        return DecimalText(z, true, 30);
    default:
        return DecimalText(z, false, 9);
    }
}

// Four digits, a colon and sixteen digits: the 21 characters by which IsBitField tells a value
// from a class name or "-". FromHex reads the same form back bit for bit.
std::string Hex(Extended x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04X:%016" PRIX64, SignExponentOf(x), SignificandOf(x));
    return buffer;
}

std::string HexSingle(float f) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08" PRIX32, BitsOfSingle(f));
    return buffer;
}

// Expects a field that passed IsBitField; parts that cannot be read stay 0.
Extended FromHex(const std::string& field) {
    uint16_t se = 0;
    uint64_t m = 0;
    std::sscanf(field.c_str(), "%4" SCNx16 ":%16" SCNx64, &se, &m);
    return ExtendedFromBits(se, m);
}

bool IsBitField(const std::string& field) {
    return field.size() == 21 && field[4] == ':';
}

// The field of a computation: its result, or the class name of its failure.
std::string Field(const std::function<std::string()>& computation) {
    // A failure becomes part of the answer, so both backends must also fail with the same class.
    try {
        return computation();
    } catch (const Exception& e) {
        return e.ClassName();
    }
}

} // namespace

// Assigns value only when reading and storing both succeed; otherwise the caller's value stays.
// Callers recognise success by the eight hexadecimal digits, so no exception class caught here may
// have a name of eight characters.
std::string StoredField(const std::string& text, float& value) {
    return Field([&] {
        value = StoreSingle(ZahlAusText(text));
        return HexSingle(value);
    });
}

// Each case gets a generator of its own, so case i can be computed without those before it, which
// lets a check take only its share. The odd multiplier gives different indexes different starting
// states.
Inputs MakeCase(uint64_t seed, uint64_t i) {
    Random z(seed ^ (i * 0xD1B54A32D192ED03u));
    Inputs e{};
    e.kind = static_cast<Case>(i % kCaseKinds);
    switch (e.kind) {
    case Case::Parse:
        e.text = z.OneIn(2) ? FreeText(z) : CapitalText(z);
        break;
    case Case::Format:
        if (z.OneIn(8)) {
            // Any 16 bits, including the exponent of infinities and NaN.
            e.signExponent = static_cast<uint16_t>(z.Next());
        } else {
            const uint64_t sign = z.OneIn(4) ? 0x8000 : 0;
            // With the exponent bias of 16383, magnitudes run from about 2^-30 to 2^69.
            e.signExponent = static_cast<uint16_t>(sign | (16383 - 30 + z.Below(100)));
        }
        e.significand = z.Next();
        // The 80-bit format stores the leading bit of the significand explicitly, and normal
        // numbers have it set. One case in 50 keeps the random bit, so unnormal encodings occur
        // too.
        if (!z.OneIn(50))
            e.significand |= uint64_t{1} << 63;
        break;
    case Case::Simple:
    case Case::Compound:
        e.text = RateText(z);
        // One case in ten takes 0, 250 or 500 years, the ends and middle of the range; the others
        // take 0 to 500.
        e.years = static_cast<int32_t>(z.OneIn(10) ? z.Below(3) * 250 : z.Below(501));
        e.start = CapitalText(z);
        e.end = CapitalText(z);
        break;
    case Case::Currency:
        e.start = CapitalText(z);
        e.end = z.OneIn(3) ? "1,95583" : DecimalText(z, false, 3);
        break;
    }
    return e;
}

// Computes (1 + z/100)^n as a power of two: n * ln(u) * log2(e) is split into a whole part i and a
// rest f, and (2^f - 1) + 1 is scaled by 2^i. For z = 100 and n = 3, u is 2, the product about 3,
// i = 3, f about 0 and the factor about 8. The returned fields hold what this backend computed; l
// and e2 replace only the input of the following step. Steps not reached stay "-".
CompoundSteps CompoundFactorSteps(int32_t n, float z, const std::string* l, const std::string* e2) {
    // The steps of FaktorZinseszins, one by one, so that the logarithm and 2^f - 1 of another
    // backend can be put in; Answer checks that they give FaktorZinseszins's own result.
    CompoundSteps s{"-", "-", "-"};
    Extended ln = 0, i = 0, f = 0;
    s.ln = Field([&] {
        const Extended u =
            checked::Add(checked::Div(LoadSingle(z), LoadSingle(100.0f)), checked::Fld1());
        ln = checked::Ln(u);
        return Hex(ln);
    });
    if (l != nullptr && IsBitField(*l))
        ln = FromHex(*l);
    else if (!IsBitField(s.ln))
        return s;
    Extended e = 0;
    s.twoToFMinusOne = Field([&] {
        // Taking off the rounded whole part leaves f below 1 in magnitude, as F2xm1 requires.
        const Extended p = checked::Mul(checked::Mul(ln, checked::Fild(n)), checked::Fldl2e());
        i = checked::Frndint(p);
        f = checked::Sub(p, i);
        e = checked::F2xm1(f);
        return Hex(e);
    });
    if (e2 != nullptr && IsBitField(*e2))
        e = FromHex(*e2);
    else if (!IsBitField(s.twoToFMinusOne))
        return s;
    s.factor = Field([&] { return Hex(checked::Fscale(checked::Add(e, checked::Fld1()), i)); });
    return s;
}

// Gives four fields in every case, with "-" where there is nothing to compute, so that a compound
// line with a readable rate has 11 fields and its positions stay fixed.
std::vector<std::string> CapitalFields(const std::string& factor, float a, float e) {
    if (!IsBitField(factor))
        return {"-", "-", "-", "-"};
    const Extended f = FromHex(factor);
    float end = 0, start = 0;
    const std::string endField = Field([&] {
        end = Aufzinsen(f, a);
        return HexSingle(end);
    });
    const std::string startField = Field([&] {
        start = Abzinsen(f, e);
        return HexSingle(start);
    });
    // The texts are made from the stored singles, not from the longer intermediate results, and
    // only if storing succeeded.
    return {endField, endField.size() == 8 ? Field([&] { return BetragText(end); }) : "-",
            startField, startField.size() == 8 ? Field([&] { return BetragText(start); }) : "-"};
}

// The first field is a letter for the kind; the fields after it have fixed positions on which the
// comparison of two lines relies. A change here needs the cases written anew.
std::string Answer(const Inputs& e) {
    std::string line;
    const auto addField = [&line](const std::string& field) {
        if (!line.empty())
            line += ' ';
        line += field;
    };
    switch (e.kind) {
    case Case::Parse: {
        addField("P");
        addField(Field([&] { return Hex(ZahlAusText(e.text)); }));
        float value = 0;
        const std::string stored = StoredField(e.text, value);
        addField(stored);
        addField(stored.size() == 8 ? Field([&] { return BetragText(value); }) : "-");
        break;
    }
    case Case::Format: {
        const Extended x = ExtendedFromBits(e.signExponent, e.significand);
        addField("F");
        addField(ZahlAlsText(x));
        addField(Field([&] { return Hex(AufCentRunden(x)); }));
        addField(Field([&] { return BetragText(x); }));
        break;
    }
    case Case::Simple:
    case Case::Compound: {
        const bool compound = e.kind == Case::Compound;
        addField(compound ? "Z" : "S");
        float z = 0, a = 0, end = 0;
        const std::string rateField = StoredField(e.text, z);
        addField(rateField);
        // A capital that cannot be read leaves its variable at 0, and the calculation goes on with
        // that; only an unreadable rate ends the line early.
        addField(StoredField(e.start, a));
        addField(StoredField(e.end, end));
        if (rateField.size() != 8)
            break;
        std::string factor;
        if (compound) {
            const CompoundSteps s = CompoundFactorSteps(e.years, z);
            factor = Field([&] { return Hex(FaktorZinseszins(e.years, z)); });
            // The steps one by one must give FaktorZinseszins's result or its first fault.
            const std::string& steps = !IsBitField(s.ln)               ? s.ln
                                       : !IsBitField(s.twoToFMinusOne) ? s.twoToFMinusOne
                                                                       : s.factor;
            if (factor != steps)
                return "STEPS-DIFFER " + factor + " " + steps; // never a match
            addField(s.ln);
            addField(s.twoToFMinusOne);
        } else {
            factor = Field([&] { return Hex(FaktorEinfach(e.years, z)); });
        }
        addField(factor);
        for (const std::string& field : CapitalFields(factor, a, end))
            addField(field);
        break;
    }
    case Case::Currency: {
        addField("W");
        float x = 0, r = 0;
        const std::string amountField = StoredField(e.start, x);
        const std::string exchangeRateField = StoredField(e.end, r);
        addField(amountField);
        addField(exchangeRateField);
        // Unless both texts could be read, the line ends after these fields.
        if (amountField.size() == 8 && exchangeRateField.size() == 8) {
            addField(Field([&] { return BetragText(checked::Div(x, r)); }));
            addField(Field([&] { return BetragText(checked::Mul(r, x)); }));
        }
        break;
    }
    }
    return line;
}

// Splits at each single space: two in a row give an empty field, and an empty line gives one empty
// field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= line.size()) {
        const size_t end = line.find(' ', start);
        fields.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return fields;
}

// True only for two values exactly one step apart; equal values give false, as do class names,
// "-", different signs, infinities and NaN.
bool Adjacent(const std::string& a, const std::string& b) {
    if (!IsBitField(a) || !IsBitField(b))
        return false;
    const Extended x = FromHex(a), y = FromHex(b);
    const uint16_t sx = SignExponentOf(x), sy = SignExponentOf(y);
    if ((sx & 0x8000) != (sy & 0x8000) || (sx & 0x7FFF) == 0x7FFF || (sy & 0x7FFF) == 0x7FFF)
        return false;
    // Magnitudes in order: the exponent, then the significand below its leading bit, whose
    // largest value steps over into the next exponent.
    using Place = std::pair<unsigned, uint64_t>;
    const auto place = [](Extended v) {
        return Place(SignExponentOf(v) & 0x7FFFu, SignificandOf(v) & ~(uint64_t{1} << 63));
    };
    // After 3FFF:FFFFFFFFFFFFFFFF, the last value below 2, comes 4000:8000000000000000, which is 2
    // itself: the lower 63 bits return to 0 and the exponent rises by one.
    const auto next = [](Place p) {
        constexpr uint64_t kLargest = ~(uint64_t{1} << 63);
        return p.second == kLargest ? Place(p.first + 1, 0) : Place(p.first, p.second + 1);
    };
    const Place px = place(x), py = place(y);
    // Either value may be the larger, so both directions are tried.
    return next(px) == py || next(py) == px;
}
