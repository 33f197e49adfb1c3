#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Waits until widget's window is QApplication's active window. (QTest::qWaitForWindowActive
// counts a window as active while a window transient for it has the focus.)
inline bool WaitUntilActive(QWidget* widget) {
    return QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget->window(); });
}
