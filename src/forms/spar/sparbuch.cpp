#include "forms/spar/sparbuch.h"

#include "design/form_builder.h"
#include "design/savings_layout.h"

using namespace SavingsDesign;

TSparbuch* Sparbuch = nullptr;

TSparbuch::TSparbuch(QWidget* owner) : TForm(owner) {
    Sparbuch = this;
    ApplyWindowDesign(*this, kWindow);
    CreateControls();
}

TSparbuch::~TSparbuch() {
    if (Sparbuch == this)
        Sparbuch = nullptr;
}

void TSparbuch::CreateControls() {
    GBoxEingabe = MakeGroupBox(*this, kGBoxEingabe);
    LbAnfangskapital = MakeLabel(*this, kLbAnfangskapital);
    EdAnfangskapital = MakeEdit(*this, kEdAnfangskapital);
    LbDM1 = MakeLabel(*this, kLbDM1);
    LbZinssatz = MakeLabel(*this, kLbZinssatz);
    EdZinssatz = MakeEdit(*this, kEdZinssatz);
    LbProzent = MakeLabel(*this, kLbProzent);
    LbLaufzeit = MakeLabel(*this, kLbLaufzeit);
    SEdLaufzeit = MakeSpinEdit(*this, kSEdLaufzeit);
    LbJahre = MakeLabel(*this, kLbJahre);
    LbEndkaital = MakeLabel(*this, kLbEndkaital);
    EdEndkapital = MakeEdit(*this, kEdEndkapital);
    LbDM2 = MakeLabel(*this, kLbDM2);
    CBoxZinseszins = MakeCheckBox(*this, kCBoxZinseszins);
    RGBerechnung = MakeRadioGroup(*this, kRGBerechnung);
    RGWaehrung = MakeRadioGroup(*this, kRGWaehrung);
    BtWechselkurs = MakeButton(*this, kBtWechselkurs);
    BBtSchliessen = MakeBitBtn(*this, kBBtSchliessen);

    // A screen reader names each field by its visible label.
    EdAnfangskapital->setAccessibleName(LbAnfangskapital->Caption());
    EdZinssatz->setAccessibleName(LbZinssatz->Caption());
    SEdLaufzeit->setAccessibleName(LbLaufzeit->Caption());
    EdEndkapital->setAccessibleName(LbEndkaital->Caption());
    LbAnfangskapital->setBuddy(EdAnfangskapital);
    LbZinssatz->setBuddy(EdZinssatz);
    LbLaufzeit->setBuddy(SEdLaufzeit);
    LbEndkaital->setBuddy(EdEndkapital);

    SetTabOrder(DesignedTabOrder(*this, kTabOrder));

    // Handlers are attached only after every control has its initial text, so building the
    // form runs none of them.
    const auto bind = [this](void (TSparbuch::*handler)(QObject*)) {
        return [this, handler](QObject* sender) { (this->*handler)(sender); };
    };
    EdAnfangskapital->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    EdZinssatz->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    SEdLaufzeit->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    EdEndkapital->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    CBoxZinseszins->OnClick = bind(&TSparbuch::CBoxZinseszinsClick);
    RGBerechnung->OnClick = bind(&TSparbuch::RGBerechnungClick);
    RGWaehrung->OnClick = bind(&TSparbuch::RGWaehrungClick);
    BtWechselkurs->OnClick = bind(&TSparbuch::BtWechselkursClick);
}
