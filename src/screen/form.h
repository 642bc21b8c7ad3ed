// Data-entry forms: fields placed in the active kit window, each with the
// caller's buffer and a picture template (screen/template.h) saying which
// characters may be typed where; and the one-line template inputs.
//
// Lifecycle: form_begin -> form_field (one or more, optionally followed by
// form_field_hooks) -> optional form_key_hook -> form_read, which discards
// the form when it returns 0 or 1. Forms begun on the same window nest: the
// one begun last is current until it has been read. Buffers belong to the
// caller and must stay valid until form_read returns; the template text is
// parsed when the field is defined.
//
// Results are 0 or the kit's error numbers (screen/window.h): 2 no memory,
// 4 no active window, 5 position outside the window, 6 invalid template,
// 7 a form without fields, 19 no form begun.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// A field validator gets the working copy; 0 accepts it, any other n refuses
// it and puts the cursor on position n (1-based; position 1 when n is out of
// range).
using FormValidator = std::function<int(std::string_view text)>;
// Run when a field becomes current (before) and when it is left (after).
using FormHook = std::function<void()>;

// What a form's key function returns: the key, and whether the form is to be
// accepted at once (the key is then stored as the key that ended it).
struct FormKey {
  int key = 0;
  bool accept = false;
};
using FormKeyFunction = std::function<FormKey()>;

// Help category of a field that leaves the kit's category as it is.
inline constexpr int kFormNoHelp = -1;

// Starts a form on the active window with the attributes of fields not being
// edited and of the field being edited. On a monochrome display the active
// colour goes through the kit's monochrome mapping and the inactive colour
// is its reverse.
int form_begin(int inactive_attr, int active_attr);

// Adds a field at an inside position of the window. conversion: 0 or ' '
// none, 'U', 'L', 'M' case for every position, 'P' shown as blanks. mode 0:
// the buffer becomes field-length blanks; mode 1: its contents are padded
// with blanks or cut to the field length. The field is shown at once in the
// inactive colour. A template with no input position is refused as invalid.
int form_field(int row, int col, std::string& buffer, std::string_view picture, char conversion,
               int mode, FormValidator validator = {}, int help_category = kFormNoHelp);

// Attaches before and after functions (either may be empty) to the field
// defined last.
int form_field_hooks(FormHook before, FormHook after);

// Sets the current form's key function (empty: the kit's key reader) and the
// place where the key that ended the form is stored (may be null).
int form_key_hook(FormKeyFunction key_function, int* last_key);

// Lets the user fill in the current form. 0: accepted (every buffer holds
// its field's text); 1: ESC (every buffer as after form_field, and shown so).
int form_read();

// One-line template inputs: read one value through a template with "!...!"
// commands (C store literal text, E ESC allowed, L/U/M case, P echo blanks,
// R ENTER before the template is complete). win_input_template reads at the
// kit's console output position (the active window's text cursor, or the
// screen cursor when no window is open), win_read_template at the active
// window's text cursor. Result 0 ENTER, 1 ESC, 2 invalid template; buffer
// then holds the characters typed (and literal text while C is on).
int win_input_template(std::string& buffer, std::string_view picture);
int win_read_template(std::string& buffer, std::string_view picture);
