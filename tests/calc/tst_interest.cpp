// The growth factors and the forward and backward forms, end to end from field texts:
// StoreSingle(ZahlAusText(text)) for each input, then the factor and the form.
//
// Simple-interest expectations come from tools/gen_calc_expectations.py (exact rationals, checked
// in as calc_expectations.inc). Compound-interest expectations are the worked examples of the
// savings calculator (stored results as single bit patterns and display texts), since their
// logarithm and exponential come from the unit's own fyl2x and f2xm1.

#include <QtTest>

#include "calc/interest.h"
#include "calc_test_support.h"

namespace {

#include "calc_expectations.inc"

// Rows marked with a separator run once with the comma and once with the point. The expectation
// texts are written with a comma, and WithSeparator adapts them; the fault tables for the two
// factors run with the comma only.
const char kSeparators[] = {',', '.'};

enum class Direction { Forward, Backward };

// Text is parsed to an Extended and then rounded to a single, so the result can already differ
// from the text: "16777217" reads as 16777216. The parser depends on the current decimal
// separator, so a SeparatorGuard has to be in place before the call. StoreSingle raises EOverflow
// for a value beyond the single range, such as 1E39.
float Read(const QByteArray& text) {
    const float value = StoreSingle(ZahlAusText(text.toStdString()));
    return value;
}

// The factor stays an Extended between the two calls, so a factor far outside the single range
// still reaches the form. A failure can come from either step, the factor or the form;
// compoundFaults wraps this whole call and accepts it from both.
float Compound(Direction direction, float amount, float rate, int32_t n) {
    const Extended factor = FaktorZinseszins(n, rate);
    return direction == Direction::Forward ? Aufzinsen(factor, amount) : Abzinsen(factor, amount);
}

// Row tag "A '1000' Z '5' n 10 -> 44CB9CA1 [,]".
QByteArray Tag(Direction r, const QByteArray& amount, const QByteArray& rate, int n,
               const QByteArray& expected, char sep) {
    // The parentheses around the choice are needed: + binds tighter than ?:, so without them every
    // forward tag would be just "A '". The separator at the end keeps rows apart whose texts
    // contain no decimal separator, such as "1000", and are therefore the same in both passes.
    return (r == Direction::Forward ? "A '" : "E '") + amount + "' Z '" + rate + "' n " +
           QByteArray::number(n) + " -> " + expected + " [" + sep + "]";
}

} // namespace

// Needed for addColumn<Direction> and QFETCH, which carry the value in Qt's meta-type system. The
// macro has to stand at global scope, outside the unnamed namespace, and ahead of the first use as
// a column type.
Q_DECLARE_METATYPE(Direction)

class TestInterest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test pairs each slot with the one of the same name plus _data and runs it once per row.
    // Renaming only one of a pair leaves the test without its rows.
    void simple_data();
    void simple();
    void simpleFaults_data();
    void simpleFaults();
    void compound_data();
    void compound();
    void compoundFaults_data();
    void compoundFaults();
    void factorExactlyOne_data();
    void factorExactlyOne();
    void storedText_data();
    void storedText();
};

// Qt Test calls this once, ahead of all the other slots, so the FPU is set up before any factor is
// computed.
void TestInterest::initTestCase() {
    FpuInitialize();
}

// One expectation yields up to four rows, two separators times two directions. Forward and
// backward are sorted separately: if only one of them fails, the other still gets its row here and
// the failing one goes to simpleFaults_data.
void TestInterest::simple_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QByteArray>("amount");
    QTest::addColumn<QByteArray>("rate");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("result");

    for (char sep : kSeparators)
        for (const SimpleExpectation& e : kSimpleExpectations) {
            const QByteArray amount = WithSeparator(e.amount, sep);
            const QByteArray rate = WithSeparator(e.rate, sep);
            for (Direction r : {Direction::Forward, Direction::Backward}) {
                const char* result = r == Direction::Forward ? e.forward : e.backward;
                if (result[0] == 'E')
                    continue; // a failure row
                // The values must follow in the order and with the exact types of the addColumn
                // calls above, as Qt Test checks each one against its column.
                QTest::newRow(Tag(r, amount, rate, e.years, result, sep).constData())
                    << sep << r << amount << rate << e.years << QString(e.factor)
                    << QString(result);
            }
        }
}

void TestInterest::simple() {
    QFETCH(char, sep);
    QFETCH(Direction, direction);
    QFETCH(QByteArray, amount);
    QFETCH(QByteArray, rate);
    QFETCH(int, n);
    QFETCH(QString, factor);
    QFETCH(QString, result);

    // Has to come before both Read calls, since the row's texts are written with this separator.
    SeparatorGuard separator(sep);
    const float a = Read(amount);
    const float z = Read(rate);
    const Extended f = FaktorEinfach(n, z);
    // Comparing the factor in all 80 bits before it is used separates an error in FaktorEinfach
    // from one in the form, which the rounding to a single could hide.
    QCOMPARE(ExtHex(f), factor);
    const float e = direction == Direction::Forward ? Aufzinsen(f, a) : Abzinsen(f, a);
    QCOMPARE(SingleHex(e), result);
}

// Takes exactly the directions that simple_data skips, so every expectation is tested in both
// directions between the two tables. The texts are used as they stand, which fits the comma set in
// simpleFaults.
void TestInterest::simpleFaults_data() {
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QByteArray>("amount");
    QTest::addColumn<QByteArray>("rate");
    QTest::addColumn<int>("n");
    QTest::addColumn<Failure>("failure");

    for (const SimpleExpectation& e : kSimpleExpectations)
        for (Direction r : {Direction::Forward, Direction::Backward}) {
            const char* result = r == Direction::Forward ? e.forward : e.backward;
            if (result[0] != 'E')
                continue;
            // The QByteArray wrappers are required: Qt Test streams a bare const char* as a
            // QString, which would not match these columns.
            QTest::newRow(Tag(r, e.amount, e.rate, e.years, result, ',').constData())
                << r << QByteArray(e.amount) << QByteArray(e.rate) << e.years
                << FailureFromName(result);
        }
}

void TestInterest::simpleFaults() {
    QFETCH(Direction, direction);
    QFETCH(QByteArray, amount);
    QFETCH(QByteArray, rate);
    QFETCH(int, n);
    QFETCH(Failure, failure);

    SeparatorGuard separator(',');
    FpuGuard guard;
    const float a = Read(amount);
    // The factor is computed outside the throw check, so the expected failure has to come from the
    // form. An exception raised here would not count as the expected one.
    const Extended f = FaktorEinfach(n, Read(rate));
    if (direction == Direction::Forward)
        CALC_VERIFY_THROWS(failure, Aufzinsen(f, a));
    else
        CALC_VERIFY_THROWS(failure, Abzinsen(f, a));
    // Runs after the exception has been caught, so it sees the FPU state as the throwing path left
    // it.
    VERIFY_FPU_CLEAN();
}

void TestInterest::compound_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QByteArray>("amount");
    QTest::addColumn<QByteArray>("rate");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QByteArray>("text"); // empty: the cents rounding raises EInvalidOp

    struct Example {
        Direction direction;
        const char* amount;
        const char* rate;
        int n;
        const char* result;
        const char* text;
    };
    // The second row is not an exact inverse of the first: 1628,89 is already rounded to cents, so
    // discounting gives 4479FFD2, about 999.9972, which displays as 1000. The terms 337 and 338
    // lie on either side of the display limit: in cents the amounts are about 8.90E18 and 9.79E18,
    // below and above 2^63 (about 9.22E18).
    const Example examples[] = {
        {Direction::Forward, "1000", "5", 10, "44CB9CA1", "1628,89"},
        {Direction::Backward, "1628,89", "5", 10, "4479FFD2", "1000"},
        {Direction::Forward, "1000", "5", 1, "44834000", "1050"},
        {Direction::Forward, "1000", "5", 2, "4489D000", "1102,5"}, // 1102.5
        {Direction::Backward, "1000", "50", 1, "4426AAAB", "666,67"},
        {Direction::Backward, "1000", "5", 10, "44197A73", "613,91"},
        {Direction::Forward, "100", "3", 30, "4372B9EB", "242,73"},   // 242.7262420654296875
        {Direction::Forward, "1000", "-5", 10, "4415AF2A", "598,74"}, // 598.7369384765625
        {Direction::Forward, "1000", "5", 0, "447A0000", "1000"},
        {Direction::Forward, "1000", "0", 500, "447A0000", "1000"},
        {Direction::Forward, "1000", "-99,99999", 500, "00000000", "0"},
        {Direction::Backward, "0", "-99,99999", 500, "00000000", "0"},
        {Direction::Forward, "1", "100", 127, "7F000000", ""}, // 2^127
        {Direction::Forward, "1000", "10", 337, "5B9E1361", "8,89887073060782E16"},
        {Direction::Forward, "1000", "10", 338, "5BADE21E", ""}, // 97887578895679488
        {Direction::Forward, "1000", "10", 500, "66D27B22", ""}, // the single nearest 4.9698418E23
        // The ends of the extended range, worked out by hand from log2 F = n log2(Z / 100 + 1).
        // Z 731393163264 (532A4A6E), the single below the overflow: log2 F = 16384 - 2.4E-6,
        // far more than the logarithm's error, so F is finite and E / F underflows to 0.
        {Direction::Backward, "1000", "731393163264", 500, "00000000", "0"},
        {Direction::Forward, "0", "731393163264", 500, "00000000", "0"},
        // A term beyond the field's 500 (the factor takes any 32-bit term): Z -99,99999 (the
        // single above -100) with n 695 gives log2 F = -16432.5, a subnormal factor, not 0.
        {Direction::Backward, "0", "-99,99999", 695, "00000000", "0"},
    };
    for (char sep : kSeparators)
        for (const Example& b : examples) {
            const QByteArray amount = WithSeparator(b.amount, sep);
            const QByteArray rate = WithSeparator(b.rate, sep);
            const QByteArray text = WithSeparator(b.text, sep);
            // The display text becomes part of the expected value in the tag, so a failing row
            // shows both the bit pattern and the text it stands for.
            QTest::newRow(
                Tag(b.direction, amount, rate, b.n, QByteArray(b.result) + " '" + text + "'", sep)
                    .constData())
                << sep << b.direction << amount << rate << b.n << QString(b.result) << text;
        }
}

void TestInterest::compound() {
    QFETCH(char, sep);
    QFETCH(Direction, direction);
    QFETCH(QByteArray, amount);
    QFETCH(QByteArray, rate);
    QFETCH(int, n);
    QFETCH(QString, result);
    QFETCH(QByteArray, text);

    SeparatorGuard separator(sep);
    FpuGuard guard;
    // Only the final single is compared here, not the factor.
    const float e = Compound(direction, Read(amount), Read(rate), n);
    QCOMPARE(SingleHex(e), result);
    // An empty text is itself an expectation: the single is valid and has just been compared, but
    // BetragText must refuse to display it.
    if (text.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(EInvalidOp, BetragText(e));
        VERIFY_FPU_CLEAN();
    } else {
        QCOMPARE(QByteArray::fromStdString(BetragText(e)), text);
    }
}

// The failures arise at different steps: the logarithm and the exponential inside the factor, the
// store to a single, and the division by a factor that has become 0. The first two do not depend
// on the amount or the direction.
void TestInterest::compoundFaults_data() {
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QByteArray>("amount");
    QTest::addColumn<QByteArray>("rate");
    QTest::addColumn<int>("n");
    QTest::addColumn<Failure>("failure");

    // The logarithm comes before the multiplication by n, so it faults for n = 0 as well.
    QTest::newRow("Z -100 n 0 -> EZeroDivide (logarithm of 0)")
        << Direction::Forward << QByteArray("1000") << QByteArray("-100") << 0
        << Failure::ZeroDivide;
    QTest::newRow("Z -100 n 10 -> EZeroDivide") << Direction::Backward << QByteArray("1000")
                                                << QByteArray("-100") << 10 << Failure::ZeroDivide;
    QTest::newRow("Z -150 n 0 -> EInvalidOp (logarithm of -0.5)")
        << Direction::Forward << QByteArray("1000") << QByteArray("-150") << 0
        << Failure::InvalidOp;
    QTest::newRow("Z -150 n 1 -> EInvalidOp") << Direction::Backward << QByteArray("1000")
                                              << QByteArray("-150") << 1 << Failure::InvalidOp;
    // Z / 100 + 1 is about 1E34, whose base-2 logarithm is about 112.9. Times 500 that gives about
    // 56473, far beyond the extended limit of 16384.
    QTest::newRow("Z 1E36 n 500 -> EOverflow inside the exponential")
        << Direction::Forward << QByteArray("1000") << QByteArray("1E36") << 500
        << Failure::Overflow;
    // One year more than the compound_data row that ends at 2^127. The factor 2^128 is an ordinary
    // Extended, and only the single is too small for it.
    QTest::newRow("A 1 Z 100 n 128 -> EOverflow at the store (2^128)")
        << Direction::Forward << QByteArray("1") << QByteArray("100") << 128 << Failure::Overflow;
    // log2 F is about -11822, so 1000 / F is about 2^11832. That still fits an Extended and
    // overflows only on the way to a single.
    QTest::newRow("E 1000 Z -99,99999 n 500 -> EOverflow at the store")
        << Direction::Backward << QByteArray("1000") << QByteArray("-99,99999") << 500
        << Failure::Overflow;
    // Z 731393228800 (532A4A6F), the single above Z 731393163264 of the compound table:
    // log2 F = 16384 + 6.2E-5, so the factor itself overflows, whatever the amount.
    QTest::newRow("A 0 Z 731393228800 n 500 -> EOverflow inside the exponential")
        << Direction::Forward << QByteArray("0") << QByteArray("731393228800") << 500
        << Failure::Overflow;
    // Dividing by so large a factor would give 0, as the neighbouring rate does in compound_data,
    // but the factor fails before the division is reached.
    QTest::newRow("E 1000 Z 731393228800 n 500 -> EOverflow inside the exponential")
        << Direction::Backward << QByteArray("1000") << QByteArray("731393228800") << 500
        << Failure::Overflow;
    // n 696: log2 F = -16456.1, below 2^-16446, half the smallest subnormal, so F is 0.
    QTest::newRow("E 0 Z -99,99999 n 696 -> EInvalidOp (the factor underflowed to 0)")
        << Direction::Backward << QByteArray("0") << QByteArray("-99,99999") << 696
        << Failure::InvalidOp;
    // The same zero factor gives two different failures depending on the amount: 0 / 0 is an
    // invalid operation, while a nonzero amount over 0 is a division by zero.
    QTest::newRow("E 1000 Z -99,99999 n 696 -> EZeroDivide (the factor underflowed to 0)")
        << Direction::Backward << QByteArray("1000") << QByteArray("-99,99999") << 696
        << Failure::ZeroDivide;
}

void TestInterest::compoundFaults() {
    QFETCH(Direction, direction);
    QFETCH(QByteArray, amount);
    QFETCH(QByteArray, rate);
    QFETCH(int, n);
    QFETCH(Failure, failure);

    SeparatorGuard separator(',');
    FpuGuard guard;
    // Both inputs are read ahead of the throw check. StoreSingle can raise EOverflow too, and
    // inside the check that would pass for the overflow expected from the calculation.
    const float a = Read(amount);
    const float z = Read(rate);
    CALC_VERIFY_THROWS(failure, Compound(direction, a, z, n));
    VERIFY_FPU_CLEAN();
}

// The rates are given as bit patterns, bypassing the text conversion. With n = 0 the logarithm is
// multiplied by 0 and 2^0 is 1, provided the logarithm is finite; Z -100 with n 0 faults instead,
// as compoundFaults shows.
void TestInterest::factorExactlyOne_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<quint32>("rate");

    QTest::newRow("n 0, Z 5 -> 1") << 0 << quint32(0x40A00000);
    QTest::newRow("n 0, Z -99.99999 -> 1") << 0 << BitsOfSingle(-99.99999f);
    QTest::newRow("n 0, Z 3E38 -> 1") << 0 << quint32(0x7F61B1E6);
    QTest::newRow("n 1, Z 0 -> 1") << 1 << quint32(0);
    QTest::newRow("n 500, Z 0 -> 1") << 500 << quint32(0);
    // The sign of the zero is lost in the addition: -0 / 100 + 1 is exactly 1, and its logarithm
    // is 0.
    QTest::newRow("n 500, Z -0 -> 1") << 500 << quint32(0x80000000);
}

void TestInterest::factorExactlyOne() {
    QFETCH(int, n);
    QFETCH(quint32, rate);

    // This pattern is exactly 1: the biased exponent 16383 with only the leading significand bit
    // set. An error in the last bit of the exponential would show.
    QCOMPARE(ExtHex(FaktorZinseszins(n, SingleFromBits(rate))), "3FFF:8000000000000000");
}

void TestInterest::storedText_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("single"); // or the failure class
    // Empty means that the display text is not checked, unlike in compound_data, where an empty
    // text demands an exception.
    QTest::addColumn<QByteArray>("amountText");

    struct Row {
        const char* text;
        const char* single;
        const char* amountText;
    };
    // Above 2^23 singles are at least 1 apart, so 12345678,91 becomes 12345679; 16777217 is 2^24 +
    // 1, a tie that goes to the even 16777216. Values too small for a single become a zero that
    // keeps its sign, without a failure, whereas values too large raise EOverflow.
    const Row rows[] = {
        {"1234567,89", "4996B43F", "1234567,88"}, // 1234567.875, a cents tie to even
        {"12345678,91", "4B3C614F", "12345679"},
        {"16777217", "4B800000", "16777216"},
        {"0,1", "3DCCCCCD", "0,1"},
        {"3,4028235E38", "7F7FFFFF", ""},
        {"1E-40", "000116C2", "0"},
        {"1E-50", "00000000", "0"},
        {"-1E-50", "80000000", "0"},
        {"1E39", "EOverflow", ""},
        {"-1E39", "EOverflow", ""},
        {"1E50", "EOverflow", ""},
    };
    for (char sep : kSeparators) {
        for (const Row& z : rows) {
            const QByteArray text = WithSeparator(z.text, sep);
            const QByteArray amountText = WithSeparator(z.amountText, sep);
            QTest::newRow(("'" + text + "' -> " + z.single + " [" + sep + "]").constData())
                << sep << text << QString(z.single) << amountText;
        }
        // The ends of the single range, from tools/gen_calc_expectations.py.
        for (const StoredExpectation& z : kStoredExpectations) {
            const QByteArray text = WithSeparator(z.text, sep);
            QTest::newRow(("'" + text + "' -> " + z.single + " [" + sep + "]").constData())
                << sep << text << QString(z.single) << QByteArray();
        }
    }
}

void TestInterest::storedText() {
    QFETCH(char, sep);
    QFETCH(QByteArray, text);
    QFETCH(QString, single);
    QFETCH(QByteArray, amountText);

    SeparatorGuard separator(sep);
    FpuGuard guard;
    if (single.startsWith('E')) {
        // The text converts (1E39 is a valid number); only the store overflows.
        const Extended value = ZahlAusText(text.toStdString());
        CALC_VERIFY_THROWS(FailureFromName(qPrintable(single)), StoreSingle(value));
        VERIFY_FPU_CLEAN();
        // A failed store leaves no single to compare or display.
        return;
    }
    const float value = Read(text);
    QCOMPARE(SingleHex(value), single);
    // For -1E-50 the stored bits are a negative zero, yet the expected text is "0" without a minus
    // sign.
    if (!amountText.isEmpty())
        QCOMPARE(QByteArray::fromStdString(BetragText(value)), amountText);
}

// Supplies a main without an application object. The moc include below it is needed because the
// Q_OBJECT class is defined in this source file rather than in a header.
QTEST_APPLESS_MAIN(TestInterest)
#include "tst_interest.moc"
