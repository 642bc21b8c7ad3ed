/*
 * Pins down how the editor's keys are stored: five bytes an entry, four lower-case hex digits and
 * a zero byte, at fixed offsets in the parameter block. The tests go from the default table
 * through single entries to copying the whole table into raw bytes and back. They compare bytes as
 * well as codes, because the parameter record reads the same entries with its own method.
 */
#include "editor/editor_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "core/parameter_record.h"

namespace {

// Takes five characters so that the terminator is compared too; the expected strings need an
// explicit length for the same reason, or they would end at the zero.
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

TEST(EditorKeysTest, ReadsAShortEntryAsTheParameterBlockDoes) {
  // The entries of the table and of the block are one format: a short entry
  // (two digits and a terminator) is 0x3e in both, not 0 in one of them.
  EditorKeyTable t = editor_keys_default();
  // Written straight into the entry, since editor_key_set gives four digits and could not make a
  // short one.
  std::memcpy(t.entry(EditorKey::DeleteWord).data(), "3e\0\0\0", 5);
  ParameterRecord block = parameters_defaults(false);
  std::memcpy(block.bytes().data() + editor_key_offset(EditorKey::DeleteWord), "3e\0\0\0", 5);
  EXPECT_EQ(editor_key_code(t, EditorKey::DeleteWord), 0x3e);
  EXPECT_EQ(block.editor_key(static_cast<int>(EditorKey::DeleteWord)), 0x3e);
}

TEST(EditorKeysTest, SetWritesFourDigitsAndReadsBack) {
  EditorKeyTable t = editor_keys_default();
  // A small code shows the padding: 0x00AB becomes "00ab", not "ab".
  editor_key_set(t, EditorKey::EraseBuffer, 0x00AB);
  EXPECT_EQ(entry_text(t, EditorKey::EraseBuffer), std::string("00ab\0", 5));
  EXPECT_EQ(editor_key_code(t, EditorKey::EraseBuffer), 0x00AB);
}

TEST(EditorKeysTest, FieldRoundTripIsByteForByte) {
  std::array<std::uint8_t, 434> block{};
  // The filler is not zero, so a stray write, even of a zero byte, would show.
  block.fill(0x20);
  const EditorKeyTable defaults = editor_keys_default();
  editor_keys_write(defaults, std::span<std::uint8_t, kEditorKeysSize>(
                                  block.data() + kEditorKeysOffset, kEditorKeysSize));
  EXPECT_EQ(std::memcmp(block.data() + 309, "3e00\0", 5), 0);
  // The entries take bytes 259-343, the last one starting at 339; the neighbours on both sides
  // must keep the filler.
  EXPECT_EQ(block[258], 0x20);
  EXPECT_EQ(block[344], 0x20);
  const EditorKeyTable back = editor_keys_read(std::span<const std::uint8_t, kEditorKeysSize>(
      block.data() + kEditorKeysOffset, kEditorKeysSize));
  EXPECT_EQ(back.entries, defaults.entries);
}

}  // namespace
