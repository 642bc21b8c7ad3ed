// The settings block: field access, defaults from the field table, colour
// sets, the storage rule, and the record that carries the block.
#include "records/parameter_block.h"

#include "records/editor_key_entry.h"
#include "records/schema.h"

namespace records {

// Reads and writes settings in one byte array through field descriptors, and converts that array
// to and from its stored text. A new block is blanked, then filled from the table, then given its
// colour set. A block read back is decoded first and mended only when its version and mark match.
// The accessors rely on each descriptor lying within the block, which the table's compile-time
// check ensures.
std::uint16_t ParameterRecord::word(const ParameterField& field) const {
  return static_cast<std::uint16_t>(bytes_[field.offset] | bytes_[field.offset + 1] << 8);
}

void ParameterRecord::set_word(const ParameterField& field, std::uint16_t value) {
  // Low byte first: 1200 (0x04B0) is stored as B0 04.
  bytes_[field.offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes_[field.offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The view points into the block itself, so it must not outlive the record, and later writes to
// the field show through it.
std::string_view ParameterRecord::text(const ParameterField& field) const {
  const char* start = reinterpret_cast<const char*>(bytes_.data() + field.offset);
  std::size_t length = 0;
  while (length < field.size && start[length] != '\0') ++length;
  return {start, length};
}

void ParameterRecord::set_text(const ParameterField& field, std::string_view value) {
  // One byte is kept for the terminator, so a 5-byte field takes 4 characters. The size must be at
  // least 1, or this unsigned subtraction wraps.
  const std::size_t room = field.size - 1u;
  const std::size_t length = value.size() < room ? value.size() : room;
  for (std::size_t i = 0; i < length; ++i)
    bytes_[field.offset + i] = static_cast<std::uint8_t>(value[i]);
  bytes_[field.offset + length] = 0;
}

void ParameterRecord::set_fixed(const ParameterField& field, std::string_view value) {
  for (std::size_t i = 0; i < field.size; ++i) {
    bytes_[field.offset + i] = static_cast<std::uint8_t>(i < value.size() ? value[i] : ' ');
  }
}

namespace {

// Entries lie back to back: 85 bytes for 17 keys gives 5 each, so key 2 begins at 259 + 10 = 269.
std::size_t editor_key_at(int n) {
  return param::editor_keys.offset + static_cast<std::size_t>(n) * kEditorKeyEntrySize;
}

}  // namespace

std::uint16_t ParameterRecord::editor_key(int n) const {
  // Checked before the offset is computed, since a negative n would become a huge unsigned value.
  if (n < 0 || n >= kEditorKeyCount) return 0;
  return editor_key_decode(std::string_view(
      reinterpret_cast<const char*>(bytes_.data() + editor_key_at(n)), kEditorKeyEntrySize));
}

void ParameterRecord::set_editor_key(int n, std::uint16_t code) {
  if (n < 0 || n >= kEditorKeyCount) return;
  const EditorKeyEntryBytes entry = editor_key_encode(code);
  for (std::size_t i = 0; i < kEditorKeyEntrySize; ++i)
    bytes_[editor_key_at(n) + i] = static_cast<std::uint8_t>(entry[i]);
}

std::string ParameterRecord::stored_text() const {
  std::string stored(kStoredLength, '\0');
  for (std::size_t i = 0; i < kStoredLength; ++i) {
    // A word of 0x0B, held as 0B 00, is stored as 0B FF, so its high byte does not end the text
    // early.
    stored[i] = static_cast<char>(bytes_[i] == 0 ? 0xFF : bytes_[i]);
  }
  return stored;
}

ParameterRecord ParameterRecord::from_stored(std::string_view stored) {
  ParameterRecord record;
  record.bytes_.fill(' ');
  for (std::size_t i = 0; i < kSize && i < stored.size(); ++i) {
    record.bytes_[i] = static_cast<std::uint8_t>(stored[i]);
  }
  // Set after the copy: a 433-character text leaves a blank here, and a longer one may bring any
  // value.
  record.bytes_[kSize - 1] = 0;
  for (auto& b : record.bytes_) {
    if (b == 0xFF) b = 0;
  }
  return record;
}

bool ParameterRecord::is_current_version() const {
  return text(param::version).substr(0, platform::kVersion.size()) == platform::kVersion && byte(param::valid_mark) == 'c';
}

namespace {

void colour_set_apply(ParameterRecord& record, bool monochrome) {
  for (const ParameterField& field : param::kFields) {
    // The monochrome field is itself chosen by set, so this pass also records which set was
    // applied, for parameter_block_mend to read later.
    if (field.initial.kind != ParameterDefault::Kind::BySet) continue;
    record.set_byte(
        field, monochrome ? static_cast<std::uint8_t>(field.initial.value) : field.initial.colour);
  }
}

void default_write(ParameterRecord& record, const ParameterField& field) {
  const ParameterDefault& value = field.initial;
  using Kind = ParameterDefault::Kind;
  switch (value.kind) {
    // Nothing to write: parameters_defaults has already blanked the block, and colour_set_apply
    // fills the by-set fields after the table pass.
    case Kind::Blanks:
    case Kind::BySet: break;
    case Kind::Text: record.set_text(field, value.text); break;
    case Kind::Padded: record.set_fixed(field, value.text); break;
    case Kind::Number:
      if (field.size == 1) {
        record.set_byte(field, static_cast<std::uint8_t>(value.value));
      } else {
        record.set_word(field, value.value);
      }
      break;
    case Kind::EditorKeys:
      for (int n = 0; n < kEditorKeyCount; ++n)
        record.set_editor_key(n, kDefaultEditorKeys[static_cast<std::size_t>(n)]);
      break;
  }
}

// The fields that hold a colour number 0-15 (the note mark and the menu's
// selection letters hold whole attributes).
constexpr std::array kColourFields = {
    &param::calendar_bg,
    &param::calendar_fg,
    &param::reserved_colour_73,
    &param::reserved_colour_74,
    &param::editor_bg,
    &param::editor_fg,
    &param::editor_title_fg,
    &param::editor_title_bg,
    &param::editor_hilite_fg,
    &param::editor_hilite_bg,
    &param::editor_border_fg,
    &param::editor_border_bg,
    &param::menu_bg,
    &param::menu_fg,
    &param::header_bg,
    &param::header_fg,
    &param::highlight_bg,
    &param::highlight_fg,
    &param::holiday_bg,
    &param::holiday_fg,
    &param::prompt_fg,
    &param::prompt_bg,
};
constexpr std::uint8_t kLastColour = 15;

constexpr std::array kLinesFields = {
    &param::phone_printer_lines,
    &param::notes_printer_lines,
    &param::calendar_printer_lines,
};

}  // namespace

void parameter_block_mend(ParameterRecord& record) {
  // Any value other than 'Y' selects the colour set.
  const bool monochrome = record.byte(param::monochrome) == 'Y';
  for (const ParameterField* field : kColourFields) {
    // A blank (32) in menu_bg, for example, becomes 3 in the colour set or 0 in the monochrome
    // one; values up to 15 stay as chosen.
    if (record.byte(*field) <= kLastColour) continue;
    record.set_byte(*field, monochrome ? static_cast<std::uint8_t>(field->initial.value)
                                       : field->initial.colour);
  }
  for (const ParameterField* field : kLinesFields) {
    if (record.byte(*field) == 0)
      record.set_byte(*field, static_cast<std::uint8_t>(field->initial.value));
  }
  for (const ParameterField& field : param::kFields) {
    if (field.initial.kind != ParameterDefault::Kind::Text) continue;
    // text() is as long as the field only when it found no terminator; a 5-byte field holding five
    // characters loses its last one.
    if (record.text(field).size() == field.size) record.raw(field)[field.size - 1] = 0;
  }
}

void colours_set_monochrome(ParameterRecord& record) { colour_set_apply(record, true); }
void colours_set_colour(ParameterRecord& record) { colour_set_apply(record, false); }

ParameterRecord parameters_defaults(bool monochrome) {
  ParameterRecord record;
  // Blanks must come first, because set_text leaves the bytes after its terminator untouched and
  // they would otherwise stay zero.
  for (auto& b : record.bytes()) b = ' ';
  for (const ParameterField& field : param::kFields) default_write(record, field);
  colour_set_apply(record, monochrome);
  return record;
}

DbNames parameter_key() {
  return {kind_switch(RecordKind::Parameter), std::string(kParameterDate)};
}

DbRecord parameter_record(const ParameterRecord& block) {
  return {std::string(kParameterDate), std::string(kFillerTime),
          std::string(kBlankShortNoteLength, ' '), kind_switch(RecordKind::Parameter),
          block.stored_text()};
}

ParameterRecord parameter_block(const DbRecord& record) {
  ParameterRecord block = ParameterRecord::from_stored(field_value(record, Field::Note));
  // A block that fails this check comes back decoded but unmended, so its colours and texts may
  // still be out of range.
  if (block.is_current_version()) parameter_block_mend(block);
  return block;
}

}  // namespace records
