// The fields of the settings block ParameterRecord (434 bytes, the "Note"
// field of the parameter record): one table of every field in offset order,
// reserved ones included, with its name, offset, size and the value a new
// record holds. The code reads each field through its constant and builds a
// new block from the table; the tests check the table against the stored
// format.
//
// Value kinds of a new record: blanks; text (the characters and a
// terminator, the rest blanks); padded text (blank-padded to the whole
// field, no terminator); a number (one byte, or two bytes little-endian);
// a value by set (one byte, one value for the monochrome set and one for the
// colour set, chosen by the colour question); the editor key codes.
//
// Invariants (checked when this header compiles): the rows follow each
// other without gap or overlap from offset 0 to the block's 434 bytes; the
// last byte is the terminator, 0 in every new record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/os/version.h"
#include "records/editor_key_entry.h"

namespace records {

struct ParameterDefault {
  enum class Kind : std::uint8_t { Blanks, Text, Padded, Number, BySet, EditorKeys };
  Kind kind = Kind::Blanks;
  std::string_view text{};
  std::uint16_t value = 0;  // a number; by set: the monochrome set's value
  std::uint8_t colour = 0;  // by set: the colour set's value
};

struct ParameterField {
  std::string_view name;
  std::uint16_t offset;
  std::uint16_t size;
  ParameterDefault initial{};
};

namespace param {

inline constexpr std::size_t kBlockSize = 434;

namespace initial {
using Kind = ParameterDefault::Kind;
constexpr ParameterDefault text(std::string_view value) { return {Kind::Text, value}; }
constexpr ParameterDefault padded(std::string_view value) { return {Kind::Padded, value}; }
constexpr ParameterDefault number(std::uint16_t value) { return {Kind::Number, {}, value}; }
constexpr ParameterDefault by_set(std::uint8_t monochrome, std::uint8_t colour) {
  return {Kind::BySet, {}, monochrome, colour};
}
constexpr ParameterDefault editor_keys() { return {Kind::EditorKeys}; }
}  // namespace initial

// clang-format off
inline constexpr ParameterField version{"version", 0, 4, initial::text(platform::kVersion)};
inline constexpr ParameterField reserved_4{"reserved_4", 4, 4};
inline constexpr ParameterField nag_string{"nag_string", 8, 40, initial::padded("**")};
inline constexpr ParameterField last_carry_date{"last_carry_date", 48, 8};
inline constexpr ParameterField last_note_date{"last_note_date", 56, 8};
inline constexpr ParameterField reserved_64{"reserved_64", 64, 4};
inline constexpr ParameterField reserved_68{"reserved_68", 68, 1};
inline constexpr ParameterField monochrome{"monochrome", 69, 1, initial::by_set('Y', 'N')};
inline constexpr ParameterField note_mark_fg{"note_mark_fg", 70, 1, initial::by_set(7, 0x1E)};
inline constexpr ParameterField calendar_bg{"calendar_bg", 71, 1, initial::by_set(0, 1)};
inline constexpr ParameterField calendar_fg{"calendar_fg", 72, 1, initial::by_set(7, 7)};
inline constexpr ParameterField reserved_colour_73{"reserved_colour_73", 73, 1, initial::by_set(7, 3)};
inline constexpr ParameterField reserved_colour_74{"reserved_colour_74", 74, 1, initial::by_set(0, 14)};
inline constexpr ParameterField editor_bg{"editor_bg", 75, 1, initial::by_set(7, 3)};
inline constexpr ParameterField editor_fg{"editor_fg", 76, 1, initial::by_set(0, 0)};
inline constexpr ParameterField editor_title_fg{"editor_title_fg", 77, 1, initial::by_set(15, 15)};
inline constexpr ParameterField editor_title_bg{"editor_title_bg", 78, 1, initial::by_set(0, 0)};
inline constexpr ParameterField editor_hilite_fg{"editor_hilite_fg", 79, 1, initial::by_set(7, 6)};
inline constexpr ParameterField editor_hilite_bg{"editor_hilite_bg", 80, 1, initial::by_set(0, 3)};
inline constexpr ParameterField editor_border_fg{"editor_border_fg", 81, 1, initial::by_set(0, 6)};
inline constexpr ParameterField editor_border_bg{"editor_border_bg", 82, 1, initial::by_set(7, 1)};
inline constexpr ParameterField menu_bg{"menu_bg", 83, 1, initial::by_set(0, 3)};
inline constexpr ParameterField menu_fg{"menu_fg", 84, 1, initial::by_set(7, 0)};
inline constexpr ParameterField reserved_85{"reserved_85", 85, 2};
inline constexpr ParameterField laser_graphics{"laser_graphics", 87, 1, initial::number('N')};
inline constexpr ParameterField header_bg{"header_bg", 88, 1, initial::by_set(7, 3)};
inline constexpr ParameterField header_fg{"header_fg", 89, 1, initial::by_set(0, 0)};
inline constexpr ParameterField menu_hotkey_attr{"menu_hotkey_attr", 90, 1, initial::by_set(15, 0x34)};
inline constexpr ParameterField highlight_bg{"highlight_bg", 91, 1, initial::by_set(7, 7)};
inline constexpr ParameterField highlight_fg{"highlight_fg", 92, 1, initial::by_set(0, 6)};
inline constexpr ParameterField holiday_bg{"holiday_bg", 93, 1, initial::by_set(0, 1)};
inline constexpr ParameterField holiday_fg{"holiday_fg", 94, 1, initial::by_set(7, 6)};
inline constexpr ParameterField prompt_fg{"prompt_fg", 95, 1, initial::by_set(0, 14)};
inline constexpr ParameterField prompt_bg{"prompt_bg", 96, 1, initial::by_set(7, 4)};
inline constexpr ParameterField auto_paragraph{"auto_paragraph", 97, 1, initial::number('N')};
inline constexpr ParameterField modem_port_base{"modem_port_base", 98, 2, initial::number(0x2F8)};
inline constexpr ParameterField modem_irq_mask{"modem_irq_mask", 100, 2, initial::number(0xF7)};
inline constexpr ParameterField modem_irq_vector{"modem_irq_vector", 102, 2, initial::number(0x0B)};
inline constexpr ParameterField modem_speed{"modem_speed", 104, 2, initial::number(1200)};
inline constexpr ParameterField modem_data_bits{"modem_data_bits", 106, 2, initial::number(8)};
inline constexpr ParameterField modem_stop_bits{"modem_stop_bits", 108, 2, initial::number(1)};
inline constexpr ParameterField modem_parity{"modem_parity", 110, 2, initial::number(0)};
inline constexpr ParameterField dial_mode{"dial_mode", 112, 1, initial::number('T')};
inline constexpr ParameterField phone_printer_setup{"phone_printer_setup", 113, 21, initial::text("")};
inline constexpr ParameterField notes_printer_setup{"notes_printer_setup", 134, 21, initial::text("")};
inline constexpr ParameterField phone_printer_lines{"phone_printer_lines", 155, 1, initial::number(60)};
inline constexpr ParameterField phone_printer_name{"phone_printer_name", 156, 16, initial::text("UNDEFINED")};
inline constexpr ParameterField notes_printer_name{"notes_printer_name", 172, 16, initial::text("UNDEFINED")};
inline constexpr ParameterField phone_printer_margin{"phone_printer_margin", 188, 3, initial::text("5")};
inline constexpr ParameterField notes_printer_margin{"notes_printer_margin", 191, 3};
inline constexpr ParameterField phone_printer_port{"phone_printer_port", 194, 5, initial::text("LPT1")};
inline constexpr ParameterField reserved_199{"reserved_199", 199, 8};
inline constexpr ParameterField reserved_207{"reserved_207", 207, 13, initial::text("")};
inline constexpr ParameterField notes_printer_port{"notes_printer_port", 220, 5, initial::text("LPT1")};
inline constexpr ParameterField reserved_225{"reserved_225", 225, 8};
inline constexpr ParameterField reserved_233{"reserved_233", 233, 5, initial::text("2400")};
inline constexpr ParameterField reserved_238{"reserved_238", 238, 15, initial::text("")};
inline constexpr ParameterField notes_printer_lines{"notes_printer_lines", 253, 1, initial::number(60)};
inline constexpr ParameterField reserved_254{"reserved_254", 254, 5, initial::text("2400")};
inline constexpr ParameterField editor_keys{"editor_keys", 259, 85, initial::editor_keys()};
inline constexpr ParameterField serial_printer_speed{"serial_printer_speed", 344, 6, initial::text("1200")};
inline constexpr ParameterField calendar_serial_speed{"calendar_serial_speed", 350, 6, initial::text("1200")};
inline constexpr ParameterField reserved_356{"reserved_356", 356, 6, initial::text("1200")};
inline constexpr ParameterField calendar_printer_setup{"calendar_printer_setup", 362, 21, initial::text("")};
inline constexpr ParameterField reserved_383{"reserved_383", 383, 13, initial::text("")};
inline constexpr ParameterField calendar_printer_lines{"calendar_printer_lines", 396, 1, initial::number(60)};
inline constexpr ParameterField calendar_printer_margin{"calendar_printer_margin", 397, 3, initial::text("5")};
inline constexpr ParameterField calendar_printer_name{"calendar_printer_name", 400, 16, initial::text("UNDEFINED")};
inline constexpr ParameterField calendar_printer_port{"calendar_printer_port", 416, 5, initial::text("LPT1")};
inline constexpr ParameterField reserved_421{"reserved_421", 421, 8};
inline constexpr ParameterField calendar_printer_graphics{"calendar_printer_graphics", 429, 1, initial::number('N')};
inline constexpr ParameterField reserved_430{"reserved_430", 430, 1, initial::number('N')};
inline constexpr ParameterField notes_printer_graphics{"notes_printer_graphics", 431, 1, initial::number('N')};
inline constexpr ParameterField valid_mark{"valid_mark", 432, 1, initial::number('c')};
inline constexpr ParameterField terminator{"terminator", 433, 1, initial::number(0)};
// clang-format on

inline constexpr std::array kFields = {
    version,
    reserved_4,
    nag_string,
    last_carry_date,
    last_note_date,
    reserved_64,
    reserved_68,
    monochrome,
    note_mark_fg,
    calendar_bg,
    calendar_fg,
    reserved_colour_73,
    reserved_colour_74,
    editor_bg,
    editor_fg,
    editor_title_fg,
    editor_title_bg,
    editor_hilite_fg,
    editor_hilite_bg,
    editor_border_fg,
    editor_border_bg,
    menu_bg,
    menu_fg,
    reserved_85,
    laser_graphics,
    header_bg,
    header_fg,
    menu_hotkey_attr,
    highlight_bg,
    highlight_fg,
    holiday_bg,
    holiday_fg,
    prompt_fg,
    prompt_bg,
    auto_paragraph,
    modem_port_base,
    modem_irq_mask,
    modem_irq_vector,
    modem_speed,
    modem_data_bits,
    modem_stop_bits,
    modem_parity,
    dial_mode,
    phone_printer_setup,
    notes_printer_setup,
    phone_printer_lines,
    phone_printer_name,
    notes_printer_name,
    phone_printer_margin,
    notes_printer_margin,
    phone_printer_port,
    reserved_199,
    reserved_207,
    notes_printer_port,
    reserved_225,
    reserved_233,
    reserved_238,
    notes_printer_lines,
    reserved_254,
    editor_keys,
    serial_printer_speed,
    calendar_serial_speed,
    reserved_356,
    calendar_printer_setup,
    reserved_383,
    calendar_printer_lines,
    calendar_printer_margin,
    calendar_printer_name,
    calendar_printer_port,
    reserved_421,
    calendar_printer_graphics,
    reserved_430,
    notes_printer_graphics,
    valid_mark,
    terminator,
};

// The rows tile the block: each begins where the one before it ends, the
// first at 0, the last ending at the block's size. A text default leaves
// room for its terminator; a number fits its one or two bytes.
constexpr bool fields_tile_the_block() {
  std::size_t next = 0;
  for (const ParameterField& field : kFields) {
    if (field.offset != next || field.size == 0) return false;
    const ParameterDefault& value = field.initial;
    using Kind = ParameterDefault::Kind;
    if (value.kind == Kind::Text && value.text.size() >= field.size) return false;
    if (value.kind == Kind::Padded && value.text.size() > field.size) return false;
    if (value.kind == Kind::Number && field.size > 2) return false;
    if (value.kind == Kind::Number && field.size == 1 && value.value > 0xFF) return false;
    if (value.kind == Kind::BySet && field.size != 1) return false;
    next = field.offset + field.size;
  }
  return next == kBlockSize;
}
static_assert(fields_tile_the_block());
static_assert(editor_keys.size == kEditorKeyCount * kEditorKeyEntrySize);
static_assert(terminator.offset == kBlockSize - 1);

}  // namespace param

}  // namespace records
