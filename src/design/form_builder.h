#pragma once
// Makes a form's window and controls from its design table (design/form_design.h): one typed maker
// per kind, each taking the control's entry. A control is made on the parent its entry names,
// which must have been made before it; an entry of another kind than the maker's, a parent not
// made yet or a Tab stop that names no control is a mistake in the table and throws
// std::logic_error while the form is constructed.
//
// Header only, so that the control-layer tests build a form from a design table without the
// forms library.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "controls/tbitbtn.h"
#include "controls/tbutton.h"
#include "controls/tcheckbox.h"
#include "controls/tedit.h"
#include "controls/tform.h"
#include "controls/tgroupbox.h"
#include "controls/tlabel.h"
#include "controls/tradiogroup.h"
#include "controls/tspinedit.h"
#include "design/form_design.h"

namespace FormBuilder {

inline QString NameOf(const ControlDesign& design) {
    return QString::fromLatin1(design.name);
}

// No text is a null string, as a control made without one has.
inline QString TextOf(const char* text) {
    return *text == '\0' ? QString() : QString::fromUtf8(text);
}

// The parent a control of that kind is made on.
inline QWidget* ParentFor(TForm& form, const ControlDesign& design, ControlKind kind) {
    if (design.kind != kind)
        throw std::logic_error(std::string(design.name) + " is designed as a " +
                               ClassOf(design.kind) + ", not as a " + ClassOf(kind));
    if (*design.parent == '\0')
        return form.Client();
    auto* group = form.Client()->findChild<TGroupBox*>(QLatin1String(design.parent),
                                                       Qt::FindDirectChildrenOnly);
    if (!group)
        throw std::logic_error(std::string(design.name) + " stands in " + design.parent +
                               ", which is not made yet");
    return group;
}

} // namespace FormBuilder

// The window's name, caption and designed place.
inline void ApplyWindowDesign(TForm& form, const WindowDesign& window) {
    form.setObjectName(QString::fromLatin1(window.name));
    form.setWindowTitle(FormBuilder::TextOf(window.caption));
    form.SetDesignedGeometry(window.position, window.outerSize, window.clientSize);
}

inline TGroupBox* MakeGroupBox(TForm& form, const ControlDesign& design) {
    QWidget* parent = FormBuilder::ParentFor(form, design, ControlKind::GroupBox);
    return new TGroupBox(parent, FormBuilder::NameOf(design), design.geometry,
                         FormBuilder::TextOf(design.text));
}

inline TLabel* MakeLabel(TForm& form, const ControlDesign& design) {
    QWidget* parent = FormBuilder::ParentFor(form, design, ControlKind::Label);
    return new TLabel(parent, FormBuilder::NameOf(design), design.geometry.topLeft(),
                      FormBuilder::TextOf(design.text));
}

inline TEdit* MakeEdit(TForm& form, const ControlDesign& design) {
    QWidget* parent = FormBuilder::ParentFor(form, design, ControlKind::Edit);
    auto* edit = new TEdit(parent, FormBuilder::NameOf(design), design.geometry,
                           FormBuilder::TextOf(design.text));
    if (!design.enabled)
        edit->SetEnabled(false);
    if (!design.hideSelection)
        edit->SetHideSelection(false);
    return edit;
}

inline TSpinEdit* MakeSpinEdit(TForm& form, const ControlDesign& design) {
    QWidget* parent = FormBuilder::ParentFor(form, design, ControlKind::SpinEdit);
    auto* spin = new TSpinEdit(parent, FormBuilder::NameOf(design), design.geometry, design.value,
                               design.minValue, design.maxValue, design.increment);
    if (!design.enabled)
        spin->SetEnabled(false);
    if (!design.hideSelection)
        spin->SetHideSelection(false);
    return spin;
}

inline TCheckBox* MakeCheckBox(TForm& form, const ControlDesign& design) {
    QWidget* parent = FormBuilder::ParentFor(form, design, ControlKind::CheckBox);
    return new TCheckBox(parent, FormBuilder::NameOf(design), design.geometry,
                         FormBuilder::TextOf(design.text));
}

inline TRadioGroup* MakeRadioGroup(TForm& form, const ControlDesign& design) {
    QWidget* parent = FormBuilder::ParentFor(form, design, ControlKind::RadioGroup);
    return new TRadioGroup(parent, FormBuilder::NameOf(design), design.geometry,
                           FormBuilder::TextOf(design.text),
                           FormBuilder::TextOf(design.items).split(u'\n'), design.itemIndex);
}

inline TButton* MakeButton(TForm& form, const ControlDesign& design) {
    QWidget* parent = FormBuilder::ParentFor(form, design, ControlKind::Button);
    return new TButton(parent, FormBuilder::NameOf(design), design.geometry,
                       FormBuilder::TextOf(design.text));
}

inline TBitBtn* MakeBitBtn(TForm& form, const ControlDesign& design) {
    QWidget* parent = FormBuilder::ParentFor(form, design, ControlKind::BitBtn);
    return new TBitBtn(parent, FormBuilder::NameOf(design), design.geometry);
}

// The maker of the entry's kind: what a form's table is built with (MakeControls).
inline QWidget* MakeControl(TForm& form, const ControlDesign& design) {
    switch (design.kind) {
    case ControlKind::GroupBox:
        return MakeGroupBox(form, design);
    case ControlKind::Label:
        return MakeLabel(form, design);
    case ControlKind::Edit:
        return MakeEdit(form, design);
    case ControlKind::SpinEdit:
        return MakeSpinEdit(form, design);
    case ControlKind::CheckBox:
        return MakeCheckBox(form, design);
    case ControlKind::RadioGroup:
        return MakeRadioGroup(form, design);
    case ControlKind::Button:
        return MakeButton(form, design);
    case ControlKind::BitBtn:
        return MakeBitBtn(form, design);
    }
    throw std::logic_error(std::string(design.name) + " has no kind");
}

// Makes every control of a form's table, in the table's order, each with the maker of its kind.
template <std::size_t N> void MakeControls(TForm& form, const ControlDesign* const (&controls)[N]) {
    for (const ControlDesign* design : controls)
        MakeControl(form, *design);
}

// The control made for the entry, as the class of its kind; a control not made, or made as
// another class, is a mistake in the table and throws std::logic_error.
template <class Control> Control* MadeControl(const TForm& form, const ControlDesign& design) {
    auto* control =
        dynamic_cast<Control*>(form.Client()->findChild<QWidget*>(FormBuilder::NameOf(design)));
    if (!control)
        throw std::logic_error(std::string(design.name) + " is not made as a " +
                               ClassOf(design.kind));
    return control;
}

// The controls of the designed Tab cycle, for TForm::SetTabOrder (a radio group stands for its
// items).
template <std::size_t N>
QList<QWidget*> DesignedTabOrder(const TForm& form, const ControlDesign* const (&order)[N]) {
    QList<QWidget*> controls;
    for (const ControlDesign* design : order) {
        auto* control = form.Client()->findChild<QWidget*>(FormBuilder::NameOf(*design));
        if (!control)
            throw std::logic_error(std::string("the Tab cycle names ") + design->name +
                                   ", which is not made");
        controls.append(control);
    }
    return controls;
}
