// Reading and writing the entries of the editor's key table.
#include "editor/editor_keys.h"

#include <cstdio>

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

EditorKeyTable editor_keys_default() {
  EditorKeyTable table;
  for (int i = 0; i < kEditorKeyCount; ++i) {
    editor_key_set(table, static_cast<EditorKey>(i),
                   kEditorKeyDefaults[static_cast<std::size_t>(i)]);
  }
  return table;
}

std::uint16_t editor_key_code(const EditorKeyTable& table, EditorKey key) {
  std::uint32_t value = 0;
  for (char c : table.entry(key)) {
    const int digit = hex_digit(c);
    if (digit < 0) break;
    value = ((value << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFF;
  }
  return static_cast<std::uint16_t>(value);
}

void editor_key_set(EditorKeyTable& table, EditorKey key, std::uint16_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(code));
  EditorKeyEntry& entry = table.entry(key);
  for (std::size_t i = 0; i < 4; ++i) entry[i] = text[i];
  entry[4] = '\0';
}

EditorKeyTable editor_keys_read(std::span<const std::uint8_t, kEditorKeysSize> field) {
  EditorKeyTable table;
  for (std::size_t i = 0; i < kEditorKeysSize; ++i) {
    table.entries[i / kEditorKeyEntrySize][i % kEditorKeyEntrySize] = static_cast<char>(field[i]);
  }
  return table;
}

void editor_keys_write(const EditorKeyTable& table,
                       std::span<std::uint8_t, kEditorKeysSize> field) {
  for (std::size_t i = 0; i < kEditorKeysSize; ++i) {
    field[i] =
        static_cast<std::uint8_t>(table.entries[i / kEditorKeyEntrySize][i % kEditorKeyEntrySize]);
  }
}
