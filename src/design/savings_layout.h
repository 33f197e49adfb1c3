#pragma once
// The savings form as designed: its window and every control with its kind, parent, place and
// size, caption or text and initial settings, and the Tab cycle. The one table the form is built
// from (TSparbuch::CreateControls) and the tests check against. The end-to-end tests read the
// window figures as text (tests/e2e/form.py), so each stays on one line of the form
// `constexpr QType kName{numbers};`.

#include "design/form_design.h"

namespace SavingsDesign {
using namespace Design;

// The window: the frame's corner and outer size as designed, and the client area that a classic
// frame leaves inside them.
constexpr QPoint kFormPos{450, 109};
constexpr QSize kFormSize{514, 303};
constexpr QSize kClientSize{506, 276};
constexpr WindowDesign kWindow{"Sparbuch", "Sparbuch", kFormPos, kFormSize, kClientSize};

// The input group and what stands in it, relative to the group.
constexpr ControlDesign kGBoxEingabe = GroupBox("GBoxEingabe", kClientArea, {16, 16, 297, 241});
constexpr ControlDesign kLbAnfangskapital =
    Label("LbAnfangskapital", kGBoxEingabe.name, {16, 24, 70, 13}, "Anfangskapital");
constexpr ControlDesign kEdAnfangskapital =
    Edit("EdAnfangskapital", kGBoxEingabe.name, {96, 24, 145, 21}, "0,00");
constexpr ControlDesign kLbDM1 = Label("LbDM1", kGBoxEingabe.name, {248, 24, 17, 13}, "DM");
constexpr ControlDesign kLbZinssatz =
    Label("LbZinssatz", kGBoxEingabe.name, {16, 64, 39, 13}, "Zinssatz");
constexpr ControlDesign kEdZinssatz =
    Edit("EdZinssatz", kGBoxEingabe.name, {96, 64, 145, 21}, "0,00");
constexpr ControlDesign kLbProzent = Label("LbProzent", kGBoxEingabe.name, {248, 64, 8, 13}, "%");
constexpr ControlDesign kLbLaufzeit =
    Label("LbLaufzeit", kGBoxEingabe.name, {16, 104, 37, 13}, "Laufzeit");
// The term: value 0, from 0 to 500 in steps of 1.
constexpr ControlDesign kSEdLaufzeit =
    SpinEdit("SEdLaufzeit", kGBoxEingabe.name, {96, 104, 89, 22}, 0, 0, 500, 1);
constexpr ControlDesign kLbJahre = Label("LbJahre", kGBoxEingabe.name, {248, 104, 26, 13}, "Jahre");
// The designed name, spelled so on purpose ("Endkaital").
constexpr ControlDesign kLbEndkaital =
    Label("LbEndkaital", kGBoxEingabe.name, {16, 144, 50, 13}, "Endkapital");
// Computed at the start, so disabled, and its selection stays shown.
constexpr ControlDesign kEdEndkapital =
    Edit("EdEndkapital", kGBoxEingabe.name, {96, 144, 145, 21}, "0,00").Disabled().SelectionKept();
constexpr ControlDesign kLbDM2 = Label("LbDM2", kGBoxEingabe.name, {248, 144, 17, 13}, "DM");
constexpr ControlDesign kCBoxZinseszins =
    CheckBox("CBoxZinseszins", kGBoxEingabe.name, {16, 200, 121, 22}, "inkl. Zinseszins");

// Beside the group, relative to the client area.
constexpr ControlDesign kRGBerechnung =
    RadioGroup("RGBerechnung", kClientArea, {336, 16, 153, 65}, "Berechnung von ...",
               "Anfangskapital\nEndkapital", 1);
constexpr ControlDesign kRGWaehrung =
    RadioGroup("RGWaehrung", kClientArea, {336, 96, 153, 65}, "Ausgabe in ...", "DM\nEuro", 0);
constexpr ControlDesign kBtWechselkurs =
    Button("BtWechselkurs", kClientArea, {352, 176, 121, 33}, "&Wechselkurs ändern ...");
constexpr ControlDesign kBBtSchliessen = BitBtn("BBtSchliessen", kClientArea, {352, 224, 121, 33});

// Every control, in the order the form makes them.
constexpr const ControlDesign* kControls[] = {
    &kGBoxEingabe,   &kLbAnfangskapital, &kEdAnfangskapital, &kLbDM1,
    &kLbZinssatz,    &kEdZinssatz,       &kLbProzent,        &kLbLaufzeit,
    &kSEdLaufzeit,   &kLbJahre,          &kLbEndkaital,      &kEdEndkapital,
    &kLbDM2,         &kCBoxZinseszins,   &kRGBerechnung,     &kRGWaehrung,
    &kBtWechselkurs, &kBBtSchliessen,
};

// The Tab cycle: the fields and the check box of the group (the group itself comes first of the
// form's controls), then the close button, the two radio groups and the rate button.
constexpr const ControlDesign* kTabOrder[] = {
    &kEdAnfangskapital, &kEdZinssatz,   &kSEdLaufzeit, &kEdEndkapital,  &kCBoxZinseszins,
    &kBBtSchliessen,    &kRGBerechnung, &kRGWaehrung,  &kBtWechselkurs,
};

} // namespace SavingsDesign
