#pragma once

#include "controls/tbutton.h"

// The close button (the only kind this program uses): caption "&Schließen", a door glyph left of
// the caption, the two centred together, with its own image for the disabled state; neither the
// default nor the cancel button. A press, by any of the ways of TButton, calls the close operation
// of the TForm that contains it and runs no handler (OnClick stays unused).
class TBitBtn : public TButton {
    Q_OBJECT
public:
    TBitBtn(QWidget* parent, const QString& name, const QRect& geometry);

protected:
    void Pressed() override;
};
