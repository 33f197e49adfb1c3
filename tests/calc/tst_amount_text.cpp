// Amount text: ZahlAusText, AufCentRunden, ZahlAlsText, BetragText and TrennzeichenLesen.
//
// Expected values come from tools/gen_calc_expectations.py (exact rational arithmetic, checked
// in as calc_expectations.inc) and from the worked examples; every text row runs with ',' and
// with '.' as the separator.

#include <QtTest>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

#include "calc_test_support.h"

namespace {

#include "calc_expectations.inc"

// The data functions that loop over this list enter each table row twice, once per separator,
// while the expected bits or failure stay the same for both.
const char kSeparators[] = {',', '.'};

// Row tag "'text' -> expected [sep]".
QByteArray Tag(const QByteArray& text, const QByteArray& expected, char sep) {
    // The separator at the end keeps the names of the two passes apart: the same table entry ends
    // in [,] in one pass and in [.] in the other.
    return "'" + text + "' -> " + expected + " [" + sep + "]";
}

// The text of a long row: head, that many '0', tail.
QByteArray LongText(const LongParseExpectation& e) {
    return QByteArray(e.head) + QByteArray(e.zeros, '0') + e.tail;
}

// Its tag, with the zeros counted: "',1[4932 zeros]E-186' -> ... [,]".
QByteArray LongTag(const LongParseExpectation& e, char sep) {
    const QByteArray text =
        QByteArray(e.head) + "[" + QByteArray::number(e.zeros) + " zeros]" + e.tail;
    return Tag(WithSeparator(text, sep), e.bits, sep);
}

// "'<text>' ist kein gültiger Gleitkommawert"
QByteArray ConvertMessage(const QByteArray& text) {
    // The text goes in as raw bytes and the caller compares bytes, so a row holding a no-break
    // space (C2 A0) is checked without any decoding.
    return "'" + text + "' ist kein gültiger Gleitkommawert";
}

// Divides without storing the quotient to single, so the caller gets a value carrying more digits
// than any single could hold.
Extended ExtendedQuotient(int32_t a, float b) {
    return checked::Div(checked::Fild(a), LoadSingle(b));
}

// A locale whose decimal point is longer than one byte: installed (locales-all), or built by the
// test calc_test_locales into the folder SPARBUCH_TEST_LOCALES names, which then serves as LOCPATH.
constexpr char kTwoByteLocale[] = "ps_AF.UTF-8";

std::optional<std::string> TestLocalePath() {
    const char* folder = std::getenv("SPARBUCH_TEST_LOCALES");
    if (!folder || *folder == '\0')
        return std::nullopt;
    const std::string built = std::string(folder) + "/" + kTwoByteLocale + "/LC_NUMERIC";
    if (std::FILE* file = std::fopen(built.c_str(), "rb")) {
        std::fclose(file);
        return std::string(folder);
    }
    return std::nullopt; // not built here: the installed locales serve
}

} // namespace

// glibc's newlocale does not free the search list it builds from LOCPATH (the two-byte row's);
// only that allocation is excused under the leak checker.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:argz_add_sep\n";
}

// Qt Test calls each _data slot first and then runs the slot of the same name once per row. The
// tests share two pieces of global state, Dezimaltrennzeichen and the control word of the
// floating-point unit, so a test that changes either must not let the change reach the next one.
class TestAmountText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void parse_data();
    void parse();
    void parseInvalid_data();
    void parseInvalid();
    void nulEndsTheText();
    void manyFractionDigits();
    void callersControlWord_data();
    void callersControlWord();
    void overflowStaysConvertError();

    void roundToCents_data();
    void roundToCents();
    void roundToCentsFaults_data();
    void roundToCentsFaults();
    void amountTextOfExtended();

    void format_data();
    void format();

    void readSeparator_data();
    void readSeparator();
};

void TestAmountText::initTestCase() {
    // Runs once before the first test. The bit patterns expected below presuppose the program's
    // control word.
    FpuInitialize();
}

void TestAmountText::parse_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("bits");

    for (char sep : kSeparators) {
        for (const ParseExpectation& e : kParseExpectations) {
            const QByteArray text = WithSeparator(e.text, sep);
            QTest::newRow(Tag(text, e.bits, sep).constData()) << sep << text << QString(e.bits);
        }
        for (const LongParseExpectation& e : kLongParseExpectations)
            if (e.bits[0] != 'E')
                QTest::newRow(LongTag(e, sep).constData())
                    << sep << WithSeparator(LongText(e), sep) << QString(e.bits);
    }
}

void TestAmountText::parse() {
    QFETCH(char, sep);
    QFETCH(QByteArray, text);
    QFETCH(QString, bits);

    SeparatorGuard separator(sep);
    // Comparing bit patterns is stricter than comparing numbers: it tells -0 (8000:0...) from +0
    // (0000:0...) and shows an error in the last bit of the significand.
    QCOMPARE(ExtHex(ZahlAusText(text.toStdString())), bits);
    VERIFY_FPU_CLEAN();
}

void TestAmountText::parseInvalid_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<QByteArray>("text");

    const QByteArray invalid[] = {
        "",
        "   ",
        "\t1",
        "1\t",
        "\xC2\xA0"
        "1",
        "1\xC2\xA0",
        "++5",
        "- 5",
        "5-",
        "+-1",
        "-",
        "+",
        "1.5",
        "0.00",
        "1.000,50",
        "1 000",
        "1,2,3",
        ",,",
        "1,5,",
        "12a",
        "abc",
        " 1x",
        "E7",
        "e",
        "-E7",
        "1E--5",
        "1E+-5",
        "1e5 5",
        "1e3.5",
        "0x10",
        "1E4933",
        "1E4999",
        "1E5000",
        "1E-5119",
        "1E500000",
        "9,99999999999999999999E4932",
        QByteArray("1") + QByteArray(4933, '0'),
    };
    for (char sep : kSeparators) {
        for (const QByteArray& raw : invalid) {
            const QByteArray text = WithSeparator(raw, sep);
            QTest::newRow(Tag(text.left(40), "EConvertError", sep).constData()) << sep << text;
        }
        // Just past the scanner's limits, as tools/gen_calc_expectations.py's model rejects them.
        for (const char* raw : kInvalidParseTexts) {
            const QByteArray text = WithSeparator(raw, sep);
            QTest::newRow(Tag(text, "EConvertError", sep).constData()) << sep << text;
        }
        for (const LongParseExpectation& e : kLongParseExpectations)
            if (e.bits[0] == 'E')
                QTest::newRow(LongTag(e, sep).constData())
                    << sep << WithSeparator(LongText(e), sep);
    }
}

void TestAmountText::parseInvalid() {
    QFETCH(char, sep);
    QFETCH(QByteArray, text);

    SeparatorGuard separator(sep);
    // The first call settles that the text is rejected and that the unit is clean afterwards. The
    // second call exists only to get at the message, so its try block needs no branch for a call
    // that returns.
    QVERIFY_THROWS_EXCEPTION(EConvertError, ZahlAusText(text.toStdString()));
    VERIFY_FPU_CLEAN();
    try {
        ZahlAusText(text.toStdString());
    } catch (const EConvertError& e) {
        QCOMPARE(QByteArray::fromStdString(e.Message()), ConvertMessage(text));
    }
}

// The explicit lengths 4 and 3 matter: without them std::string would stop at the NUL and the
// bytes behind it would never reach the scanner. The expected pattern is 12 = 1.5 * 2^3, thus
// exponent 16383 + 3 = 4002 hex and significand C000...
void TestAmountText::nulEndsTheText() {
    SeparatorGuard separator(',');
    // Bytes after an embedded NUL are not read ...
    QCOMPARE(ExtHex(ZahlAusText(std::string("12\0x", 4))), "4002:C000000000000000");
    // ... but an invalid text is quoted whole, as passed in.
    const std::string text("a\0b", 3);
    try {
        ZahlAusText(text);
        QFAIL("'a' is no number");
    } catch (const EConvertError& e) {
        // Message() is compared as a std::string, so the NUL and the b behind it count; a
        // comparison of C strings would end at the NUL.
        QCOMPARE(e.Message(), "'" + text + "' ist kein gültiger Gleitkommawert");
    }
}

void TestAmountText::manyFractionDigits() {
    SeparatorGuard separator(',');
    // Any number of digits is read: 5000 fraction zeros before a 1 scale by 10^-5001, which
    // underflows to 0; more than 5120 give 0 by rule.
    const std::string small = "0," + std::string(5000, '0') + "1";
    // The smallest subnormal is about 3.6E-4951, so 1E-5001 is far below half of it and rounds to
    // zero.
    QCOMPARE(ExtHex(ZahlAusText(small)), "0000:0000000000000000");
    // The exponent E3 does not rescue the value, which is 7E-5998, and the minus sign must survive
    // as the sign bit of the zero.
    const std::string tiny = "-0," + std::string(6000, '0') + "7E3";
    QCOMPARE(ExtHex(ZahlAusText(tiny)), "8000:0000000000000000");
    // 4932 digits stay in range, the accumulation overflows one digit later.
    QVERIFY(ZahlAusText("1" + std::string(4931, '0')) > 0);
    QVERIFY_THROWS_EXCEPTION(EConvertError, ZahlAusText("1" + std::string(4933, '0')));
    VERIFY_FPU_CLEAN();
}

void TestAmountText::callersControlWord_data() {
    QTest::addColumn<quint16>("word");

    // Bits 10 and 11 of the word select the rounding and bits 8 and 9 the precision; the low six
    // bits mask the exceptions. 0x173F thus has rounding 01 (down), 0x1F3F rounding 11 (toward
    // zero), and 0x123F precision 10 (53 bits). All three keep every exception masked.
    QTest::newRow("round down 0x173F") << quint16(0x173F);
    QTest::newRow("round toward zero 0x1F3F") << quint16(0x1F3F);
    QTest::newRow("53-bit precision 0x123F") << quint16(0x123F);
}

// Results are collected in locals and compared only after kControlWord is back, because a failing
// QCOMPARE leaves the function at once and the test framework should not run under the odd word.
void TestAmountText::callersControlWord() {
    QFETCH(quint16, word);

    SeparatorGuard separator(',');
    FpuGuard guard;
    FpuSetControlWord(word);
    // The scanner rounds to nearest at 64 bits whatever the caller set ...
    const QString value = ExtHex(ZahlAusText("0,1"));
    const uint16_t after = FpuControlWord();
    const uint16_t status = FpuStatus() & x87::kExceptionFlags;
    bool caught = false;
    try {
        ZahlAusText("1E4933");
    } catch (const EConvertError&) {
        caught = true;
    }
    const uint16_t afterFailure = FpuControlWord();
    FpuSetControlWord(kControlWord);
    // 0.1 is CCCC... without end in hex, so rounding to nearest at 64 bits ends in CD, while
    // rounding down or toward zero would end in CC.
    QCOMPARE(value, "3FFB:CCCCCCCCCCCCCCCD");
    // ... and gives the caller's word back, with its own flags cleared, on both paths.
    QCOMPARE(after, word);
    QCOMPARE(status, 0);
    QVERIFY(caught);
    QCOMPARE(afterFailure, word);
}

void TestAmountText::overflowStaysConvertError() {
    // Even under a word with unmasked traps, the scanner's overflow stays a conversion error: it
    // runs masked and clears its flags before the caller's word returns.
    SeparatorGuard separator(',');
    FpuGuard guard;
    bool convertError = false;
    uint16_t after = 0;
    {
        // The low bits 0x32 mask only the denormal, underflow and precision exceptions; invalid
        // operation, zero divide and overflow are unmasked. An overflow flag still pending when
        // this word returns would trap at a later x87 instruction.
        FpuSetControlWord(0x1332);
        try {
            ZahlAusText("1E4999");
        } catch (const EConvertError&) {
            convertError = true;
        }
        after = FpuControlWord();
        FpuSetControlWord(kControlWord);
    }
    QVERIFY(convertError);
    QCOMPARE(after, uint16_t(0x1332));
}

void TestAmountText::roundToCents_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QByteArray>("text");

    for (char sep : kSeparators) {
        for (const CentsExpectation& e : kCentsExpectations) {
            if (e.text[0] == '\0')
                continue; // a failure row
            const QByteArray text = WithSeparator(e.text, sep);
            QTest::newRow(Tag(e.name, text, sep).constData())
                << sep << ExtHex(LoadSingle(SingleFromBits(e.single))) << QString(e.bits) << text;
        }
        // Extended values whose cents lie at the ends of the int64 range.
        for (const CentsExtendedExpectation& e : kCentsExtendedExpectations) {
            if (e.text[0] == '\0')
                continue;
            const QByteArray text = WithSeparator(e.text, sep);
            QTest::newRow(Tag(e.name, QByteArray(e.bits) + " '" + text + "'", sep).constData())
                << sep << QString(e.value) << QString(e.bits) << text;
        }
    }
}

void TestAmountText::roundToCents() {
    QFETCH(char, sep);
    QFETCH(QString, value);
    QFETCH(QString, bits);
    QFETCH(QByteArray, text);

    SeparatorGuard separator(sep);
    const Extended x = ExtFromHex(value);
    QCOMPARE(ExtHex(AufCentRunden(x)), bits);
    QCOMPARE(QByteArray::fromStdString(BetragText(x)), text);
}

void TestAmountText::roundToCentsFaults_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<Failure>("failure");

    for (const CentsExpectation& e : kCentsExpectations)
        if (e.text[0] == '\0')
            QTest::newRow(QByteArray(e.name).append(" -> ").append(e.bits).constData())
                << ExtHex(LoadSingle(SingleFromBits(e.single))) << FailureFromName(e.bits);
    // The unit gives INT64_MIN for an integer out of range as well: only its invalid flag
    // tells these rows from the valid cents -2^63 in roundToCents.
    for (const CentsExtendedExpectation& e : kCentsExtendedExpectations)
        if (e.text[0] == '\0')
            QTest::newRow(QByteArray(e.name).append(" -> ").append(e.bits).constData())
                << QString(e.value) << FailureFromName(e.bits);
    QTest::newRow("+inf -> EInvalidOp") << "7FFF:8000000000000000" << Failure::InvalidOp;
    QTest::newRow("-inf -> EInvalidOp") << "FFFF:8000000000000000" << Failure::InvalidOp;
    QTest::newRow("NaN -> EInvalidOp") << "7FFF:C000000000000000" << Failure::InvalidOp;
    // x * 100 leaves the extended range before the rounding to an integer is reached.
    QTest::newRow("1E4931 -> EOverflow") << "7FFB:AC23C22116CBF8A3" << Failure::Overflow;
}

void TestAmountText::roundToCentsFaults() {
    QFETCH(QString, value);
    QFETCH(Failure, failure);

    FpuGuard guard;
    CALC_VERIFY_THROWS(failure, AufCentRunden(ExtFromHex(value)));
    VERIFY_FPU_CLEAN();
    // BetragText must pass the failure on instead of returning some text. The state is checked
    // after each of the two calls, so a leftover flag can be pinned to one of them.
    CALC_VERIFY_THROWS(failure, BetragText(ExtFromHex(value)));
    VERIFY_FPU_CLEAN();
}

void TestAmountText::amountTextOfExtended() {
    // An unstored quotient: 1000 / 0.3f = 3333.33320087857... -> "3333,33".
    SeparatorGuard separator(',');
    QCOMPARE(BetragText(ExtendedQuotient(1000, 0.3f)), "3333,33");
    // Changing the separator between two equal calls shows that it is looked up at each call.
    Dezimaltrennzeichen = '.';
    QCOMPARE(BetragText(ExtendedQuotient(1000, 0.3f)), "3333.33");
}

void TestAmountText::format_data() {
    QTest::addColumn<char>("sep");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QByteArray>("text");

    struct Extra {
        const char* name;
        const char* bits;
        const char* text;
    };
    // The sign of an infinity or NaN is not shown. The pseudo-infinity and the unnormal lack the
    // leading significand bit that their exponents require, and both must print as NAN.
    const Extra extras[] = {
        {"+inf", "7FFF:8000000000000000", "INF"},
        {"-inf", "FFFF:8000000000000000", "INF"},
        {"qNaN", "7FFF:C000000000000000", "NAN"},
        {"-qNaN", "FFFF:C000000000000000", "NAN"},
        {"pseudo-infinity", "7FFF:0000000000000000", "NAN"},
        {"unnormal", "4000:4000000000000000", "NAN"},
        {"1.5", "3FFF:C000000000000000", "1,5"},
    };
    for (char sep : kSeparators) {
        for (const FormatExpectation& e : kFormatExpectations) {
            const QByteArray text = WithSeparator(e.text, sep);
            QTest::newRow(Tag(e.name, text, sep).constData()) << sep << QString(e.bits) << text;
        }
        for (const Extra& e : extras) {
            const QByteArray text = WithSeparator(e.text, sep);
            QTest::newRow(Tag(e.name, text, sep).constData()) << sep << QString(e.bits) << text;
        }
    }
}

void TestAmountText::format() {
    QFETCH(char, sep);
    QFETCH(QString, bits);
    QFETCH(QByteArray, text);

    SeparatorGuard separator(sep);
    const std::string result = ZahlAlsText(ExtFromHex(bits));
    QCOMPARE(QByteArray::fromStdString(result), text);
    // 23 bytes is the longest form with 15 digits: sign, 15 digits, separator, E, exponent sign
    // and four exponent digits, 1 + 15 + 1 + 1 + 1 + 4.
    QVERIFY(result.size() <= 23);
}

void TestAmountText::readSeparator_data() {
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcNumeric");
    QTest::addColumn<char>("expected");

    QTest::newRow("LC_ALL=de_DE.UTF-8 -> ','") << QByteArray("de_DE.UTF-8") << QByteArray() << ',';
    QTest::newRow("LC_ALL=C -> '.'") << QByteArray("C") << QByteArray() << '.';
    QTest::newRow("LC_ALL=POSIX -> '.'") << QByteArray("POSIX") << QByteArray() << '.';
    QTest::newRow("LC_ALL=C.UTF-8 -> '.'") << QByteArray("C.UTF-8") << QByteArray() << '.';
    QTest::newRow("unknown locale -> fallback '.'")
        << QByteArray("xx_NOWHERE.UTF-8") << QByteArray() << '.';
    QTest::newRow("LC_NUMERIC=de_DE.UTF-8 alone -> ','")
        << QByteArray() << QByteArray("de_DE.UTF-8") << ',';
    QTest::newRow("LC_ALL=C beats LC_NUMERIC=de_DE.UTF-8 -> '.'")
        << QByteArray("C") << QByteArray("de_DE.UTF-8") << '.';
    // U+066B, the Arabic decimal separator, is two bytes in UTF-8: no one-byte separator.
    QTest::newRow("LC_ALL=ps_AF.UTF-8 (two-byte point) -> '.'")
        << QByteArray(kTwoByteLocale) << QByteArray() << '.';
}

void TestAmountText::readSeparator() {
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcNumeric);
    QFETCH(char, expected);

    auto value = [](const QByteArray& v) {
        return v.isNull() ? std::nullopt : std::optional<std::string>(v.toStdString());
    };
    SeparatorGuard separator('#');
    // The built locale is searched for only in its own row: LOCPATH hides the installed ones.
    std::optional<EnvironmentGuard> path;
    if (lcAll == kTwoByteLocale)
        path.emplace("LOCPATH", TestLocalePath());
    EnvironmentGuard all("LC_ALL", value(lcAll));
    EnvironmentGuard numeric("LC_NUMERIC", value(lcNumeric));
    EnvironmentGuard lang("LANG", std::nullopt);
    if (lcAll == kTwoByteLocale) {
        // The row means something only where the locale loads and its point is two bytes.
        const locale_t locale = newlocale(LC_NUMERIC_MASK, kTwoByteLocale, locale_t(nullptr));
        QVERIFY2(locale != locale_t(nullptr),
                 "ps_AF.UTF-8 is neither installed nor built by calc_test_locales");
        QCOMPARE(std::strlen(nl_langinfo_l(RADIXCHAR, locale)), size_t(2));
        freelocale(locale);
    }
    TrennzeichenLesen();
    QCOMPARE(Dezimaltrennzeichen, expected);
}

QTEST_APPLESS_MAIN(TestAmountText)
#include "tst_amount_text.moc"
