// Both forms as built against their design written out a second time, on purpose: every
// control's class, parent, place and size, caption or text and settings, the order the controls
// are made in, the Tab cycle, and each window's name, caption, place and size. These rows are
// the record the design tables are checked against: typed in by hand, not taken from the tables,
// so a wrong figure in a table fails here while the tests that read the tables would follow it.
// Each row also checks the table's own entry, so the table and the form built from it are
// checked apart.

#include "support/program/form_test.h"

#include "design/rate_layout.h"
#include "design/savings_layout.h"

#include <memory>

namespace {

// One control as designed. A label's width and height are its size in the design's font; the
// label itself takes the size of its caption, so only its corner is checked on the form.
struct WrittenControl {
    const char* form;
    const char* name;
    const char* className;
    const char* parent; // empty: the form's client area
    QRect geometry;
    const char* text;
    // Radio items and the selected one, a spin edit's range and step, an edit's state.
    const char* settings;
};

// In the order the forms make them.
const WrittenControl kWritten[] = {
    {"Sparbuch", "GBoxEingabe", "TGroupBox", "", {16, 16, 297, 241}, "", ""},
    {"Sparbuch",
     "LbAnfangskapital",
     "TLabel",
     "GBoxEingabe",
     {16, 24, 70, 13},
     "Anfangskapital",
     ""},
    {"Sparbuch",
     "EdAnfangskapital",
     "TEdit",
     "GBoxEingabe",
     {96, 24, 145, 21},
     "0,00",
     "enabled, selection hidden"},
    {"Sparbuch", "LbDM1", "TLabel", "GBoxEingabe", {248, 24, 17, 13}, "DM", ""},
    {"Sparbuch", "LbZinssatz", "TLabel", "GBoxEingabe", {16, 64, 39, 13}, "Zinssatz", ""},
    {"Sparbuch",
     "EdZinssatz",
     "TEdit",
     "GBoxEingabe",
     {96, 64, 145, 21},
     "0,00",
     "enabled, selection hidden"},
    {"Sparbuch", "LbProzent", "TLabel", "GBoxEingabe", {248, 64, 8, 13}, "%", ""},
    {"Sparbuch", "LbLaufzeit", "TLabel", "GBoxEingabe", {16, 104, 37, 13}, "Laufzeit", ""},
    {"Sparbuch",
     "SEdLaufzeit",
     "TSpinEdit",
     "GBoxEingabe",
     {96, 104, 89, 22},
     "0",
     "0..500 step 1, enabled, selection hidden"},
    {"Sparbuch", "LbJahre", "TLabel", "GBoxEingabe", {248, 104, 26, 13}, "Jahre", ""},
    {"Sparbuch", "LbEndkaital", "TLabel", "GBoxEingabe", {16, 144, 50, 13}, "Endkapital", ""},
    {"Sparbuch",
     "EdEndkapital",
     "TEdit",
     "GBoxEingabe",
     {96, 144, 145, 21},
     "0,00",
     "disabled, selection kept"},
    {"Sparbuch", "LbDM2", "TLabel", "GBoxEingabe", {248, 144, 17, 13}, "DM", ""},
    {"Sparbuch",
     "CBoxZinseszins",
     "TCheckBox",
     "GBoxEingabe",
     {16, 200, 121, 22},
     "inkl. Zinseszins",
     "unchecked"},
    {"Sparbuch",
     "RGBerechnung",
     "TRadioGroup",
     "",
     {336, 16, 153, 65},
     "Berechnung von ...",
     "Anfangskapital|Endkapital, item 1"},
    {"Sparbuch",
     "RGWaehrung",
     "TRadioGroup",
     "",
     {336, 96, 153, 65},
     "Ausgabe in ...",
     "DM|Euro, item 0"},
    {"Sparbuch",
     "BtWechselkurs",
     "TButton",
     "",
     {352, 176, 121, 33},
     "&Wechselkurs ändern ...",
     ""},
    {"Sparbuch", "BBtSchliessen", "TBitBtn", "", {352, 224, 121, 33}, "&Schließen", ""},
    {"Wechselkurs", "LbDM", "TLabel", "", {24, 32, 35, 13}, "1 DM =", ""},
    {"Wechselkurs", "LbEuro", "TLabel", "", {160, 32, 22, 13}, "Euro", ""},
    {"Wechselkurs",
     "EdEingabeWechselkurs",
     "TEdit",
     "",
     {64, 32, 89, 21},
     "0,50",
     "enabled, selection hidden"},
    {"Wechselkurs", "BBtSchiessen", "TBitBtn", "", {48, 72, 121, 25}, "&Schließen", ""},
};

QString EditState(const TEdit* edit) {
    return QStringLiteral("%1, selection %2")
        .arg(edit->Enabled() ? "enabled" : "disabled", edit->HideSelection() ? "hidden" : "kept");
}

QString EditState(const ControlDesign& design) {
    return QStringLiteral("%1, selection %2")
        .arg(design.enabled ? "enabled" : "disabled", design.hideSelection ? "hidden" : "kept");
}

// What the written settings column says, read from a control as built.
QString SettingsOf(QWidget* control) {
    if (auto* spin = qobject_cast<TSpinEdit*>(control))
        return QStringLiteral("%1..%2 step %3, ")
                   .arg(spin->MinValue())
                   .arg(spin->MaxValue())
                   .arg(spin->Increment()) +
               EditState(spin);
    if (auto* edit = qobject_cast<TEdit*>(control))
        return EditState(edit);
    if (auto* box = qobject_cast<TCheckBox*>(control))
        return box->Checked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto* group = qobject_cast<TRadioGroup*>(control)) {
        QStringList items;
        for (int i = 0; i < group->Count(); ++i)
            items << group->Item(i)->text();
        return QStringLiteral("%1, item %2").arg(items.join(u'|')).arg(group->ItemIndex());
    }
    return control->isEnabled() ? QString() : QStringLiteral("disabled");
}

// The same, read from a design table's entry.
QString SettingsOf(const ControlDesign& design) {
    switch (design.kind) {
    case ControlKind::SpinEdit:
        return QStringLiteral("%1..%2 step %3, ")
                   .arg(design.minValue)
                   .arg(design.maxValue)
                   .arg(design.increment) +
               EditState(design);
    case ControlKind::Edit:
        return EditState(design);
    case ControlKind::CheckBox: // the design has no ticked box
        return QStringLiteral("unchecked");
    case ControlKind::RadioGroup:
        return QStringLiteral("%1, item %2")
            .arg(QString::fromUtf8(design.items).replace(u'\n', u'|'))
            .arg(design.itemIndex);
    default:
        return design.enabled ? QString() : QStringLiteral("disabled");
    }
}

// The caption or text of a control as built.
QString TextOf(QWidget* control) {
    if (auto* label = qobject_cast<TLabel*>(control))
        return label->Caption();
    if (auto* edit = qobject_cast<TEdit*>(control))
        return edit->Text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return group->title();
    return QStringLiteral("<no text>");
}

// The controls of a form in the order they were made: the client area's children, each group
// box followed by its own.
QStringList MadeInOrder(const TForm& form) {
    QStringList names;
    for (QWidget* control : form.Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        names << control->objectName();
        if (qobject_cast<TGroupBox*>(control))
            for (QWidget* inner : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                names << inner->objectName();
    }
    return names;
}

template <std::size_t N> QStringList NamesOf(const ControlDesign* const (&designs)[N]) {
    QStringList names;
    for (const ControlDesign* design : designs)
        names << QString::fromLatin1(design->name);
    return names;
}

template <std::size_t N>
const ControlDesign* Entry(const ControlDesign* const (&designs)[N], const QString& name) {
    for (const ControlDesign* design : designs)
        if (name == QLatin1String(design->name))
            return design;
    return nullptr;
}

// A Tab stop by name: a control by its own, a radio item by its group's and its caption.
QString StopName(QWidget* stop) {
    if (auto* group = qobject_cast<TRadioGroup*>(stop->parentWidget()))
        return group->objectName() + u'/' + static_cast<QAbstractButton*>(stop)->text();
    return stop->objectName();
}

} // namespace

class TestFormDesign : public FormTest {
    Q_OBJECT
private slots:
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void controlsMadeInDesignedOrder_data();
    void controlsMadeInDesignedOrder();
    void tabCycleAsDesigned_data();
    void tabCycleAsDesigned();
    void windowsAsDesigned_data();
    void windowsAsDesigned();

private:
    TForm* Form(const QString& name) const;
};

TForm* TestFormDesign::Form(const QString& name) const {
    if (name == QLatin1String("Sparbuch"))
        return f->savings.get();
    return f->rate.get();
}

void TestFormDesign::controlsAsDesigned_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("settings");
    for (const WrittenControl& c : kWritten)
        QTest::addRow("%s.%s", c.form, c.name)
            << QString::fromLatin1(c.form) << QString::fromLatin1(c.name)
            << QString::fromLatin1(c.className) << QString::fromLatin1(c.parent) << c.geometry
            << QString::fromUtf8(c.text) << QString::fromLatin1(c.settings);
}

void TestFormDesign::controlsAsDesigned() {
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, settings);
    const bool isLabel = className == QLatin1String("TLabel");

    // The form as built.
    TForm* window = Form(form);
    auto* control = window->Client()->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    QCOMPARE(control->parentWidget() == window->Client() ? QString()
                                                         : control->parentWidget()->objectName(),
             parent);
    if (isLabel)
        QCOMPARE(control->pos(), geometry.topLeft());
    else
        QCOMPARE(control->geometry(), geometry);
    QCOMPARE(TextOf(control), text);
    QCOMPARE(SettingsOf(control), settings);

    // The table's entry.
    const ControlDesign* entry = form == QLatin1String("Sparbuch")
                                     ? Entry(SavingsDesign::kControls, name)
                                     : Entry(RateDesign::kControls, name);
    QVERIFY(entry);
    QCOMPARE(QString::fromLatin1(ClassOf(entry->kind)), className);
    QCOMPARE(QString::fromLatin1(entry->parent), parent);
    QCOMPARE(entry->geometry, geometry);
    if (entry->kind == ControlKind::BitBtn)
        QVERIFY(*entry->text == '\0'); // the close kind gives the caption
    else if (entry->kind == ControlKind::SpinEdit)
        QCOMPARE(QString::number(entry->value), text);
    else
        QCOMPARE(QString::fromUtf8(entry->text), text);
    QCOMPARE(SettingsOf(*entry), settings);
}

void TestFormDesign::controlsMadeInDesignedOrder_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("table");
    QTest::newRow("Sparbuch") << "Sparbuch" << NamesOf(SavingsDesign::kControls);
    QTest::newRow("Wechselkurs") << "Wechselkurs" << NamesOf(RateDesign::kControls);
}

void TestFormDesign::controlsMadeInDesignedOrder() {
    QFETCH(QString, form);
    QFETCH(QStringList, table);
    QStringList written;
    for (const WrittenControl& c : kWritten)
        if (form == QLatin1String(c.form))
            written << QString::fromLatin1(c.name);
    QCOMPARE(MadeInOrder(*Form(form)), written);
    QCOMPARE(table, written);
}

void TestFormDesign::tabCycleAsDesigned_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QStringList>("cycle");
    QTest::newRow("Sparbuch: the group's fields and box, then the buttons and radio items")
        << "Sparbuch" << NamesOf(SavingsDesign::kTabOrder)
        << QStringList{"EdAnfangskapital",
                       "EdZinssatz",
                       "SEdLaufzeit",
                       "EdEndkapital",
                       "CBoxZinseszins",
                       "BBtSchliessen",
                       "RGBerechnung/Anfangskapital",
                       "RGBerechnung/Endkapital",
                       "RGWaehrung/DM",
                       "RGWaehrung/Euro",
                       "BtWechselkurs"};
    QTest::newRow("Wechselkurs: the rate, then the close button")
        << "Wechselkurs" << NamesOf(RateDesign::kTabOrder)
        << QStringList{"EdEingabeWechselkurs", "BBtSchiessen"};
}

void TestFormDesign::tabCycleAsDesigned() {
    QFETCH(QString, form);
    QFETCH(QStringList, table);
    QFETCH(QStringList, cycle);
    QStringList built;
    for (QWidget* stop : Form(form)->TabCycle())
        built << StopName(stop);
    QCOMPARE(built, cycle);
    // The table names a radio group for its items.
    QStringList stops;
    for (const QString& stop : cycle) {
        const QString control = stop.section(u'/', 0, 0);
        if (stops.isEmpty() || stops.last() != control)
            stops << control;
    }
    QCOMPARE(table, stops);
}

void TestFormDesign::windowsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("outerSize");
    QTest::addColumn<QSize>("clientSize");
    // The client area is what a classic frame (4 pixels each side, a 19-pixel caption) leaves.
    QTest::newRow("Sparbuch: 514x303 at 450,109, client 506x276")
        << "Sparbuch"
        << "Sparbuch" << QPoint(450, 109) << QSize(514, 303) << QSize(506, 276);
    QTest::newRow("Wechselkurs: 229x149 at 216,104, client 221x122")
        << "Wechselkurs"
        << "Wechselkurs" << QPoint(216, 104) << QSize(229, 149) << QSize(221, 122);
}

void TestFormDesign::windowsAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QPoint, position);
    QFETCH(QSize, outerSize);
    QFETCH(QSize, clientSize);
    const WindowDesign& table =
        name == QLatin1String("Sparbuch") ? SavingsDesign::kWindow : RateDesign::kWindow;
    QCOMPARE(QString::fromLatin1(table.name), name);
    QCOMPARE(QString::fromUtf8(table.caption), caption);
    QCOMPARE(table.position, position);
    QCOMPARE(table.outerSize, outerSize);
    QCOMPARE(table.clientSize, clientSize);
    // As built, on a screen large enough for both places: the savings form shown, the rate
    // dialog hidden.
    TForm* window = Form(name);
    QCOMPARE(window->objectName(), name);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->pos(), position);
    QCOMPARE(window->size(), clientSize);
}

QTEST_MAIN(TestFormDesign)
#include "tst_form_design.moc"
