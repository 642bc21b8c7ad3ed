// The settings block: field access, defaults, colour sets, storage rule.
#include "app/parameter_record.h"

#include <cstdio>

#include "platform/os/state_reset.h"

// Keeps the settings in one flat byte array and reaches them through offset and size pairs, so
// memory and storage share one layout. parameters_defaults blanks a block, sets its fields and
// finishes with a pass over the colour table. stored_text and from_stored carry a block to and
// from a text without zero bytes, and is_current_version then judges what was loaded. The
// accessors do not check a field against the 434 bytes, so its offset and size must lie inside
// them.
std::uint16_t ParameterRecord::word(ParameterField field) const {
  // The low byte comes first: F8 02 at offsets 98 and 99 reads as 0x02F8.
  return static_cast<std::uint16_t>(bytes_[field.offset] | bytes_[field.offset + 1] << 8);
}

void ParameterRecord::set_word(ParameterField field, std::uint16_t value) {
  bytes_[field.offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes_[field.offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The view points into this record's bytes, so it must not outlive the record, and a later write
// to the field shows through it.
std::string_view ParameterRecord::text(ParameterField field) const {
  const char* start = reinterpret_cast<const char*>(bytes_.data() + field.offset);
  std::size_t length = 0;
  while (length < field.size && start[length] != '\0') ++length;
  return {start, length};
}

void ParameterRecord::set_text(ParameterField field, std::string_view value) {
  // One byte is kept for the terminator. The field must have a size of at least 1, because 0 - 1u
  // would wrap to a huge room.
  const std::size_t room = field.size - 1u;
  const std::size_t length = value.size() < room ? value.size() : room;
  for (std::size_t i = 0; i < length; ++i)
    bytes_[field.offset + i] = static_cast<std::uint8_t>(value[i]);
  bytes_[field.offset + length] = 0;
}

void ParameterRecord::set_fixed(ParameterField field, std::string_view value) {
  for (std::size_t i = 0; i < field.size; ++i) {
    bytes_[field.offset + i] = static_cast<std::uint8_t>(i < value.size() ? value[i] : ' ');
  }
}

std::uint16_t ParameterRecord::editor_key(int n) const {
  // An index out of range reads as 0, the same result as a key whose digits are not hex, so
  // callers cannot tell the two apart.
  if (n < 0 || n >= param::kEditorKeyCount) return 0;
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c =
        static_cast<char>(bytes_[param::editor_keys.offset + n * param::kEditorKeyWidth + i]);
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    // Each digit shifts the earlier ones up by one hex place: "3e00" runs through 0x3, 0x3e and
    // 0x3e0 to 0x3e00.
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint16_t>(value);
}

void ParameterRecord::set_editor_key(int n, std::uint16_t code) {
  if (n < 0 || n >= param::kEditorKeyCount) return;
  char text[8];
  // A 16-bit code fills exactly four digits with leading zeros, so 0x011b becomes "011b" and the
  // copy below has no gaps.
  std::snprintf(text, sizeof text, "%04x", code);
  const std::size_t at =
      param::editor_keys.offset + static_cast<std::size_t>(n) * param::kEditorKeyWidth;
  for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(text[i]);
  bytes_[at + 4] = 0;
}

// Byte 433 is left out, because it is the terminator of the whole block and from_stored puts it
// back.
std::string ParameterRecord::stored_text() const {
  std::string stored(kStoredLength, '\0');
  for (std::size_t i = 0; i < kStoredLength; ++i) {
    stored[i] = static_cast<char>(bytes_[i] == 0 ? 0xFF : bytes_[i]);
  }
  return stored;
}

ParameterRecord ParameterRecord::from_stored(std::string_view stored) {
  ParameterRecord record;
  // Blanks stand in for whatever a short text lacks. With fewer than 433 characters the valid mark
  // at offset 432 stays blank, and is_current_version rejects the block.
  record.bytes_.fill(' ');
  for (std::size_t i = 0; i < kSize && i < stored.size(); ++i) {
    record.bytes_[i] = static_cast<std::uint8_t>(stored[i]);
  }
  // A stored text of 433 characters does not reach this byte, which would otherwise keep its
  // blank. A longer input cannot change it either.
  record.bytes_[kSize - 1] = 0;
  for (auto& b : record.bytes_) {
    if (b == 0xFF) b = 0;
  }
  return record;
}

bool ParameterRecord::is_current_version() const {
  return bytes_[0] == '1' && bytes_[1] == '.' && bytes_[2] == '4' && byte(param::valid_mark) == 'c';
}

namespace {
// One colour byte with its value for each of the two screen kinds.
struct ColourDefault {
  ParameterField field;
  std::uint8_t monochrome;
  std::uint8_t colour;
};

// Most values are single colour numbers, but note_mark_fg and menu_hotkey_attr hold whole
// attributes in the colour set: 0x1E is background 1 with foreground 14. The entries at 73 and 74
// are the two bytes of reserved_colours.
constexpr ColourDefault kColourSets[] = {
    {param::note_mark_fg, 7, 0x1E},
    {param::calendar_bg, 0, 1},
    {param::calendar_fg, 7, 7},
    {{73, 1}, 7, 3},
    {{74, 1}, 0, 14},
    {param::editor_bg, 7, 3},
    {param::editor_fg, 0, 0},
    {param::editor_title_fg, 15, 15},
    {param::editor_title_bg, 0, 0},
    {param::editor_hilite_fg, 7, 6},
    {param::editor_hilite_bg, 0, 3},
    {param::editor_border_fg, 0, 6},
    {param::editor_border_bg, 7, 1},
    {param::menu_bg, 0, 3},
    {param::menu_fg, 7, 0},
    {param::header_bg, 7, 3},
    {param::header_fg, 0, 0},
    {param::menu_hotkey_attr, 15, 0x34},
    {param::highlight_bg, 7, 7},
    {param::highlight_fg, 0, 6},
    {param::holiday_bg, 0, 1},
    {param::holiday_fg, 7, 6},
    {param::prompt_fg, 0, 14},
    {param::prompt_bg, 7, 4},
};

void apply_colour_set(ParameterRecord& record, bool monochrome) {
  for (const ColourDefault& entry : kColourSets) {
    record.set_byte(entry.field, monochrome ? entry.monochrome : entry.colour);
  }
  // The flag is written together with the colours so that the two cannot disagree after a switch.
  record.set_byte(param::monochrome, monochrome ? 'Y' : 'N');
}

}  // namespace

void colours_set_monochrome(ParameterRecord& record) { apply_colour_set(record, true); }
void colours_set_colour(ParameterRecord& record) { apply_colour_set(record, false); }

ParameterRecord parameters_defaults(bool monochrome) {
  ParameterRecord record;
  auto bytes = record.bytes();
  // Bytes that no line below sets, such as the date keys, stay blank. The setters must run after
  // this fill, or it would wipe them.
  for (auto& b : bytes) b = ' ';
  bytes[ParameterRecord::kSize - 1] = 0;

  record.set_text(param::version, "1.4");
  record.set_text(param::nag_string, "**");
  // The nag string is "**" followed by blanks: the terminator written by
  // set_text goes back to a blank.
  bytes[param::nag_string.offset + 2] = ' ';
  record.set_byte(param::laser_graphics, 'N');
  record.set_byte(param::auto_paragraph, 'N');
  record.set_word(param::modem_port_base, 0x2F8);
  record.set_word(param::modem_irq_mask, 0xF7);
  record.set_word(param::modem_irq_vector, 0x0B);
  record.set_word(param::modem_speed, 1200);
  record.set_word(param::modem_data_bits, 8);
  record.set_word(param::modem_stop_bits, 1);
  record.set_word(param::modem_parity, 0);
  record.set_byte(param::dial_mode, 'T');
  record.set_text(param::phone_printer_setup, "");
  record.set_text(param::notes_printer_setup, "");
  record.set_byte(param::phone_printer_lines, 60);
  record.set_text(param::phone_printer_name, "UNDEFINED");
  record.set_text(param::notes_printer_name, "UNDEFINED");
  record.set_text(param::phone_printer_margin, "5");
  record.set_text(param::phone_printer_port, "LPT1");
  record.set_text({207, 13}, "");
  record.set_text(param::notes_printer_port, "LPT1");
  record.set_text({233, 5}, "2400");
  record.set_text({238, 15}, "");
  record.set_byte(param::notes_printer_lines, 60);
  record.set_text({254, 5}, "2400");
  // Each key takes five bytes from offset 259, four digits and a zero, so 17 keys fill the field's
  // 85 bytes exactly.
  for (int n = 0; n < param::kEditorKeyCount; ++n)
    record.set_editor_key(n, param::kDefaultEditorKeys[static_cast<std::size_t>(n)]);
  record.set_text(param::serial_printer_speed, "1200");
  record.set_text(param::calendar_serial_speed, "1200");
  record.set_text({356, 6}, "1200");
  record.set_text(param::calendar_printer_setup, "");
  record.set_text({383, 13}, "");
  record.set_byte(param::calendar_printer_lines, 60);
  record.set_text(param::calendar_printer_margin, "5");
  record.set_text(param::calendar_printer_name, "UNDEFINED");
  record.set_text(param::calendar_printer_port, "LPT1");
  record.set_byte(param::calendar_printer_graphics, 'N');
  record.set_byte({430, 1}, 'N');
  record.set_byte(param::notes_printer_graphics, 'N');
  record.set_byte(param::valid_mark, 'c');
  apply_colour_set(record, monochrome);
  return record;
}

// The block is built on the first call and every caller shares it. Assigning to the result
// replaces the contents in place, so references already held see the new settings.
ParameterRecord& parameters() {
  static ParameterRecord block = parameters_defaults(false);
  return block;
}

namespace {
// The reset assigns to the shared block rather than replacing the object, which keeps those
// references valid.
const platform::StateReset parameters_state([] { parameters() = parameters_defaults(false); });
}  // namespace

std::string parameters_nag_string(const ParameterRecord& record) {
  std::string_view text = record.text(param::nag_string);
  const auto first = text.find_first_not_of(' ');
  // A field of blanks alone, or one that starts with a terminator, gives an empty string. Past
  // this point a non-blank character exists, so the search from the end must succeed.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  // For the default field first is 0 and last is 1, which gives the two characters "**".
  return std::string(text.substr(first, last - first + 1));
}
