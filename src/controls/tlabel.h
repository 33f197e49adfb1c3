#pragma once

#include <QLabel>

// A one-line plain-text label, drawn opaque in its parent's background colour. It keeps its left
// edge and takes the size of its text whenever the caption (or the font) changes. Never notifies.
class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(QWidget* parent, const QString& name, const QPoint& pos, const QString& caption);

    QString Caption() const;
    // Nothing when unchanged; otherwise shows the new caption and resizes to it.
    void SetCaption(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;
};
