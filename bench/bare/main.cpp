// The savings form's controls at their places, with no handlers and no arithmetic. Start-up of
// this window is what Qt alone costs; the benchmark compares Sparbuch against it.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

namespace {

// The parent given to the constructor owns the widget, so the returned pointer needs no delete. x
// and y count from the parent's top left corner: a label at 16, 24 in the box at 16, 16 appears at
// 32, 40 in the window.
template <typename T> T* place(QWidget* parent, int x, int y, int width, int height) {
    auto* widget = new T(parent);
    widget->setGeometry(x, y, width, height);
    return widget;
}

QLineEdit* edit(QWidget* parent, int y, const QString& name) {
    auto* field = place<QLineEdit>(parent, 96, y, 145, 21);
    field->setText(QStringLiteral("0,00"));
    field->setAccessibleName(name);
    return field;
}

void label(QWidget* parent, int x, int y, const QString& text) {
    place<QLabel>(parent, x, y, 70, 13)->setText(text);
}

// checkedItem 0 checks the first button, any other value the second. Both buttons are children of
// the group box, and Qt makes radio buttons exclusive among siblings, so each of the two groups
// keeps its own choice.
void radioGroup(QWidget* parent, int y, const QString& title, const QString& first,
                const QString& second, int checkedItem) {
    auto* group = place<QGroupBox>(parent, 336, y, 153, 65);
    group->setTitle(title);
    auto* firstItem = place<QRadioButton>(group, 8, 14, 143, 23);
    firstItem->setText(first);
    // 37 is 14 + 23: the second button starts where the first one ends.
    auto* secondItem = place<QRadioButton>(group, 8, 37, 143, 23);
    secondItem->setText(second);
    (checkedItem == 0 ? firstItem : secondItem)->setChecked(true);
}

} // namespace

// The application object must exist before any widget. The window, declared after it, is destroyed
// first and takes its children along. All children are made before show(), because a child added
// to a visible parent stays hidden until shown itself.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.move(450, 109);
    window.resize(506, 276);

    auto* box = place<QGroupBox>(&window, 16, 16, 297, 241);
    label(box, 16, 24, QStringLiteral("Anfangskapital"));
    edit(box, 24, QStringLiteral("Anfangskapital"));
    label(box, 16, 64, QStringLiteral("Zinssatz"));
    edit(box, 64, QStringLiteral("Zinssatz"));
    label(box, 16, 104, QStringLiteral("Laufzeit"));
    auto* term = place<QSpinBox>(box, 96, 104, 89, 22);
    term->setRange(0, 500);
    term->setAccessibleName(QStringLiteral("Laufzeit"));
    label(box, 16, 144, QStringLiteral("Endkapital"));
    // Disabled, the field still shows its 0,00 but takes no input.
    edit(box, 144, QStringLiteral("Endkapital"))->setEnabled(false);
    place<QCheckBox>(box, 16, 200, 121, 22)->setText(QStringLiteral("inkl. Zinseszins"));

    radioGroup(&window, 16, QStringLiteral("Berechnung von ..."), QStringLiteral("Anfangskapital"),
               QStringLiteral("Endkapital"), 1);
    radioGroup(&window, 96, QStringLiteral("Ausgabe in ..."), QStringLiteral("DM"),
               QStringLiteral("Euro"), 0);
    place<QPushButton>(&window, 352, 176, 121, 33)
        ->setText(QStringLiteral("&Wechselkurs ändern ..."));
    place<QPushButton>(&window, 352, 224, 121, 33)->setText(QStringLiteral("&Schließen"));

    window.show();
    return app.exec();
}
