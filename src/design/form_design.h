#pragma once
// A form's design as data: its window (name, caption, place and size) and each of its controls
// (kind, name, parent, place and size, caption or text, and the settings the design gives it),
// in the order the form makes them, with its Tab cycle. Every form keeps one such table
// (design/savings_layout.h, design/rate_layout.h), builds itself from it
// (design/form_builder.h), and the tests read it.
//
// Header only and constexpr, with nothing of the widgets: a test includes it without linking the
// forms.

#include <QPoint>
#include <QRect>
#include <QSize>

enum class ControlKind { GroupBox, Label, Edit, SpinEdit, CheckBox, RadioGroup, Button, BitBtn };

// The class of the control layer a control of that kind is made as.
constexpr const char* ClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::GroupBox:
        return "TGroupBox";
    case ControlKind::Label:
        return "TLabel";
    case ControlKind::Edit:
        return "TEdit";
    case ControlKind::SpinEdit:
        return "TSpinEdit";
    case ControlKind::CheckBox:
        return "TCheckBox";
    case ControlKind::RadioGroup:
        return "TRadioGroup";
    case ControlKind::Button:
        return "TButton";
    case ControlKind::BitBtn:
        return "TBitBtn";
    }
    return "";
}

// The parent of a control that stands on the form itself: its client area.
inline constexpr char kClientArea[] = "";

struct ControlDesign {
    const char* name;
    ControlKind kind;
    // The object name of the group box the control stands in, or kClientArea.
    const char* parent;
    // Left, top, width and height in pixels, relative to the parent. A label is placed at its
    // corner and takes the size of its caption: its width and height are those in the design's
    // font.
    QRect geometry;
    // The caption, or the initial text of an edit (UTF-8). A close button takes the caption of
    // its kind and has none here.
    const char* text = "";
    // A radio group: its items, one per line, and the index of the one selected at the start.
    const char* items = "";
    int itemIndex = -1;
    // A spin edit: its initial value, its limits and its step.
    int value = 0;
    int minValue = 0;
    int maxValue = 0;
    int increment = 0;
    bool enabled = true;
    // An edit: false keeps the selection shown while the field lacks the focus.
    bool hideSelection = true;

    constexpr ControlDesign Disabled() const {
        ControlDesign design = *this;
        design.enabled = false;
        return design;
    }
    constexpr ControlDesign SelectionKept() const {
        ControlDesign design = *this;
        design.hideSelection = false;
        return design;
    }
};

struct WindowDesign {
    const char* name;
    const char* caption;
    // The frame's top-left corner on the screen, used as it is (not centred).
    QPoint position;
    // The outer size, frame and title bar included.
    QSize outerSize;
    // The client area that a classic frame (4 pixels each side, a 19-pixel caption) leaves inside
    // the outer size: what the form keeps under any window manager.
    QSize clientSize;
};

// One maker per kind, each with the settings its kind takes; the rest keep their defaults.
namespace Design {

constexpr ControlDesign GroupBox(const char* name, const char* parent, QRect geometry) {
    return {name, ControlKind::GroupBox, parent, geometry};
}
constexpr ControlDesign Label(const char* name, const char* parent, QRect geometry,
                              const char* caption) {
    return {name, ControlKind::Label, parent, geometry, caption};
}
constexpr ControlDesign Edit(const char* name, const char* parent, QRect geometry,
                             const char* text) {
    return {name, ControlKind::Edit, parent, geometry, text};
}
constexpr ControlDesign SpinEdit(const char* name, const char* parent, QRect geometry, int value,
                                 int minValue, int maxValue, int increment) {
    ControlDesign design{name, ControlKind::SpinEdit, parent, geometry};
    design.value = value;
    design.minValue = minValue;
    design.maxValue = maxValue;
    design.increment = increment;
    return design;
}
constexpr ControlDesign CheckBox(const char* name, const char* parent, QRect geometry,
                                 const char* caption) {
    return {name, ControlKind::CheckBox, parent, geometry, caption};
}
constexpr ControlDesign RadioGroup(const char* name, const char* parent, QRect geometry,
                                   const char* caption, const char* items, int itemIndex) {
    return {name, ControlKind::RadioGroup, parent, geometry, caption, items, itemIndex};
}
constexpr ControlDesign Button(const char* name, const char* parent, QRect geometry,
                               const char* caption) {
    return {name, ControlKind::Button, parent, geometry, caption};
}
// Of the close kind, the only one this program uses.
constexpr ControlDesign BitBtn(const char* name, const char* parent, QRect geometry) {
    return {name, ControlKind::BitBtn, parent, geometry};
}

} // namespace Design
