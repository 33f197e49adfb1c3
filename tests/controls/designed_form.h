#pragma once
// A look-alike of a designed form, built from the form's own design table: its window's name,
// caption and place, every control of the table (names, kinds, parents, captions, texts,
// settings and geometry, in the table's order) and its Tab cycle, with no handler attached.
// The control-layer tests check their keyboard and mouse rules on it.

#include <QRect>
#include <QString>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "design/form_builder.h"

template <std::size_t ControlCount, std::size_t StopCount>
void BuildFromDesign(TForm& form, const WindowDesign& window,
                     const ControlDesign* const (&controls)[ControlCount],
                     const ControlDesign* const (&tabOrder)[StopCount]) {
    ApplyWindowDesign(form, window);
    MakeControls(form, controls);
    form.SetTabOrder(DesignedTabOrder(form, tabOrder));
}

// The area the form's own controls cover on its client area: the union of the geometries of the
// entries that stand on it (a group box covers what stands in it).
template <std::size_t ControlCount>
QRect ClientAreaCovered(const ControlDesign* const (&controls)[ControlCount]) {
    QRect covered;
    for (const ControlDesign* design : controls)
        if (*design->parent == '\0')
            covered |= design->geometry;
    return covered;
}
