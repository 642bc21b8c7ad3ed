// Building entry forms: form_begin, form_field, form_field_hooks and
// form_key_hook. A field is parsed, its buffer set to the field length and
// its working copy taken here; nothing is defined when a check fails.
#include <string>

#include "screen/form.h"
#include "screen/form_model.h"
#include "screen/form_view.h"
#include "screen/text.h"
#include "screen/window.h"

using screen::forms::Field;
using screen::forms::Form;

int form_begin(int inactive_attr, int active_attr) {
  const int window = win_active();
  if (window == 0) return kWinErrNoWindow;
  Form& form = screen::forms::push_form(window);
  screen::forms::form_colours(inactive_attr, active_attr, form.inactive_attr, form.active_attr);
  return kWinOk;
}

int form_field(int row, int col, std::string& buffer, std::string_view picture, char conversion,
               int mode, FormValidator validator, int help_category) {
  Form* form = screen::forms::current_form(win_active());
  if (form == nullptr) return kWinErrNoForm;
  auto templ = screen::PictureTemplate::parse(picture, screen::PictureTemplate::Use::Field);
  // A field needs at least one input position for its cursor to stand on.
  if (!templ || templ->length() == 0) return kWinErrBadTemplate;
  WinRect inside;
  if (!win_inside_rect(form->window, inside)) return kWinErrNoWindow;
  const int rows = inside.bottom - inside.top + 1;
  const int cols = inside.right - inside.left + 1;
  // Only the field's start must lie inside; a field running past the right
  // edge is shown as far as the window goes (the printer dialogs have one).
  if (row < 0 || col < 0 || row >= rows || col >= cols) return kWinErrOutside;

  const int length = static_cast<int>(templ->length());
  if (mode == 1) {
    text_set_length(buffer, length);
  } else {
    buffer.assign(static_cast<std::size_t>(length), ' ');
  }
  Field field;
  field.row = row;
  field.col = col;
  field.buffer = &buffer;
  field.work = buffer;
  field.templ = std::move(*templ);
  field.conversion = conversion;
  field.validator = std::move(validator);
  field.help = help_category;
  form->fields.push_back(std::move(field));
  screen::forms::show_field(*form, form->fields.back(), false);
  return kWinOk;
}

int form_field_hooks(FormHook before, FormHook after) {
  if (win_active() == 0) return kWinErrNoWindow;
  Form* form = screen::forms::current_form(win_active());
  if (form == nullptr || form->fields.empty()) return kWinErrNoForm;
  form->fields.back().before = std::move(before);
  form->fields.back().after = std::move(after);
  return kWinOk;
}

int form_key_hook(FormKeyFunction key_function, int* last_key) {
  if (win_active() == 0) return kWinErrNoWindow;
  Form* form = screen::forms::current_form(win_active());
  if (form == nullptr) return kWinErrNoForm;
  form->key_function = std::move(key_function);
  form->last_key = last_key;
  return kWinOk;
}
