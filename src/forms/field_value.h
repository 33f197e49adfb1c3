#pragma once

#include "controls/tedit.h"
#include "forms/text_bytes.h"

#include "calc/amount_text.h"
#include "calc/checked_steps.h"

// The text of a field read as a stored number: converted without validation (a text that is no
// number raises the conversion error), then rounded to single precision.
inline float ReadStored(const TEdit* field) {
    return StoreSingle(ZahlAusText(Bytes(field->Text())));
}
