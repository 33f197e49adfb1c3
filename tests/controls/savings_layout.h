#pragma once
// A form laid out like the savings form (same controls, parents, geometry and tab order), on
// which the keyboard and mouse rules of the controls are checked. It is owned by a hidden main
// form, so its close operation hides it instead of ending the test program.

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

struct SavingsLayout {
    TForm mainForm; // constructed first: the main form
    TForm form{&mainForm};
    TGroupBox* gbox =
        new TGroupBox(form.Client(), QStringLiteral("GBoxEingabe"), QRect(16, 16, 297, 241));
    TLabel* lbDM1 =
        new TLabel(gbox, QStringLiteral("LbDM1"), QPoint(248, 24), QStringLiteral("DM"));
    TEdit* edA = new TEdit(gbox, QStringLiteral("EdAnfangskapital"), QRect(96, 24, 145, 21),
                           QStringLiteral("0,00"));
    TEdit* edZ = new TEdit(gbox, QStringLiteral("EdZinssatz"), QRect(96, 64, 145, 21),
                           QStringLiteral("0,00"));
    TSpinEdit* sed =
        new TSpinEdit(gbox, QStringLiteral("SEdLaufzeit"), QRect(96, 104, 89, 22), 0, 0, 500);
    TEdit* edE = new TEdit(gbox, QStringLiteral("EdEndkapital"), QRect(96, 144, 145, 21),
                           QStringLiteral("0,00"));
    TCheckBox* cbox = new TCheckBox(gbox, QStringLiteral("CBoxZinseszins"), QRect(16, 200, 121, 22),
                                    QStringLiteral("inkl. Zinseszins"));
    TRadioGroup* rgB =
        new TRadioGroup(form.Client(), QStringLiteral("RGBerechnung"), QRect(336, 16, 153, 65),
                        QStringLiteral("Berechnung von ..."),
                        {QStringLiteral("Anfangskapital"), QStringLiteral("Endkapital")}, 1);
    TRadioGroup* rgW = new TRadioGroup(form.Client(), QStringLiteral("RGWaehrung"),
                                       QRect(336, 96, 153, 65), QStringLiteral("Ausgabe in ..."),
                                       {QStringLiteral("DM"), QStringLiteral("Euro")}, 0);
    TButton* btW = new TButton(form.Client(), QStringLiteral("BtWechselkurs"),
                               QRect(352, 176, 121, 33), QStringLiteral("&Wechselkurs ändern ..."));
    TBitBtn* bbt =
        new TBitBtn(form.Client(), QStringLiteral("BBtSchliessen"), QRect(352, 224, 121, 33));

    SavingsLayout() {
        edE->SetEnabled(false);
        form.SetTabOrder({edA, edZ, sed, edE, cbox, bbt, rgB, rgW, btW});
        form.SetDesignedGeometry(QPoint(450, 109), QSize(506, 276));
    }
    bool ShowActive() {
        form.show();
        return WaitUntilActive(&form);
    }
};
