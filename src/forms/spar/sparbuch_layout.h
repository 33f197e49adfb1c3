#pragma once
// The designed geometry of the savings form, in pixels: the one table the form is built from and
// the tests check against. The end-to-end test reads the window figures from this file as text,
// so each figure stays on one line of the form `constexpr QType kName{numbers};`.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace SparbuchLayout {

// The window: frame corner and outer size, and the client area that a classic frame (4 pixels
// each side, 19-pixel caption) leaves inside it.
constexpr QPoint kFormPos{450, 109};
constexpr QSize kFormSize{514, 303};
constexpr QSize kClientSize{506, 276};

// The input group and what stands in it, relative to the group.
constexpr QRect kGBoxEingabe{16, 16, 297, 241};
constexpr QPoint kLbAnfangskapital{16, 24};
constexpr QRect kEdAnfangskapital{96, 24, 145, 21};
constexpr QPoint kLbDM1{248, 24};
constexpr QPoint kLbZinssatz{16, 64};
constexpr QRect kEdZinssatz{96, 64, 145, 21};
constexpr QPoint kLbProzent{248, 64};
constexpr QPoint kLbLaufzeit{16, 104};
constexpr QRect kSEdLaufzeit{96, 104, 89, 22};
constexpr QPoint kLbJahre{248, 104};
constexpr QPoint kLbEndkaital{16, 144};
constexpr QRect kEdEndkapital{96, 144, 145, 21};
constexpr QPoint kLbDM2{248, 144};
constexpr QRect kCBoxZinseszins{16, 200, 121, 22};

// Beside the group, relative to the client area.
constexpr QRect kRGBerechnung{336, 16, 153, 65};
constexpr QRect kRGWaehrung{336, 96, 153, 65};
constexpr QRect kBtWechselkurs{352, 176, 121, 33};
constexpr QRect kBBtSchliessen{352, 224, 121, 33};

// Every control with a fixed size, by object name, with the object name of the group it stands
// in (empty: the client area).
struct Place {
    const char* name;
    QRect geometry;
    const char* parent;
};
constexpr Place kPlaces[] = {
    {"GBoxEingabe", kGBoxEingabe, ""},
    {"EdAnfangskapital", kEdAnfangskapital, "GBoxEingabe"},
    {"EdZinssatz", kEdZinssatz, "GBoxEingabe"},
    {"SEdLaufzeit", kSEdLaufzeit, "GBoxEingabe"},
    {"EdEndkapital", kEdEndkapital, "GBoxEingabe"},
    {"CBoxZinseszins", kCBoxZinseszins, "GBoxEingabe"},
    {"RGBerechnung", kRGBerechnung, ""},
    {"RGWaehrung", kRGWaehrung, ""},
    {"BtWechselkurs", kBtWechselkurs, ""},
    {"BBtSchliessen", kBBtSchliessen, ""},
};

} // namespace SparbuchLayout
