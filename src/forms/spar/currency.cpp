// The output currency switch and the button that opens the rate dialog.

#include "forms/spar/sparbuch.h"
#include "forms/text_bytes.h"
#include "forms/wechsel/wechselkurs.h"

#include "calc/amount_text.h"
#include "calc/checked_steps.h"

void TSparbuch::RGWaehrungClick(QObject* /*Sender*/) {
    // Each capital is derived with simple interest from the other field, converted in extended
    // precision and handed to the amount text unstored; every write recalculates the computed
    // field at once. The captions change only after both conversions, so a failure on the way
    // leaves them on the old currency.
    switch (RGWaehrung->ItemIndex()) {
    case 0: { // DM: divide by the rate (Euro per DM)
        const float x = AnfangskapitalEinfach();
        float r = Wechselkurs->KursLesen();
        EdAnfangskapital->SetText(Text(BetragText(checked::Div(x, r))));
        const float y = EndkapitalEinfach();
        r = Wechselkurs->KursLesen();
        EdEndkapital->SetText(Text(BetragText(checked::Div(y, r))));
        LbDM1->SetCaption(QStringLiteral("DM"));
        LbDM2->SetCaption(QStringLiteral("DM"));
        break;
    }
    case 1: { // Euro: multiply by the rate
        const float x = AnfangskapitalEinfach();
        float r = Wechselkurs->KursLesen();
        EdAnfangskapital->SetText(Text(BetragText(checked::Mul(r, x))));
        const float y = EndkapitalEinfach();
        r = Wechselkurs->KursLesen();
        EdEndkapital->SetText(Text(BetragText(checked::Mul(r, y))));
        LbDM1->SetCaption(QStringLiteral("Euro"));
        LbDM2->SetCaption(QStringLiteral("Euro"));
        break;
    }
    default:
        break;
    }
}

void TSparbuch::BtWechselkursClick(QObject* /*Sender*/) {
    (void)Wechselkurs->ShowModal();
}
