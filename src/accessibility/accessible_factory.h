#pragma once

// Installs, once, the accessibility interfaces of the control layer's own classes:
// - TForm: the main form as a frame, every other form as a dialog, named by its caption and
//   modal while shown modally (see form_accessible.h);
// - TEdit: an editable text field whose states tell the truth (edit_accessible.h);
// - TSpinEdit: a spin button with the value interface (spin_accessible.h);
// - QDialog and QMessageBox: a dialog or an alert, modal while shown modally (form_accessible.h).
// The shell calls it once the application object exists and before the first form is made, so
// no widget is asked for its interface before the factory is in place; later calls do nothing.
void InstallControlAccessibility();
