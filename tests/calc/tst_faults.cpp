// The failure classes and their messages.

#include <QtTest>

#include <memory>

#include "calc/faults.h"

// Checks the exception classes by name, message bytes and place in the hierarchy, then the helper
// that throws the conversion error. The class rows build their exceptions directly and look at
// them through a base pointer, without throwing. The conversion tests go through RaiseConvertError
// and read the message or the recorded address from the caught object.
class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void classes_data();
    void classes();
    void convertError_data();
    void convertError();
    void convertErrorWithNul();
    void addressOfTheRaiser();
};

// Shared pointers let a column hold different exception classes under one type; storing Exception
// by value would slice off the derived part.
Q_DECLARE_METATYPE(std::shared_ptr<Exception>)

void TestFaults::classes_data() {
    QTest::addColumn<std::shared_ptr<Exception>>("failure");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("isMathError");

    // The cast to the base pointer is needed because QtTest requires each value to have exactly
    // the type of its column.
    QTest::newRow("EInvalidOp -> Ungültige Gleitkommaoperation")
        << std::shared_ptr<Exception>(std::make_shared<EInvalidOp>()) << QByteArray("EInvalidOp")
        << QByteArray("Ungültige Gleitkommaoperation") << true;
    QTest::newRow("EZeroDivide -> Gleitkommadivision durch Null")
        << std::shared_ptr<Exception>(std::make_shared<EZeroDivide>()) << QByteArray("EZeroDivide")
        << QByteArray("Gleitkommadivision durch Null") << true;
    QTest::newRow("EOverflow -> Gleitkommaüberlauf")
        << std::shared_ptr<Exception>(std::make_shared<EOverflow>()) << QByteArray("EOverflow")
        << QByteArray("Gleitkommaüberlauf") << true;
    QTest::newRow("EUnderflow -> Gleitkommaunterlauf")
        << std::shared_ptr<Exception>(std::make_shared<EUnderflow>()) << QByteArray("EUnderflow")
        << QByteArray("Gleitkommaunterlauf") << true;
    QTest::newRow("EConvertError of abc")
        << std::shared_ptr<Exception>(std::make_shared<EConvertError>("abc", nullptr))
        << QByteArray("EConvertError") << QByteArray("'abc' ist kein gültiger Gleitkommawert")
        << false;
}

void TestFaults::classes() {
    QFETCH(std::shared_ptr<Exception>, failure);
    QFETCH(QByteArray, className);
    QFETCH(QByteArray, message);
    QFETCH(bool, isMathError);

    QCOMPARE(QByteArray(failure->ClassName()), className);
    QCOMPARE(QByteArray::fromStdString(failure->Message()), message);
    // what() must give the same bytes as Message(), so handlers that know only std::exception see
    // the same text.
    QCOMPARE(QByteArray(failure->what()), message);
    // The floating-point failures sit below EMathError and EExternal; the conversion error does
    // not, so a handler for math errors never swallows it.
    QCOMPARE(dynamic_cast<EMathError*>(failure.get()) != nullptr, isMathError);
    // One flag serves both bases: a class is expected below EMathError and EExternal, or below
    // neither.
    QCOMPARE(dynamic_cast<EExternal*>(failure.get()) != nullptr, isMathError);
    QVERIFY(dynamic_cast<std::exception*>(failure.get()) != nullptr);
}

void TestFaults::convertError_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("abc -> 'abc' ist ...")
        << QByteArray("abc") << QByteArray("'abc' ist kein gültiger Gleitkommawert");
    // Empty input still gets its pair of quotes, with nothing between them.
    QTest::newRow("empty -> '' ist ...")
        << QByteArray("") << QByteArray("'' ist kein gültiger Gleitkommawert");
    QTest::newRow("' 1x' keeps its blank")
        << QByteArray(" 1x") << QByteArray("' 1x' ist kein gültiger Gleitkommawert");
    QTest::newRow("umlaut text kept as bytes")
        << QByteArray("Zinsä") << QByteArray("'Zinsä' ist kein gültiger Gleitkommawert");
}

void TestFaults::convertError() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, message);

    // This call proves that the helper throws the right type. Without it, a helper that returned
    // normally would skip the comparison in the catch block below and the test would pass.
    QVERIFY_THROWS_EXCEPTION(EConvertError, RaiseConvertError(text.toStdString()));
    try {
        RaiseConvertError(text.toStdString());
    } catch (const EConvertError& e) {
        QCOMPARE(QByteArray::fromStdString(e.Message()), message);
    }
}

void TestFaults::convertErrorWithNul() {
    // The message holds the whole text as passed in, bytes after an embedded NUL included.
    const std::string text("1\0x", 3);
    const EConvertError failure(text, nullptr);
    // The expected text is joined as std::string, which keeps the NUL; what() is left out because
    // a C string ends there.
    QCOMPARE(failure.Message(), "'" + text + "' ist kein gültiger Gleitkommawert");
    // The 36 bytes are the opening quote plus 35 for the closing quote and the sentence, with ü
    // taking two bytes in UTF-8. For this text the total is 3 + 36 = 39.
    QCOMPARE(failure.Message().size(), text.size() + 36);
}

void TestFaults::addressOfTheRaiser() {
    // Starts as null so that the test also fails if nothing is thrown.
    const void* address = nullptr;
    try {
        RaiseConvertError("abc");
    } catch (const Exception& e) {
        address = e.Address();
    }
    // The raising helper records where it was called from: code of this function.
    QVERIFY(address != nullptr);
    // Rules out that the helper reports its own entry point instead of the place it was called
    // from.
    QVERIFY(address != reinterpret_cast<const void*>(&RaiseConvertError));
}

QTEST_APPLESS_MAIN(TestFaults)
#include "tst_faults.moc"
