#pragma once
// The exchange-rate dialog as designed: its window and every control, the one table the dialog is
// built from and the tests check against. The window figures stay on one line each, as in
// design/savings_layout.h: the end-to-end tests read them as text.

#include "design/form_design.h"

namespace RateDesign {
using namespace Design;

// The window: the frame's corner and outer size as designed, and the client area that a classic
// frame leaves inside them.
constexpr QPoint kFormPos{216, 104};
constexpr QSize kFormSize{229, 149};
constexpr QSize kClientSize{221, 122};
constexpr WindowDesign kWindow{"Wechselkurs", "Wechselkurs", kFormPos, kFormSize, kClientSize};

// "1 DM =", the rate, "Euro" on one line, the close button below.
constexpr ControlDesign kLbDM = Label("LbDM", kClientArea, {24, 32, 35, 13}, "1 DM =");
constexpr ControlDesign kLbEuro = Label("LbEuro", kClientArea, {160, 32, 22, 13}, "Euro");
constexpr ControlDesign kEdEingabeWechselkurs =
    Edit("EdEingabeWechselkurs", kClientArea, {64, 32, 89, 21}, "0,50");
// The designed name, spelled so on purpose ("Schiessen").
constexpr ControlDesign kBBtSchiessen = BitBtn("BBtSchiessen", kClientArea, {48, 72, 121, 25});

// Every control, in the order the dialog makes them.
constexpr const ControlDesign* kControls[] = {&kLbDM, &kLbEuro, &kEdEingabeWechselkurs,
                                              &kBBtSchiessen};

constexpr const ControlDesign* kTabOrder[] = {&kEdEingabeWechselkurs, &kBBtSchiessen};

} // namespace RateDesign
