#include "editor/editor_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

std::string entry_text(const EditorKeyTable& t, EditorKey k) {
  return std::string(t.entry(k).data(), 5);
}

TEST(EditorKeysTest, DefaultsAreStoredAsLowerCaseHexWithTerminator) {
  const EditorKeyTable t = editor_keys_default();
  EXPECT_EQ(entry_text(t, EditorKey::ExtendedChar), std::string("1200\0", 5));
  EXPECT_EQ(entry_text(t, EditorKey::SetAlarm), std::string("1e01\0", 5));
  EXPECT_EQ(entry_text(t, EditorKey::Leave), std::string("011b\0", 5));
  EXPECT_EQ(entry_text(t, EditorKey::FormatParagraph), std::string("3e00\0", 5));
  EXPECT_EQ(editor_key_code(t, EditorKey::CopyBlock), 0x4200);
  EXPECT_EQ(editor_key_code(t, EditorKey::MoveBlock), 0x4100);
}

TEST(EditorKeysTest, EntriesSitAtTheirParameterBlockOffsets) {
  EXPECT_EQ(editor_key_offset(EditorKey::ExtendedChar), 259u);
  EXPECT_EQ(editor_key_offset(EditorKey::BeginningOfFile), 274u);
  EXPECT_EQ(editor_key_offset(EditorKey::FormatParagraph), 309u);
  EXPECT_EQ(editor_key_offset(EditorKey::CopyBlock), 324u);
  EXPECT_EQ(editor_key_offset(EditorKey::UnmarkBlock), 339u);
}

TEST(EditorKeysTest, ReadsHexInEitherCaseUpToTheTerminator) {
  struct Case {
    const char bytes[5];
    std::uint16_t code;
  };
  const Case cases[] = {
      {{'3', 'E', '0', '0', '\0'}, 0x3E00}, {{'3', 'e', '0', '0', '\0'}, 0x3E00},
      {{'1', 'b', '\0', 'f', 'f'}, 0x001B},  // stops at the terminator
      {{'\0', '1', '2', '3', '4'}, 0x0000},  // empty entry
      {{'1', '2', '3', '4', '5'}, 0x2345},   // no terminator: kept to 16 bits
      {{'2', 'x', '0', '0', '\0'}, 0x0002},  // stops at a byte that is no digit
  };
  for (const Case& c : cases) {
    EditorKeyTable t;
    std::memcpy(t.entry(EditorKey::DeleteWord).data(), c.bytes, 5);
    EXPECT_EQ(editor_key_code(t, EditorKey::DeleteWord), c.code) << std::string(c.bytes, 5);
  }
}

TEST(EditorKeysTest, SetWritesFourDigitsAndReadsBack) {
  EditorKeyTable t = editor_keys_default();
  editor_key_set(t, EditorKey::EraseBuffer, 0x00AB);
  EXPECT_EQ(entry_text(t, EditorKey::EraseBuffer), std::string("00ab\0", 5));
  EXPECT_EQ(editor_key_code(t, EditorKey::EraseBuffer), 0x00AB);
}

TEST(EditorKeysTest, FieldRoundTripIsByteForByte) {
  std::array<std::uint8_t, 434> block{};
  block.fill(0x20);
  const EditorKeyTable defaults = editor_keys_default();
  editor_keys_write(defaults, std::span<std::uint8_t, kEditorKeysSize>(
                                  block.data() + kEditorKeysOffset, kEditorKeysSize));
  EXPECT_EQ(std::memcmp(block.data() + 309, "3e00\0", 5), 0);
  EXPECT_EQ(block[258], 0x20);
  EXPECT_EQ(block[344], 0x20);
  const EditorKeyTable back = editor_keys_read(std::span<const std::uint8_t, kEditorKeysSize>(
      block.data() + kEditorKeysOffset, kEditorKeysSize));
  EXPECT_EQ(back.entries, defaults.entries);
}

}  // namespace
