// The settings block ParameterRecord: 434 bytes stored as the "Note" field of
// the parameter record ("A", "PARAMETR") and kept in memory for the whole run.
//
// Layout (offset, size): every field below is named by its offset and size;
// two-byte numbers are little-endian; text fields are NUL-terminated within
// their size; colours are colour numbers 0-15 (an attribute is bg * 16 + fg).
//
// Storage rule: on disk every zero byte among bytes 0-432 is written as 0xFF
// and byte 433 is the terminating zero, so the block travels as one
// NUL-terminated text of 433 characters; after every read and write every
// 0xFF is turned back into zero (no setting can hold 0xFF).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct ParameterField {
  std::uint16_t offset;
  std::uint16_t size;
};

namespace param {
inline constexpr ParameterField version{0, 4};
inline constexpr ParameterField nag_string{8, 40};
inline constexpr ParameterField last_carry_date{48, 8};
inline constexpr ParameterField last_note_date{56, 8};
inline constexpr ParameterField monochrome{69, 1};
inline constexpr ParameterField note_mark_fg{70, 1};
inline constexpr ParameterField calendar_bg{71, 1};
inline constexpr ParameterField calendar_fg{72, 1};
inline constexpr ParameterField reserved_colours{73, 2};
inline constexpr ParameterField editor_bg{75, 1};
inline constexpr ParameterField editor_fg{76, 1};
inline constexpr ParameterField editor_title_fg{77, 1};
inline constexpr ParameterField editor_title_bg{78, 1};
inline constexpr ParameterField editor_hilite_fg{79, 1};
inline constexpr ParameterField editor_hilite_bg{80, 1};
inline constexpr ParameterField editor_border_fg{81, 1};
inline constexpr ParameterField editor_border_bg{82, 1};
inline constexpr ParameterField menu_bg{83, 1};
inline constexpr ParameterField menu_fg{84, 1};
inline constexpr ParameterField laser_graphics{87, 1};
inline constexpr ParameterField header_bg{88, 1};
inline constexpr ParameterField header_fg{89, 1};
inline constexpr ParameterField menu_hotkey_attr{90, 1};
inline constexpr ParameterField highlight_bg{91, 1};
inline constexpr ParameterField highlight_fg{92, 1};
inline constexpr ParameterField holiday_bg{93, 1};
inline constexpr ParameterField holiday_fg{94, 1};
inline constexpr ParameterField prompt_fg{95, 1};
inline constexpr ParameterField prompt_bg{96, 1};
inline constexpr ParameterField auto_paragraph{97, 1};
inline constexpr ParameterField modem_port_base{98, 2};
inline constexpr ParameterField modem_irq_mask{100, 2};
inline constexpr ParameterField modem_irq_vector{102, 2};
inline constexpr ParameterField modem_speed{104, 2};
inline constexpr ParameterField modem_data_bits{106, 2};
inline constexpr ParameterField modem_stop_bits{108, 2};
inline constexpr ParameterField modem_parity{110, 2};
inline constexpr ParameterField dial_mode{112, 1};
inline constexpr ParameterField phone_printer_setup{113, 21};
inline constexpr ParameterField notes_printer_setup{134, 21};
inline constexpr ParameterField phone_printer_lines{155, 1};
inline constexpr ParameterField phone_printer_name{156, 16};
inline constexpr ParameterField notes_printer_name{172, 16};
inline constexpr ParameterField phone_printer_margin{188, 3};
inline constexpr ParameterField notes_printer_margin{191, 3};
inline constexpr ParameterField phone_printer_port{194, 5};
inline constexpr ParameterField notes_printer_port{220, 5};
inline constexpr ParameterField notes_printer_lines{253, 1};
inline constexpr ParameterField editor_keys{259, 85};
inline constexpr ParameterField serial_printer_speed{344, 6};
inline constexpr ParameterField calendar_serial_speed{350, 6};
inline constexpr ParameterField calendar_printer_setup{362, 21};
inline constexpr ParameterField calendar_printer_lines{396, 1};
inline constexpr ParameterField calendar_printer_margin{397, 3};
inline constexpr ParameterField calendar_printer_name{400, 16};
inline constexpr ParameterField calendar_printer_port{416, 5};
inline constexpr ParameterField calendar_printer_graphics{429, 1};
inline constexpr ParameterField notes_printer_graphics{431, 1};
inline constexpr ParameterField valid_mark{432, 1};

inline constexpr int kEditorKeyCount = 17;
inline constexpr int kEditorKeyWidth = 5;  // four hex digits and a terminator
// The codes a new record holds, in the order of the field.
inline constexpr std::array<std::uint16_t, kEditorKeyCount> kDefaultEditorKeys = {
    0x1200, 0x2106, 0x1e01, 0x7700, 0x7500, 0x3c00, 0x011b, 0x1519, 0x2004,
    0x3d00, 0x3e00, 0x3f00, 0x4000, 0x4200, 0x4100, 0x4300, 0x4400};
}  // namespace param

class ParameterRecord {
 public:
  static constexpr std::size_t kSize = 434;
  static constexpr std::size_t kStoredLength = 433;

  std::uint8_t byte(ParameterField field) const { return bytes_[field.offset]; }
  void set_byte(ParameterField field, std::uint8_t value) { bytes_[field.offset] = value; }
  std::uint16_t word(ParameterField field) const;
  void set_word(ParameterField field, std::uint16_t value);
  // The text up to its terminator (or the whole field when it has none).
  std::string_view text(ParameterField field) const;
  // Writes the text cut to size - 1 and a terminator; the bytes after the
  // terminator are left as they are.
  void set_text(ParameterField field, std::string_view value);
  // Writes the text cut or blank-padded to the whole field, without a
  // terminator (for the date keys).
  void set_fixed(ParameterField field, std::string_view value);
  std::span<std::uint8_t> raw(ParameterField field) {
    return {bytes_.data() + field.offset, field.size};
  }
  std::span<const std::uint8_t> raw(ParameterField field) const {
    return {bytes_.data() + field.offset, field.size};
  }
  std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }
  std::span<std::uint8_t, kSize> bytes() { return bytes_; }

  // Attributes built from the colour pairs.
  std::uint8_t attribute(ParameterField bg, ParameterField fg) const {
    return static_cast<std::uint8_t>(byte(bg) * 16 + byte(fg));
  }
  std::uint8_t calendar_colour() const { return attribute(param::calendar_bg, param::calendar_fg); }
  std::uint8_t header_colour() const { return attribute(param::header_bg, param::header_fg); }
  std::uint8_t highlight_colour() const {
    return attribute(param::highlight_bg, param::highlight_fg);
  }
  std::uint8_t holiday_colour() const { return attribute(param::holiday_bg, param::holiday_fg); }
  std::uint8_t prompt_colour() const { return attribute(param::prompt_bg, param::prompt_fg); }

  // The BIOS code of editor key n (0-16), read from its four hex digits;
  // 0 when they are not hex.
  std::uint16_t editor_key(int n) const;
  void set_editor_key(int n, std::uint16_t code);

  // The block as it is stored: zeros of bytes 0-432 as 0xFF, 433 characters.
  std::string stored_text() const;
  // Takes a stored block (up to 434 bytes; shorter is blank-filled) and
  // turns every 0xFF back into zero.
  static ParameterRecord from_stored(std::string_view stored);

  // Whether the block is one of this version: "1.4" and the valid mark 'c'.
  bool is_current_version() const;

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

// A new block with every default value, with the monochrome or colour set.
ParameterRecord parameters_defaults(bool monochrome);
void colours_set_monochrome(ParameterRecord& record);
void colours_set_colour(ParameterRecord& record);

// The program's parameter block, read at start-up and kept for the whole run.
ParameterRecord& parameters();

// The nag string proper: the 40 bytes of nag_string trimmed of leading and
// trailing blanks (and cut at a terminator).
std::string parameters_nag_string(const ParameterRecord& record);
