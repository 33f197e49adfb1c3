/*
 * Sets up one window shared by all tests of a class and brings it back to a known state before
 * each of them. SetUp() has to run first, as it creates the widgets and attaches the watchdog that
 * the other two methods use.
 */
#include "support/box_test_window.h"

#include <QVBoxLayout>
#include <QtTest>

void BoxTestWindow::SetUp(const QString& title) {
    dog.Attach();
    auto* layout = new QVBoxLayout(&window);
    edit = new QLineEdit(&window);
    other = new QLineEdit(&window);
    button = new QPushButton(QStringLiteral("Knopf"), &window);
    layout->addWidget(edit);
    layout->addWidget(other);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, &window, [this] { ++clicks; });
    if (!title.isEmpty())
        window.setWindowTitle(title);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void BoxTestWindow::BeforeEach() {
    dog.Reset();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
}

void BoxTestWindow::AfterEach() {
    SPARBUCH_VERIFY_NO_UNEXPECTED_BOX(dog);
}
