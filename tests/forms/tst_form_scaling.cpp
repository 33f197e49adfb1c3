// Both forms at the scale factors of a desktop (QT_SCALE_FACTOR 1, 1.25, 1.5, 2): the designed
// logical geometry is kept, the windows are drawn at the device resolution, and a form that would
// stand partly outside the available area of its screen is moved just far enough to be inside.
// CTest runs this file once per scale factor and screen (see CMakeLists.txt); the screen comes
// from the offscreen platform's configuration file, the factor from the environment.

#include "design/rate_layout.h"
#include "design/savings_layout.h"
#include "support/program/form_test.h"

#include <QScreen>
#include <QWindow>

namespace {

double ScaleFactor() {
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

} // namespace

class TestFormScaling : public FormTest {
    Q_OBJECT
private slots:
    void designedGeometryKept_data();
    void designedGeometryKept();
};

// Every row is one screen (physical pixels) at one factor; the run's own screen and factor pick
// the rows. Positions are the frame's top-left corner in logical pixels, the places and sizes
// those of the forms' design tables.
void TestFormScaling::designedGeometryKept_data() {
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("position");
    struct Row {
        const char* tag;
        double factor;
        const char* screen;
        const char* form;
        QSize client;
        QPoint position;
    };
    // The names of the screens in the offscreen configuration files.
    const char* big = "Screen1600x1200";
    const char* small = "Screen1024x768";
    const QSize savings = SavingsDesign::kClientSize;
    const QSize rate = RateDesign::kClientSize;
    const QPoint savingsAt = SavingsDesign::kFormPos;
    const QPoint rateAt = RateDesign::kFormPos;
    const QSize savingsOuter = SavingsDesign::kFormSize;
    // 1600x1200 at 200 % is 800x600 logical: the savings form's outer width reaches past the
    // right edge from its designed left, so it moves left until it ends there.
    const QPoint savingsAtRightEdge(800 - savingsOuter.width(), savingsAt.y());
    // 1024x768 at 200 % is 512x384 logical: narrower than the savings form, which keeps its
    // left edge on the screen and moves up until it ends at the bottom edge.
    const QPoint savingsInCorner(0, 384 - savingsOuter.height());
    const Row rows[] = {
        {"1600x1200 at 100 %: Sparbuch stays", 1.0, big, "Sparbuch", savings, savingsAt},
        {"1600x1200 at 100 %: Wechselkurs stays", 1.0, big, "Wechselkurs", rate, rateAt},
        {"1600x1200 at 125 % (1280x960): Sparbuch stays", 1.25, big, "Sparbuch", savings,
         savingsAt},
        {"1600x1200 at 125 %: Wechselkurs stays", 1.25, big, "Wechselkurs", rate, rateAt},
        {"1600x1200 at 150 % (1066x800): Sparbuch stays", 1.5, big, "Sparbuch", savings, savingsAt},
        {"1600x1200 at 150 %: Wechselkurs stays", 1.5, big, "Wechselkurs", rate, rateAt},
        {"1600x1200 at 200 % (800x600): Sparbuch moves left to the right edge", 2.0, big,
         "Sparbuch", savings, savingsAtRightEdge},
        {"1600x1200 at 200 %: Wechselkurs stays", 2.0, big, "Wechselkurs", rate, rateAt},
        {"1024x768 at 200 % (512x384): Sparbuch wider than the screen -> left edge, bottom edge",
         2.0, small, "Sparbuch", savings, savingsInCorner},
        {"1024x768 at 200 %: Wechselkurs stays", 2.0, small, "Wechselkurs", rate, rateAt},
    };
    const QString screen = QGuiApplication::primaryScreen()->name();
    int matching = 0;
    for (const Row& row : rows) {
        if (qFuzzyCompare(row.factor, ScaleFactor()) && screen == QLatin1String(row.screen)) {
            QTest::newRow(row.tag) << row.factor << screen << QString::fromLatin1(row.form)
                                   << row.client << row.position;
            ++matching;
        }
    }
    // A run on a screen or at a factor the table does not know fails rather than passing empty.
    if (matching == 0)
        QTest::newRow(qPrintable(
            QStringLiteral("no rows for %1 at factor %2").arg(screen).arg(ScaleFactor())))
            << ScaleFactor() << screen << QString() << QSize() << QPoint();
}

void TestFormScaling::designedGeometryKept() {
    QFETCH(double, factor);
    QFETCH(QString, form);
    QFETCH(QSize, client);
    QFETCH(QPoint, position);
    if (form.isEmpty())
        QFAIL("the table has no row for this screen and scale factor");
    TForm* window = form == QLatin1String("Sparbuch") ? static_cast<TForm*>(f->savings.get())
                                                      : static_cast<TForm*>(f->rate.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->size(), client);
    QCOMPARE(window->pos(), position);
    QVERIFY(window->screen()->availableGeometry().contains(window->geometry()) ||
            window->width() > window->screen()->availableGeometry().width());
    // Drawn at the device resolution: crisp text and glyphs, not a magnified bitmap.
    QCOMPARE(window->windowHandle()->devicePixelRatio(), factor);
    QCOMPARE(window->font().pixelSize(), 11);
    if (window != f->savings.get())
        window->hide();
}

QTEST_MAIN(TestFormScaling)
#include "tst_form_scaling.moc"
