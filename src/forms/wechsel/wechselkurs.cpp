/*
 * Builds the exchange-rate dialog from its design tables and turns the edit's text into a rate on
 * demand. Each change of the text runs the same check and conversion as a direct call of
 * KursLesen, whose result the change handler drops. Both go through Sparbuch, so that form must
 * exist first.
 */
#include "forms/wechsel/wechselkurs.h"

#include "design/form_builder.h"
#include "design/rate_layout.h"
#include "forms/field_value.h"
#include "forms/spar/sparbuch.h"
#include "forms/text_bytes.h"

#include "calc/amount_text.h"
#include "calc/checked_steps.h"

using namespace RateDesign;

TWechselkurs* Wechselkurs = nullptr;

TWechselkurs::TWechselkurs(QWidget* owner) : TForm(owner) {
    Wechselkurs = this;
    ApplyWindowDesign(*this, kWindow);

    MakeControls(*this, kControls);
    LbDM = MadeControl<TLabel>(*this, kLbDM);
    LbEuro = MadeControl<TLabel>(*this, kLbEuro);
    EdEingabeWechselkurs = MadeControl<TEdit>(*this, kEdEingabeWechselkurs);
    BBtSchiessen = MadeControl<TBitBtn>(*this, kBBtSchiessen);

    EdEingabeWechselkurs->setAccessibleName(LbDM->Caption());
    LbDM->setBuddy(EdEingabeWechselkurs);
    SetTabOrder(DesignedTabOrder(*this, kTabOrder));

    // Attached last, so nothing set up above can start a validation through this handler.
    EdEingabeWechselkurs->OnChange = [this](QObject* sender) {
        EdEingabeWechselkursChange(sender);
    };
}

TWechselkurs::~TWechselkurs() {
    // A later instance may have taken over the pointer; only its current holder clears it.
    if (Wechselkurs == this)
        Wechselkurs = nullptr;
}

void TWechselkurs::EdEingabeWechselkursChange(QObject* /*Sender*/) {
    (void)KursLesen();
}

float TWechselkurs::KursLesen() {
    float result = 0;
    if (!Sparbuch->WertGueltig(EdEingabeWechselkurs->Text()))
        return result;
    result = ReadStored(EdEingabeWechselkurs);
    return result;
}
