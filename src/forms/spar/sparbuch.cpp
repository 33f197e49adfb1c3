/*
 * Builds the savings form from its design table and connects its events. The constructor publishes
 * the form in Sparbuch before anything else, applies the window design and calls CreateControls.
 * That makes all controls in one pass, fetches each into its typed member, and only then links
 * labels, Tab order and handlers, since those steps use the members.
 */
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
    // A form constructed later has taken over the pointer, and destroying this one must not clear
    // it.
    if (Sparbuch == this)
        Sparbuch = nullptr;
}

void TSparbuch::CreateControls() {
    MakeControls(*this, kControls);
    // The members have no initial value, so none may be used before its line here. Each type must
    // fit the kind in the table: SpinEdit goes with TSpinEdit.
    GBoxEingabe = MadeControl<TGroupBox>(*this, kGBoxEingabe);
    LbAnfangskapital = MadeControl<TLabel>(*this, kLbAnfangskapital);
    EdAnfangskapital = MadeControl<TEdit>(*this, kEdAnfangskapital);
    LbDM1 = MadeControl<TLabel>(*this, kLbDM1);
    LbZinssatz = MadeControl<TLabel>(*this, kLbZinssatz);
    EdZinssatz = MadeControl<TEdit>(*this, kEdZinssatz);
    LbProzent = MadeControl<TLabel>(*this, kLbProzent);
    LbLaufzeit = MadeControl<TLabel>(*this, kLbLaufzeit);
    SEdLaufzeit = MadeControl<TSpinEdit>(*this, kSEdLaufzeit);
    LbJahre = MadeControl<TLabel>(*this, kLbJahre);
    LbEndkaital = MadeControl<TLabel>(*this, kLbEndkaital);
    EdEndkapital = MadeControl<TEdit>(*this, kEdEndkapital);
    LbDM2 = MadeControl<TLabel>(*this, kLbDM2);
    CBoxZinseszins = MadeControl<TCheckBox>(*this, kCBoxZinseszins);
    RGBerechnung = MadeControl<TRadioGroup>(*this, kRGBerechnung);
    RGWaehrung = MadeControl<TRadioGroup>(*this, kRGWaehrung);
    BtWechselkurs = MadeControl<TButton>(*this, kBtWechselkurs);
    BBtSchliessen = MadeControl<TBitBtn>(*this, kBBtSchliessen);

    // A screen reader names each field by its visible label.
    EdAnfangskapital->setAccessibleName(LbAnfangskapital->Caption());
    EdZinssatz->setAccessibleName(LbZinssatz->Caption());
    SEdLaufzeit->setAccessibleName(LbLaufzeit->Caption());
    EdEndkapital->setAccessibleName(LbEndkaital->Caption());
    LbAnfangskapital->setBuddy(EdAnfangskapital);
    LbZinssatz->setBuddy(EdZinssatz);
    LbLaufzeit->setBuddy(SEdLaufzeit);
    LbEndkaital->setBuddy(EdEndkapital);

    // The Tab cycle differs from the creation order: the close button is made last but comes
    // before the radio groups.
    SetTabOrder(DesignedTabOrder(*this, kTabOrder));

    // Handlers are attached only after every control has its initial text, so building the
    // form runs none of them.
    const auto bind = [this](void (TSparbuch::*handler)(QObject*)) {
        // The closure holds the bare form pointer, so it may run only while the form exists.
        return [this, handler](QObject* sender) { (this->*handler)(sender); };
    };
    // One handler serves all four fields because it ignores the sender and takes the direction
    // from the enabled flags.
    EdAnfangskapital->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    EdZinssatz->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    SEdLaufzeit->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    EdEndkapital->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    CBoxZinseszins->OnClick = bind(&TSparbuch::CBoxZinseszinsClick);
    RGBerechnung->OnClick = bind(&TSparbuch::RGBerechnungClick);
    RGWaehrung->OnClick = bind(&TSparbuch::RGWaehrungClick);
    BtWechselkurs->OnClick = bind(&TSparbuch::BtWechselkursClick);
}
