// The fatal error box of a failure that escapes start-up: module and offset of the failing code,
// the class names, the exact text and the box itself.
#include <QtGlobal>
#include <QtTest>
#include <stdexcept>

#include "app/fatal_error.h"
#include "calc/faults.h"
#include "module_map.h"
#include "support/box_recording.h"

namespace {

// The executable's file name as the build makes it.
const QString kProgram = QStringLiteral("tst_fatal_error");

// Only its address is used, as a place that is sure to lie in the executable itself.
__attribute__((noinline)) int CodeOfThisProgram(int x) {
    return x * 3 + 1;
}

// Eight is a minimum width, filled with zeros: 0x61C0 becomes "000061C0", while an offset above 32
// bits would come out longer.
QString Hex8(uintptr_t offset) {
    return QStringLiteral("%1")
        .arg(static_cast<qulonglong>(offset), 8, 16, QLatin1Char('0'))
        .toUpper();
}

enum class FailureKind {
    Conversion,
    OverflowWithoutAddress,
    MessageWithFullStop,
    LogicError,
    Integer
};

} // namespace

Q_DECLARE_METATYPE(FailureKind)

class TestFatalError : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void moduleOfAddress_data();
    void moduleOfAddress();
    void moduleOfNullAddressIsTheProgram();
    void className_data();
    void className();
    void box_data();
    void box();

private:
    ModalWatchdog dog_;
};

void TestFatalError::initTestCase() {
    dog_.Attach();
}
void TestFatalError::init() {
    dog_.Reset();
}

void TestFatalError::cleanup() {
    SPARBUCH_VERIFY_NO_UNEXPECTED_BOX(dog_);
}

void TestFatalError::moduleOfAddress_data() {
    QTest::addColumn<quintptr>("address");
    QTest::addColumn<QString>("module");
    // Expected: the file names as the loader names the modules; the starts come from
    // /proc/self/maps in the test below, not from dladdr.
    QTest::newRow("function of this program -> tst_fatal_error")
        << reinterpret_cast<quintptr>(&CodeOfThisProgram) << kProgram;
    QTest::newRow("qVersion -> libQt6Core.so.6")
        << reinterpret_cast<quintptr>(&qVersion) << QStringLiteral("libQt6Core.so.6");
}

void TestFatalError::moduleOfAddress() {
    QFETCH(quintptr, address);
    QFETCH(QString, module);
    const MapsModule maps = ModuleFromMaps(reinterpret_cast<const void*>(address));
    // Only checked for being there and not compared with module: maps names the real file behind a
    // symbolic link, which for libQt6Core.so.6 usually carries a longer version number.
    QVERIFY(!maps.file.isEmpty());
    const ModuleLocation location = ModuleOf(reinterpret_cast<const void*>(address));
    QCOMPARE(QString::fromStdString(location.module), module);
    QCOMPARE(location.offset, address - maps.start);
}

// The box rows for failures without an address show this same pair, "tst_fatal_error bei
// 00000000", so a change here has to be matched there.
void TestFatalError::moduleOfNullAddressIsTheProgram() {
    const ModuleLocation location = ModuleOf(nullptr);
    QCOMPARE(QString::fromStdString(location.module), kProgram);
    QCOMPARE(location.offset, uintptr_t(0));
}

// The number is an index into the failures array in className(), so the rows and the array must
// keep the same order.
void TestFatalError::className_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("name");
    QTest::newRow("EConvertError -> EConvertError") << 0 << "EConvertError";
    QTest::newRow("EInvalidOp -> EInvalidOp") << 1 << "EInvalidOp";
    QTest::newRow("std::runtime_error -> std::runtime_error") << 2 << "std::runtime_error";
    QTest::newRow("std::bad_alloc -> std::bad_alloc") << 3 << "std::bad_alloc";
}

void TestFatalError::className() {
    QFETCH(int, which);
    QFETCH(QString, name);
    const EConvertError convert("x", nullptr);
    const EInvalidOp invalid;
    const std::runtime_error runtime("x");
    const std::bad_alloc alloc;
    // Held as pointers to the base class, so the name can only come from the dynamic type of the
    // object; the static type would give std::exception in each row.
    const std::exception* failures[] = {&convert, &invalid, &runtime, &alloc};
    QCOMPARE(QString::fromStdString(FailureClassName(*failures[which])), name);
}

void TestFatalError::box_data() {
    QTest::addColumn<FailureKind>("kind");
    // Texts written out from the box's format "Exception %s in Modul %s bei %p.\n%s%s"; "@" stands
    // for the eight hex digits of the raising code's offset, found through /proc/self/maps.
    QTest::addColumn<QString>("text");
    QTest::newRow("EConvertError abc -> class, this program, offset, message with full stop")
        << FailureKind::Conversion
        << QStringLiteral("Exception EConvertError in Modul tst_fatal_error bei @.\n"
                          "'abc' ist kein gültiger Gleitkommawert.");
    QTest::newRow("EOverflow without address -> offset 00000000")
        << FailureKind::OverflowWithoutAddress
        << QStringLiteral("Exception EOverflow in Modul tst_fatal_error bei 00000000.\n"
                          "Gleitkommaüberlauf.");
    QTest::newRow("message ending in a full stop -> none added")
        << FailureKind::MessageWithFullStop
        << QStringLiteral("Exception std::runtime_error in Modul tst_fatal_error bei 00000000.\n"
                          "Datei fehlt.");
    // Only a final "." keeps this box from adding one, unlike ShowFailure(), which also leaves
    // "Achtung!" as it is.
    QTest::newRow("std::logic_error kaputt! -> full stop after the exclamation mark")
        << FailureKind::LogicError
        << QStringLiteral("Exception std::logic_error in Modul tst_fatal_error bei 00000000.\n"
                          "kaputt!.");
    // An int has no what() to read, so the text ends straight after the line break, with nothing
    // in the last two places of the format.
    QTest::newRow("throw 42 -> class int, no message, no full stop")
        << FailureKind::Integer
        << QStringLiteral("Exception int in Modul tst_fatal_error bei 00000000.\n");
}

void TestFatalError::box() {
    QFETCH(FailureKind, kind);
    QFETCH(QString, text);
    BoxSeen seen;
    dog_.Expect(Record(&seen));
    const void* raisedAt = nullptr;
    try {
        switch (kind) {
        case FailureKind::Conversion:
            // The inner handler reads the address while the exception still has its type, then the
            // bare throw passes the same object on to the outer handler, so the box sees the
            // failure unaltered. It also keeps this case from running into the next one.
            try {
                RaiseConvertError("abc");
            } catch (const Exception& e) {
                raisedAt = e.Address();
                throw;
            }
        case FailureKind::OverflowWithoutAddress:
            throw EOverflow();
        case FailureKind::MessageWithFullStop:
            throw std::runtime_error("Datei fehlt.");
        case FailureKind::LogicError:
            throw std::logic_error("kaputt!");
        case FailureKind::Integer:
            throw 42;
        }
    } catch (...) {
        // Takes no argument, so it has to be called inside the handler, while the failure is still
        // the one being handled.
        ShowCurrentFatalError();
    }
    // Only the conversion row sets raisedAt; the other texts contain their zeros already and have
    // no "@". With the module starting at 0x555555554000 and the failure raised at 0x55555555A1C0,
    // the box has to show "000061C0".
    if (raisedAt) {
        const MapsModule maps = ModuleFromMaps(raisedAt);
        QCOMPARE(maps.file, kProgram);
        text.replace(u'@', Hex8(reinterpret_cast<uintptr_t>(raisedAt) - maps.start));
    }
    QCOMPARE(dog_.Shown(), 1);
    QCOMPARE(seen.text, text);
    // The caption is a fixed text of this box; the test sets no application title that it could
    // come from.
    QCOMPARE(seen.title, QStringLiteral("Anwendungsfehler"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QCOMPARE(seen.parent, nullptr);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
}

QTEST_MAIN(TestFatalError)
#include "tst_fatal_error.moc"
