// Reading and writing the entries of the editor's key table.
#include "editor/editor_keys.h"

EditorKeyTable editor_keys_default() {
  EditorKeyTable table;
  for (int i = 0; i < kEditorKeyCount; ++i) {
    editor_key_set(table, static_cast<EditorKey>(i),
                   kEditorKeyDefaults[static_cast<std::size_t>(i)]);
  }
  return table;
}

std::uint16_t editor_key_code(const EditorKeyTable& table, EditorKey key) {
  // The whole entry goes to the decoder, terminator included, and decoding ends at the first byte
  // that is not a hexadecimal digit, so "3e" followed by zero bytes gives 0x3e.
  const EditorKeyEntry& entry = table.entry(key);
  return records::editor_key_decode(std::string_view(entry.data(), entry.size()));
}

void editor_key_set(EditorKeyTable& table, EditorKey key, std::uint16_t code) {
  table.entry(key) = records::editor_key_encode(code);
}

EditorKeyTable editor_keys_read(std::span<const std::uint8_t, kEditorKeysSize> field) {
  EditorKeyTable table;
  // i / 5 selects the entry and i % 5 the byte in it, so field byte 17 becomes byte 2 of entry 3.
  // Bytes are not parsed, so a short entry stays as it is until editor_key_set replaces it.
  for (std::size_t i = 0; i < kEditorKeysSize; ++i) {
    table.entries[i / kEditorKeyEntrySize][i % kEditorKeyEntrySize] = static_cast<char>(field[i]);
  }
  return table;
}

void editor_keys_write(const EditorKeyTable& table,
                       std::span<std::uint8_t, kEditorKeysSize> field) {
  // Uses the same index split as editor_keys_read, so reading and then writing gives back
  // identical bytes.
  for (std::size_t i = 0; i < kEditorKeysSize; ++i) {
    field[i] =
        static_cast<std::uint8_t>(table.entries[i / kEditorKeyEntrySize][i % kEditorKeyEntrySize]);
  }
}
