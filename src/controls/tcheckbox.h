#pragma once

#include <QCheckBox>

#include "controls/dispatch.h"

// A two-state check box, the box at the left and the caption to its right. A left click anywhere
// on it (press and release over it; the press gives it the focus) or Space while it has the focus
// toggles it; the mark is updated first, then OnClick runs inside Dispatch, so Checked() already
// reads the new state. Each toggle fires exactly once. Arrow keys and plain-letter accelerators go
// to the form (controls/input/navigation.h).
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TCheckBox(QWidget* parent, const QString& name, const QRect& geometry, const QString& caption);

    bool Checked() const;

    TNotifyEvent OnClick;

protected:
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
