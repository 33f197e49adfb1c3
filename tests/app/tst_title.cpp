/*
 * Checks TitleFromFileName against a table of paths and expected titles; titleRule_data fills the
 * rows and Qt Test runs titleRule once for each. Together they fix the rule: drop the directories,
 * cut at the first full stop, keep the first character and lower the rest.
 */
#include <QtTest>

#include "app/title.h"

class TestTitle : public QObject {
    Q_OBJECT
private slots:
    void titleRule_data();
    void titleRule();
};

void TestTitle::titleRule_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("ABCDE.EXE -> Abcde") << "/opt/ABCDE.EXE"
                                        << "Abcde";
    // Tells the first full stop from the last: a cut at the last would give "ab.cd".
    QTest::newRow("ab.cd.exe -> ab") << "/usr/bin/ab.cd.exe"
                                     << "ab";
    QTest::newRow("no full stop: SPARBUCH -> Sparbuch") << "/usr/bin/SPARBUCH"
                                                        << "Sparbuch";
    QTest::newRow("Sparbuch -> Sparbuch") << "/x/y/Sparbuch"
                                          << "Sparbuch";
    QTest::newRow("first character kept: sPARBUCH -> sparbuch") << "sPARBUCH"
                                                                << "sparbuch";
    // Lowering must work on letters beyond ASCII too.
    QTest::newRow("umlaut lowered: ZÄHLER -> Zähler")
        << QString::fromUtf8("/a/ZÄHLER.bin") << QString::fromUtf8("Zähler");
    QTest::newRow("leading full stop gives empty") << "/a/.hidden"
                                                   << "";
    QTest::newRow("directory dots ignored") << "/a.b/C.D"
                                            << "C";
}

void TestTitle::titleRule() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TitleFromFileName(path), title);
}

QTEST_GUILESS_MAIN(TestTitle)
#include "tst_title.moc"
