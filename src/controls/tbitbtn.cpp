#include "controls/tbitbtn.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "controls/tform.h"
#include "texts/user_texts.h"

namespace {

constexpr int GlyphSize = 18;

// An open door in its frame. The disabled image is the same outline in the palette's shadow
// tones, as glyph buttons have always shown it.
QPixmap DoorGlyph(bool enabled) {
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor frame = enabled ? QColor(0x40, 0x40, 0x40) : QColor(0x80, 0x80, 0x80);
    const QColor opening = enabled ? QColor(0x00, 0x00, 0x00) : QColor(0xa0, 0xa0, 0xa0);
    const QColor door = enabled ? QColor(0x80, 0x50, 0x20) : QColor(0xc0, 0xc0, 0xc0);
    const QColor knob = enabled ? QColor(0xff, 0xd0, 0x00) : QColor(0x80, 0x80, 0x80);
    // Frame and the dark opening behind the door.
    p.fillRect(QRect(3, 1, 12, 16), frame);
    p.fillRect(QRect(5, 3, 8, 14), opening);
    // The door swung towards the viewer, hinged on the left.
    const QPoint leaf[] = {QPoint(5, 3), QPoint(10, 5), QPoint(10, 17), QPoint(5, 16)};
    p.setPen(frame);
    p.setBrush(door);
    p.drawPolygon(leaf, 4);
    p.fillRect(QRect(8, 10, 2, 2), knob);
    return pixmap;
}

} // namespace

TBitBtn::TBitBtn(QWidget* parent, const QString& name, const QRect& geometry)
    : TButton(parent, name, geometry, QString::fromUtf8(kCloseButtonCaption)) {
    QIcon icon;
    icon.addPixmap(DoorGlyph(true), QIcon::Normal);
    icon.addPixmap(DoorGlyph(false), QIcon::Disabled);
    setIcon(icon);
    setIconSize(QSize(GlyphSize, GlyphSize));
}

void TBitBtn::Pressed() {
    if (auto* form = qobject_cast<TForm*>(window()))
        Dispatch([form](QObject*) { form->Close(); }, this);
    else
        TButton::Pressed();
}
