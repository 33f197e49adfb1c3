#pragma once
// A form laid out like the savings form (same controls, parents, tab order, and the geometry of
// its designed table), on which the keyboard and mouse rules of the controls are checked. It is
// owned by a hidden main form, so its close operation hides it instead of ending the test program.

#include <QTest>

#include "controls/tbitbtn.h"
#include "controls/tbutton.h"
#include "controls/tcheckbox.h"
#include "controls/tedit.h"
#include "controls/tform.h"
#include "controls/tgroupbox.h"
#include "controls/tlabel.h"
#include "controls/tradiogroup.h"
#include "controls/tspinedit.h"
#include "controls_test_support.h"
#include "forms/spar/sparbuch_layout.h"

struct SavingsLayout {
    TForm mainForm; // constructed first: the main form
    TForm form{&mainForm};
    TGroupBox* gbox =
        new TGroupBox(form.Client(), QStringLiteral("GBoxEingabe"), SparbuchLayout::kGBoxEingabe);
    TLabel* lbDM1 =
        new TLabel(gbox, QStringLiteral("LbDM1"), SparbuchLayout::kLbDM1, QStringLiteral("DM"));
    TEdit* edA = new TEdit(gbox, QStringLiteral("EdAnfangskapital"),
                           SparbuchLayout::kEdAnfangskapital, QStringLiteral("0,00"));
    TEdit* edZ = new TEdit(gbox, QStringLiteral("EdZinssatz"), SparbuchLayout::kEdZinssatz,
                           QStringLiteral("0,00"));
    TSpinEdit* sed =
        new TSpinEdit(gbox, QStringLiteral("SEdLaufzeit"), SparbuchLayout::kSEdLaufzeit, 0, 0, 500);
    TEdit* edE = new TEdit(gbox, QStringLiteral("EdEndkapital"), SparbuchLayout::kEdEndkapital,
                           QStringLiteral("0,00"));
    TCheckBox* cbox =
        new TCheckBox(gbox, QStringLiteral("CBoxZinseszins"), SparbuchLayout::kCBoxZinseszins,
                      QStringLiteral("inkl. Zinseszins"));
    TRadioGroup* rgB =
        new TRadioGroup(form.Client(), QStringLiteral("RGBerechnung"),
                        SparbuchLayout::kRGBerechnung, QStringLiteral("Berechnung von ..."),
                        {QStringLiteral("Anfangskapital"), QStringLiteral("Endkapital")}, 1);
    TRadioGroup* rgW = new TRadioGroup(
        form.Client(), QStringLiteral("RGWaehrung"), SparbuchLayout::kRGWaehrung,
        QStringLiteral("Ausgabe in ..."), {QStringLiteral("DM"), QStringLiteral("Euro")}, 0);
    TButton* btW =
        new TButton(form.Client(), QStringLiteral("BtWechselkurs"), SparbuchLayout::kBtWechselkurs,
                    QStringLiteral("&Wechselkurs ändern ..."));
    TBitBtn* bbt =
        new TBitBtn(form.Client(), QStringLiteral("BBtSchliessen"), SparbuchLayout::kBBtSchliessen);

    SavingsLayout() {
        edE->SetEnabled(false);
        form.SetTabOrder({edA, edZ, sed, edE, cbox, bbt, rgB, rgW, btW});
        form.SetDesignedGeometry(SparbuchLayout::kFormPos, SparbuchLayout::kFormSize,
                                 SparbuchLayout::kClientSize);
    }
    bool ShowActive() {
        form.show();
        return WaitUntilActive(&form);
    }
};
