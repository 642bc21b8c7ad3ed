// Showing entry forms on the kit's windows: a field's template walked into
// text in the active or inactive colour, the cursor on an input position,
// and the colours a form uses on the current display.
#pragma once

#include <string>

#include "screen/form_model.h"

namespace screen::forms {

// The text a field shows: literal text as written, the decimal point as
// '.', every input position as its working character, or a blank where the
// position is hidden (class or conversion 'P').
std::string field_text(const Field& field);

// Writes the field into the form's window in its active or inactive colour.
void show_field(const Form& form, const Field& field, bool active);

// Puts the hardware cursor on the current input position, a block in
// insert mode and an underline otherwise.
void place_cursor(const Form& form);

// The form's colours for the current display: unchanged in colour; in
// monochrome the active colour mapped by the kit and the inactive colour
// its reverse.
void form_colours(int inactive_attr, int active_attr, int& inactive_out, int& active_out);

}  // namespace screen::forms
