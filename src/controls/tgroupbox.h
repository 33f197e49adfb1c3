#pragma once

#include <QGroupBox>

// A frame that groups controls, with an optional title in its top line. Its children are placed
// relative to its top-left corner. It is no tab stop; the arrow keys pass through it to its first
// tab stop (controls/input/navigation.h).
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    TGroupBox(QWidget* parent, const QString& name, const QRect& geometry,
              const QString& caption = {});
};
