// The nag string dialog: a window at screen rows 11-13, columns 30-50 with
// one field of 19 characters.
#include <string>

#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "screen/cursor.h"
#include "screen/form.h"
#include "screen/window.h"
#include "setup/setup_menu.h"

namespace {

constexpr std::size_t kNagLength = 19;
constexpr std::string_view kNagPicture = "???????????????????";
static_assert(kNagPicture.size() == kNagLength);

// The field's text into nag_string: the 19 characters, a terminator, and
// blanks for the rest of the 40 bytes.
void nag_string_store(ParameterRecord& p, const std::string& text) {
  std::string field = text.substr(0, kNagLength);
  field.resize(kNagLength, ' ');
  field.push_back('\0');
  field.resize(param::nag_string.size, ' ');
  p.set_fixed(param::nag_string, field);
}

}  // namespace

records::Outcome<> nag_string_dialog(ParameterRecord& p) {
  win_open(11, 30, 13, 50, kBorderSingle, 14, 7);
  win_title("[ Enter String ]", kTitleCentre, 14);
  std::string text(p.text(param::nag_string));
  form_begin(0x30, 15);
  form_field(0, 0, text, kNagPicture, 0, 1);
  form_read();
  win_close();
  cur_hide();
  nag_string_store(p, text);
  return parameters_save(p);
}
