#pragma once

// The exchange-rate dialog: how many Euro one DM is worth. The rate is nothing but the text of
// its edit, converted afresh whenever it is needed, so it survives from one opening to the next
// and can be read while the dialog is hidden.

#include "controls/tbitbtn.h"
#include "controls/tedit.h"
#include "controls/tform.h"
#include "controls/tlabel.h"

class TWechselkurs : public TForm {
public:
    explicit TWechselkurs(QWidget* owner = nullptr);
    ~TWechselkurs() override;

    TEdit* EdEingabeWechselkurs;
    TLabel* LbDM;
    TLabel* LbEuro;
    // The designed name, spelled so on purpose ("Schiessen"): do not correct it.
    TBitBtn* BBtSchiessen;

    // Validates every change of the rate text at once.
    void EdEingabeWechselkursChange(QObject* Sender);
    // The rate as a stored number; 0 after "Ungültiger Wert!" when the text does not convert.
    float KursLesen();
};

// The one rate dialog, created hidden right after the savings form.
extern TWechselkurs* Wechselkurs;
