/*
 * Names and places the frame and takes no focus of its own.
 */
#include "controls/tgroupbox.h"

TGroupBox::TGroupBox(QWidget* parent, const QString& name, const QRect& geometry,
                     const QString& caption)
    : QGroupBox(caption, parent) {
    setObjectName(name);
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
}
