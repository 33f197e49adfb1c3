/*
 * Builds the exchange-rate dialog and turns its text into a number on demand. KursLesen has the
 * savings form check the text and converts it only if that succeeds. The change handler takes the
 * same path and drops the number, so a bad text is reported while it is being typed. The savings
 * form must therefore exist before the rate is read or edited.
 */
#include "forms/wechsel/wechselkurs.h"

#include "forms/field_value.h"
#include "forms/spar/sparbuch.h"
#include "forms/text_bytes.h"

#include "calc/amount_text.h"
#include "calc/checked_steps.h"

TWechselkurs* Wechselkurs = nullptr;

namespace {
// The designed window: its frame corner, its outer size and the client area inside it.
constexpr QPoint kFormPos(216, 104);
constexpr QSize kFormSize(229, 149);
// The outer size less the frame: 229 - 2 * 4 = 221 wide, 149 - 19 - 2 * 4 = 122 high.
constexpr QSize kClientSize(221, 122);
} // namespace

TWechselkurs::TWechselkurs(QWidget* owner) : TForm(owner) {
    Wechselkurs = this;
    setObjectName(QStringLiteral("Wechselkurs"));
    setWindowTitle(QStringLiteral("Wechselkurs"));
    SetDesignedGeometry(kFormPos, kFormSize, kClientSize);

    QWidget* form = Client();
    LbDM = new TLabel(form, QStringLiteral("LbDM"), QPoint(24, 32), QStringLiteral("1 DM ="));
    LbEuro = new TLabel(form, QStringLiteral("LbEuro"), QPoint(160, 32), QStringLiteral("Euro"));
    EdEingabeWechselkurs = new TEdit(form, QStringLiteral("EdEingabeWechselkurs"),
                                     QRect(64, 32, 89, 21), QStringLiteral("0,50"));
    BBtSchiessen = new TBitBtn(form, QStringLiteral("BBtSchiessen"), QRect(48, 72, 121, 25));

    EdEingabeWechselkurs->setAccessibleName(LbDM->Caption());
    LbDM->setBuddy(EdEingabeWechselkurs);
    SetTabOrder({EdEingabeWechselkurs, BBtSchiessen});

    EdEingabeWechselkurs->OnChange = [this](QObject* sender) {
        EdEingabeWechselkursChange(sender);
    };
}

TWechselkurs::~TWechselkurs() {
    if (Wechselkurs == this)
        Wechselkurs = nullptr;
}

void TWechselkurs::EdEingabeWechselkursChange(QObject* /*Sender*/) {
    (void)KursLesen();
}

float TWechselkurs::KursLesen() {
    float result = 0;
    // A failed check gives 0, which a caller cannot tell from a typed zero.
    if (!Sparbuch->WertGueltig(EdEingabeWechselkurs->Text()))
        return result;
    result = ReadStored(EdEingabeWechselkurs);
    return result;
}
