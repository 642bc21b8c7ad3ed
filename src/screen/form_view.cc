// Drawing of form fields and placing of the form cursor on the kit window the
// form belongs to (which need not be the active one while hooks run).
#include "screen/form_view.h"

#include "screen/cursor.h"
#include "screen/video.h"
#include "screen/window.h"

namespace screen::forms {

std::string field_text(const Field& field) {
  std::string text;
  text.reserve(static_cast<std::size_t>(field.width()));
  std::size_t input = 0;
  for (const TemplateElement& e : field.templ.elements()) {
    switch (e.kind) {
      case TemplateElement::Kind::Literal: text += e.text; break;
      case TemplateElement::Kind::Point: text += '.'; break;
      case TemplateElement::Kind::Input:
        text += template_position_hidden(e, field.conversion) ? ' ' : field.work[input];
        ++input;
        break;
    }
  }
  return text;
}

void show_field(const Form& form, const Field& field, bool active) {
  win_print_in(form.window, field.row, field.col, active ? form.active_attr : form.inactive_attr,
               field_text(field));
}

void place_cursor(const Form& form) {
  if (form.fields.empty()) return;
  WinRect inside;
  if (!win_inside_rect(form.window, inside)) return;
  const Field& field = form.fields[form.current];
  cur_goto(inside.top + field.row, inside.left + field.column_of(form.pos));
  if (form.insert) {
    cur_block();
  } else {
    cur_underline();
  }
}

void form_colours(int inactive_attr, int active_attr, int& inactive_out, int& active_out) {
  if (bios_video_mode() != 7) {
    inactive_out = inactive_attr & 0xFF;
    active_out = active_attr & 0xFF;
    return;
  }
  active_out = win_mono_attr(active_attr) & 0xFF;
  // The reverse of the mapped active colour: foreground and background
  // swapped (the intensity and blink bits do not carry over).
  inactive_out = ((active_out & 0x07) << 4) | ((active_out >> 4) & 0x07);
}

}  // namespace screen::forms
