// The recalculation, the compound-interest switch and the direction switch of the savings form.

#include "forms/field_value.h"
#include "forms/message_form.h"
#include "forms/spar/sparbuch.h"
#include "forms/text_bytes.h"

#include "calc/amount_text.h"
#include "calc/checked_steps.h"
#include "calc/interest.h"

bool TSparbuch::WertGueltig(const QString& text) {
    bool result = true;
    try {
        (void)ZahlAusText(Bytes(text));
    } catch (...) {
        result = false;
    }
    // The message waits outside the catch block, so no failure object stays alive across its
    // modal loop. Its result is of no interest.
    if (!result)
        (void)ShowInvalidValue();
    return result;
}

float TSparbuch::EndkapitalEinfach() {
    float result = 0;
    // All three amount texts are validated, the output field's too, and the first invalid one
    // ends the method: one message at most.
    if (!WertGueltig(EdAnfangskapital->Text()) || !WertGueltig(EdEndkapital->Text()) ||
        !WertGueltig(EdZinssatz->Text()))
        return result;
    const float A = ReadStored(EdAnfangskapital);
    const float Z = ReadStored(EdZinssatz);
    const int32_t n = SEdLaufzeit->Value();
    result = Aufzinsen(FaktorEinfach(n, Z), A);
    return result;
}

float TSparbuch::AnfangskapitalEinfach() {
    float result = 0;
    if (!WertGueltig(EdAnfangskapital->Text()) || !WertGueltig(EdEndkapital->Text()) ||
        !WertGueltig(EdZinssatz->Text()))
        return result;
    const float E = ReadStored(EdEndkapital);
    const float Z = ReadStored(EdZinssatz);
    const int32_t n = SEdLaufzeit->Value();
    result = Abzinsen(FaktorEinfach(n, Z), E);
    return result;
}

void TSparbuch::EdAnfangskapitalChange(QObject* /*Sender*/) {
    // Four steps, always all four, each condition read afresh when it is reached: the write of
    // the working step runs this handler again, nested, before it returns.
    if (EdEndkapital->Enabled() && !CBoxZinseszins->Checked()) {
        const float a = AnfangskapitalEinfach();
        EdAnfangskapital->SetText(Text(BetragText(a)));
    }
    if (EdAnfangskapital->Enabled() && !CBoxZinseszins->Checked()) {
        const float e = EndkapitalEinfach();
        EdEndkapital->SetText(Text(BetragText(e)));
    }
    if (EdEndkapital->Enabled() && CBoxZinseszins->Checked()) {
        // Compound interest has no validated reader: a text that is no number ends the handler.
        const float z = ReadStored(EdZinssatz);
        const float e = ReadStored(EdEndkapital);
        const int32_t n = SEdLaufzeit->Value();
        const float a = Abzinsen(FaktorZinseszins(n, z), e);
        EdAnfangskapital->SetText(Text(BetragText(a)));
    }
    if (EdAnfangskapital->Enabled() && CBoxZinseszins->Checked()) {
        const float z = ReadStored(EdZinssatz);
        const float a = ReadStored(EdAnfangskapital);
        const int32_t n = SEdLaufzeit->Value();
        const float e = Aufzinsen(FaktorZinseszins(n, z), a);
        EdEndkapital->SetText(Text(BetragText(e)));
    }
}

void TSparbuch::CBoxZinseszinsClick(QObject* /*Sender*/) {
    // All three amounts are read whatever the direction, so a text that is no number in any of
    // them, the computed one included, ends the switch before anything is computed.
    const float z = ReadStored(EdZinssatz);
    float a = ReadStored(EdAnfangskapital);
    float e = ReadStored(EdEndkapital);

    if (!EdEndkapital->Enabled()) {
        if (!CBoxZinseszins->Checked())
            e = Aufzinsen(FaktorEinfach(SEdLaufzeit->Value(), z), a);
        else
            e = Aufzinsen(FaktorZinseszins(SEdLaufzeit->Value(), z), a);
        EdEndkapital->SetText(Text(BetragText(e)));
    }
    if (!EdAnfangskapital->Enabled()) {
        if (!CBoxZinseszins->Checked())
            a = Abzinsen(FaktorEinfach(SEdLaufzeit->Value(), z), e);
        else
            a = Abzinsen(FaktorZinseszins(SEdLaufzeit->Value(), z), e);
        EdAnfangskapital->SetText(Text(BetragText(a)));
    }
}

void TSparbuch::RGBerechnungClick(QObject* /*Sender*/) {
    // Only the enabled flags change: no text, no focus, no recalculation.
    switch (RGBerechnung->ItemIndex()) {
    case 0: // compute the start capital
        EdEndkapital->SetEnabled(true);
        EdAnfangskapital->SetEnabled(false);
        break;
    case 1: // compute the end capital
        EdEndkapital->SetEnabled(false);
        EdAnfangskapital->SetEnabled(true);
        break;
    default:
        break;
    }
}
