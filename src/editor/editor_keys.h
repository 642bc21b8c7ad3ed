// The editor's configurable keys: seventeen commands whose BIOS key codes
// (scan code * 256 + character code) live in the parameter block as the
// 85-byte field `editor_keys` at offset 259, one entry of 5 bytes per command:
// four lower-case hexadecimal digits written with "%04x" and a terminator.
//
// EditorKeyTable is a copy of that field. The editor takes one from its caller
// and never looks at the parameter block itself. An entry is read and written
// as the parameter block's own entries are (records/editor_key_entry.h):
// hexadecimal digits in either case up to the first byte that is not one (the
// terminator), within the entry's 5 bytes, kept to 16 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "records/editor_key_entry.h"
#include "records/parameter_fields.h"

// The configurable commands, in the order of their entries in the field.
enum class EditorKey : std::uint8_t {
  ExtendedChar,     // extended character table (Alt-E)
  AutoFormat,       // automatic paragraph format on/off (Ctrl-F)
  SetAlarm,         // set alarm from this line (Ctrl-A)
  BeginningOfFile,  // Ctrl-Home
  EndOfFile,        // Ctrl-End
  AbortFind,        // F2
  Leave,            // leave the editor (Esc)
  DeleteLine,       // Ctrl-Y
  DeleteWord,       // Ctrl-D
  EraseBuffer,      // F3
  FormatParagraph,  // F4
  BeginBlock,       // F5
  EndBlock,         // F6
  CopyBlock,        // F8
  MoveBlock,        // F7
  DeleteBlock,      // F9
  UnmarkBlock,      // F10
};

inline constexpr int kEditorKeyCount = records::kEditorKeyCount;
inline constexpr std::size_t kEditorKeyEntrySize = records::kEditorKeyEntrySize;
// Where the field sits in the parameter block, and its size.
inline constexpr std::size_t kEditorKeysOffset = records::param::editor_keys.offset;
inline constexpr std::size_t kEditorKeysSize = records::param::editor_keys.size;

using EditorKeyEntry = records::EditorKeyEntryBytes;

struct EditorKeyTable {
  // Entry i belongs to EditorKey(i); bytes exactly as stored in the field.
  std::array<EditorKeyEntry, kEditorKeyCount> entries{};

  const EditorKeyEntry& entry(EditorKey key) const {
    return entries[static_cast<std::size_t>(key)];
  }
  EditorKeyEntry& entry(EditorKey key) { return entries[static_cast<std::size_t>(key)]; }
};

// The default codes, as a new parameter record holds them.
inline constexpr const std::array<std::uint16_t, kEditorKeyCount>& kEditorKeyDefaults =
    records::kDefaultEditorKeys;

// A table holding the default codes.
EditorKeyTable editor_keys_default();

// The code stored in a command's entry, read back as a hexadecimal number.
std::uint16_t editor_key_code(const EditorKeyTable& table, EditorKey key);

// Stores a code in a command's entry: "%04x" and the terminator.
void editor_key_set(EditorKeyTable& table, EditorKey key, std::uint16_t code);

// Offset of a command's entry in the parameter block (259 + 5 * index).
constexpr std::size_t editor_key_offset(EditorKey key) {
  return kEditorKeysOffset + kEditorKeyEntrySize * static_cast<std::size_t>(key);
}

// Copies between a table and the `editor_keys` field of a parameter block
// (the 85 bytes from offset 259), byte for byte.
EditorKeyTable editor_keys_read(std::span<const std::uint8_t, kEditorKeysSize> field);
void editor_keys_write(const EditorKeyTable& table, std::span<std::uint8_t, kEditorKeysSize> field);
