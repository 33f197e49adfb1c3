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
        gbox = MadeControl<TGroupBox>(form, kGBoxEingabe);
        lbDM1 = MadeControl<TLabel>(form, kLbDM1);
        edA = MadeControl<TEdit>(form, kEdAnfangskapital);
        edZ = MadeControl<TEdit>(form, kEdZinssatz);
        sed = MadeControl<TSpinEdit>(form, kSEdLaufzeit);
        edE = MadeControl<TEdit>(form, kEdEndkapital);
        cbox = MadeControl<TCheckBox>(form, kCBoxZinseszins);
        rgB = MadeControl<TRadioGroup>(form, kRGBerechnung);
        rgW = MadeControl<TRadioGroup>(form, kRGWaehrung);
        btW = MadeControl<TButton>(form, kBtWechselkurs);
        bbt = MadeControl<TBitBtn>(form, kBBtSchliessen);
    }
    bool ShowActive() {
        form.show();
        return WaitUntilActive(&form);
    }
};
