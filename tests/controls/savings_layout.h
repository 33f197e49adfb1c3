#pragma once
// A form laid out like the savings form, built from its design table (same controls, parents,
// captions, geometry and tab order, no handlers), on which the keyboard and mouse rules of the
// controls are checked. It is owned by a hidden main form, so its close operation hides it
// instead of ending the test program.

#include "controls/tbitbtn.h"
#include "controls/tbutton.h"
#include "controls/tcheckbox.h"
#include "controls/tedit.h"
#include "controls/tform.h"
#include "controls/tgroupbox.h"
#include "controls/tlabel.h"
#include "controls/tradiogroup.h"
#include "controls/tspinedit.h"
#include "design/savings_layout.h"
#include "designed_form.h"
#include "support/wait_until_active.h"

struct SavingsLayout {
    TForm mainForm; // constructed first: the main form
    TForm form{&mainForm};
    TGroupBox* gbox;
    TLabel* lbDM1;
    TEdit* edA;
    TEdit* edZ;
    TSpinEdit* sed;
    TEdit* edE;
    TCheckBox* cbox;
    TRadioGroup* rgB;
    TRadioGroup* rgW;
    TButton* btW;
    TBitBtn* bbt;

    SavingsLayout() {
        using namespace SavingsDesign;
        BuildFromDesign(form, kWindow, kControls, kTabOrder);
        gbox = Made<TGroupBox>(form, kGBoxEingabe);
        lbDM1 = Made<TLabel>(form, kLbDM1);
        edA = Made<TEdit>(form, kEdAnfangskapital);
        edZ = Made<TEdit>(form, kEdZinssatz);
        sed = Made<TSpinEdit>(form, kSEdLaufzeit);
        edE = Made<TEdit>(form, kEdEndkapital);
        cbox = Made<TCheckBox>(form, kCBoxZinseszins);
        rgB = Made<TRadioGroup>(form, kRGBerechnung);
        rgW = Made<TRadioGroup>(form, kRGWaehrung);
        btW = Made<TButton>(form, kBtWechselkurs);
        bbt = Made<TBitBtn>(form, kBBtSchliessen);
    }
    bool ShowActive() {
        form.show();
        return WaitUntilActive(&form);
    }
};
