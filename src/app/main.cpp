#include <QApplication>
#include <QWidget>

#include "app/title.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(TitelAusDateiname(QApplication::applicationFilePath()));
    QWidget w;
    w.setWindowTitle(QStringLiteral("Sparbuch"));
    w.move(450, 109);
    w.resize(506, 276);
    w.show();
    return app.exec();
}
