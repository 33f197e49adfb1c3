/*
 * Derives a title from an executable path and keeps the run's title in a function-local static,
 * which is empty until it is set.
 */
#include "app/title.h"

#include <QLocale>

QString TitleFromFileName(const QString& executablePath) {
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole string.
    QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype stop = name.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        name.truncate(stop);
    if (name.size() > 1)
        name = name.left(1) + QLocale().toLower(name.mid(1));
    return name.left(255);
}

namespace {
QString& StoredTitle() {
    static QString title;
    return title;
}
} // namespace

const QString& ApplicationTitle() {
    return StoredTitle();
}

void SetApplicationTitle(const QString& title) {
    StoredTitle() = title;
}
