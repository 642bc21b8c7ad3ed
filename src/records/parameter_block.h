// The settings block ParameterRecord and the parameter record that carries
// it: ("PARAMETR", "hhmmss", 77 blanks, "A", the stored block), found under
// "date & time" by ("A", "PARAMETR"). The fields of the block are in
// records/parameter_fields.h; two-byte numbers are little-endian; text
// fields are NUL-terminated within their size; colours are colour numbers
// 0-15 (an attribute is bg * 16 + fg).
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

#include "db/database.h"
#include "records/parameter_fields.h"

namespace records {

class ParameterRecord {
 public:
  static constexpr std::size_t kSize = param::kBlockSize;
  static constexpr std::size_t kStoredLength = kSize - 1;

  std::uint8_t byte(const ParameterField& field) const { return bytes_[field.offset]; }
  void set_byte(const ParameterField& field, std::uint8_t value) { bytes_[field.offset] = value; }
  std::uint16_t word(const ParameterField& field) const;
  void set_word(const ParameterField& field, std::uint16_t value);
  // The text up to its terminator (or the whole field when it has none).
  std::string_view text(const ParameterField& field) const;
  // Writes the text cut to size - 1 and a terminator; the bytes after the
  // terminator are left as they are.
  void set_text(const ParameterField& field, std::string_view value);
  // Writes the text cut or blank-padded to the whole field, without a
  // terminator (for the date keys).
  void set_fixed(const ParameterField& field, std::string_view value);
  std::span<std::uint8_t> raw(const ParameterField& field) {
    return {bytes_.data() + field.offset, field.size};
  }
  std::span<const std::uint8_t> raw(const ParameterField& field) const {
    return {bytes_.data() + field.offset, field.size};
  }
  std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }
  std::span<std::uint8_t, kSize> bytes() { return bytes_; }

  // Attributes built from the colour pairs.
  std::uint8_t attribute(const ParameterField& bg, const ParameterField& fg) const {
    return static_cast<std::uint8_t>(byte(bg) * 16 + byte(fg));
  }
  std::uint8_t calendar_colour() const { return attribute(param::calendar_bg, param::calendar_fg); }
  std::uint8_t header_colour() const { return attribute(param::header_bg, param::header_fg); }
  std::uint8_t highlight_colour() const {
    return attribute(param::highlight_bg, param::highlight_fg);
  }
  std::uint8_t holiday_colour() const { return attribute(param::holiday_bg, param::holiday_fg); }
  std::uint8_t prompt_colour() const { return attribute(param::prompt_bg, param::prompt_fg); }

  // The BIOS code of editor key n (0-16) as its entry reads back
  // (records/editor_key_entry.h); 0 for an n outside.
  std::uint16_t editor_key(int n) const;
  void set_editor_key(int n, std::uint16_t code);

  // The block as it is stored: zeros of bytes 0-432 as 0xFF, 433 characters.
  std::string stored_text() const;
  // Takes a stored block (up to 434 bytes; shorter is blank-filled) and
  // turns every 0xFF back into zero.
  static ParameterRecord from_stored(std::string_view stored);

  // Whether the block is one of this version (platform::kVersion) with the
  // valid mark 'c'.
  bool is_current_version() const;

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

// Mends the values of a stored block that no setting can hold, so that none
// is used as it stands and none is read past its field: a colour number
// above 15 becomes the field's value in the block's colour set (monochrome
// when `monochrome` is 'Y'), a lines-per-page of 0 its new record's value
// (60), and a text field without a terminator is cut to its size less one.
void parameter_block_mend(ParameterRecord& record);

// A new block: every field's value from the table, with the monochrome or
// the colour set.
ParameterRecord parameters_defaults(bool monochrome);
// The colour sets: every value-by-set field, `monochrome` included.
void colours_set_monochrome(ParameterRecord& record);
void colours_set_colour(ParameterRecord& record);

// --- The parameter record -------------------------------------------------

inline constexpr std::string_view kParameterDate = "PARAMETR";
// The read limit of the record: 97 bytes for the four other fields and the
// block.
inline constexpr std::size_t kParameterRecordSize = 531;

// The record's key under "date & time".
DbNames parameter_key();
// The five field values that store a block.
DbRecord parameter_record(const ParameterRecord& block);
// The block of a record as read (its "Note" field, by the storage rule),
// mended when it is a block of this version.
ParameterRecord parameter_block(const DbRecord& record);

}  // namespace records
