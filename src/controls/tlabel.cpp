/*
 * Keeps a plain-text label as large as its text: construction, a changed caption and a font change
 * each end in adjustSize().
 */
#include "controls/tlabel.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent, const QString& name, const QPoint& pos, const QString& caption)
    : QLabel(parent) {
    setObjectName(name);
    // Otherwise Qt's format detection could render a caption containing tags as rich text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    setText(caption);
    move(pos);
    adjustSize();
}

QString TLabel::Caption() const {
    return text();
}

void TLabel::SetCaption(const QString& caption) {
    if (caption == text())
        return;
    setText(caption);
    adjustSize();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}
