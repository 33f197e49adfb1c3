#pragma once

// The savings form, the program's main window.
//
// The form keeps no calculation state: the controls hold it. Which capital field is enabled is the
// direction (the disabled one shows the computed amount), CBoxZinseszins chooses simple or
// compound interest, RGWaehrung and the two currency labels the output currency, and the rate
// lives as text in the rate dialog.
//
// Recalculation flow: every change of the four inputs runs EdAnfangskapitalChange, which reads
// the fields, computes the disabled field's amount and writes it as amount text. That write
// notifies the written field again, so the handler runs a second time, nested, computes the same
// text and the nesting stops at a write that changes nothing. The compound switch and the
// currency switch only write capital texts and leave the final word to this recalculation.
// Every handler runs inside the control layer's trap: a failure ends only the handler in which
// it arose, and the error box shows it.

#include "controls/tbitbtn.h"
#include "controls/tbutton.h"
#include "controls/tcheckbox.h"
#include "controls/tedit.h"
#include "controls/tform.h"
#include "controls/tgroupbox.h"
#include "controls/tlabel.h"
#include "controls/tradiogroup.h"
#include "controls/tspinedit.h"

class TSparbuch : public TForm {
public:
    explicit TSparbuch(QWidget* owner = nullptr);
    ~TSparbuch() override;

    TEdit* EdAnfangskapital;
    TCheckBox* CBoxZinseszins;
    TSpinEdit* SEdLaufzeit;
    TLabel* LbAnfangskapital;
    TLabel* LbDM1;
    TLabel* LbZinssatz;
    TLabel* LbProzent;
    TLabel* LbLaufzeit;
    // The designed name, spelled so on purpose ("Endkaital"): do not correct it.
    TLabel* LbEndkaital;
    TLabel* LbDM2;
    TRadioGroup* RGBerechnung;
    TRadioGroup* RGWaehrung;
    TButton* BtWechselkurs;
    TBitBtn* BBtSchliessen;
    TLabel* LbJahre;
    TEdit* EdZinssatz;
    TEdit* EdEndkapital;
    TGroupBox* GBoxEingabe;

    // Handlers; each takes the control that raised the event.
    void BtWechselkursClick(QObject* Sender);
    void RGBerechnungClick(QObject* Sender);
    void RGWaehrungClick(QObject* Sender);
    void EdAnfangskapitalChange(QObject* Sender);
    void CBoxZinseszinsClick(QObject* Sender);

    // True when the text converts; otherwise shows "Ungültiger Wert!", waits until it is
    // closed and gives false. Reads nothing but the text it is given.
    bool WertGueltig(const QString& text);
    // The simple-interest amounts from the current field texts and term; 0 after the
    // invalid-value message for the first invalid one of the three amount texts.
    float AnfangskapitalEinfach();
    float EndkapitalEinfach();

private:
    void CreateControls();
};

// The one savings form, set while it is constructed and valid for the rest of the run.
extern TSparbuch* Sparbuch;
