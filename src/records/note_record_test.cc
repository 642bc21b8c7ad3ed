// Note records: their field values, the text's place in a stored record, and
// trimming a text to its last row that holds something.
#include "records/note_record.h"

#include <gtest/gtest.h>

#include <string>

#include "records/open_database.h"
#include "records/records_testing.h"

namespace {

// These tests pin the layout of a note record: its field values and key, the byte at which its
// text begins in a stored record, the trimming of blank rows, and the export file name. Only the
// offset needs a real database; the rest are plain function calls. The row() helper builds full
// rows by padding a text to 74 characters, and would cut a longer one.
std::string row(std::string_view text) {
  std::string padded(text);
  padded.resize(records::kNoteRowWidth, ' ');
  return padded;
}

TEST(NoteRecordTest, FieldsOfADayAndItsKey) {
  const DbRecord record = records::note_record("19920805", row("Dentist"));
  EXPECT_EQ(record, (DbRecord{"19920805", "hhmmss", std::string(77, ' '), "N", row("Dentist")}));
  EXPECT_EQ(records::note_text(record), row("Dentist"));
  // A record that ends before its text field gives an empty text and is not read past its end.
  EXPECT_EQ(records::note_text({"19920805", "hhmmss"}), "");
  EXPECT_EQ(records::note_key("19920805"), (DbNames{"N", "19920805"}));
}

using NoteRecordOnDatabaseTest = records_testing::SchemaDatabaseTest;

TEST_F(NoteRecordOnDatabaseTest, TextBeginsNinetySixBytesIntoTheStoredRecord) {
  records::OpenDatabase database = *records::OpenDatabase::open(records::kDateIndex);
  ASSERT_NE(database.index(), nullptr);
  ASSERT_EQ(db_add(database.db(), database.index(), records::note_record("19920805", "text")), 1);
  std::int32_t length = 0;
  // The length is asked of the current record, which here has to be the one just added.
  ASSERT_EQ(db_record_length(database.db(), database.index(), length), 1);
  // sizeof "text" is 5 because it counts the terminator, so the stored record is 96 + 5 = 101
  // bytes long.
  EXPECT_EQ(static_cast<std::size_t>(length), records::kNoteTextOffset + sizeof "text");
}

TEST(NoteTextTest, TrimDropsTrailingBlankRowsAndZeroes) {
  // clang-format off
  const struct {
    // The text is a std::string because a zero byte inside it would end a plain C string.
    std::string text;
    std::string trimmed;
  } cases[] = {
      {std::string(3 * records::kNoteRowWidth, ' '),            ""},
      {row("a") + std::string(records::kNoteRowWidth, '\0'),    row("a")},
      {row("a") + row("") + row("b") + row(""),                 row("a") + row("") + row("b")},
      {row("a") + "short",                                      row("a") + "short"},
      {std::string("a\0b", 3),                                  "a b"},
      {"",                                                      ""},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(records::note_text_trim(c.text), c.trimmed) << c.text;
}

TEST(NoteTextTest, ExportFileNameIsMonthDayYear) {
  // Month and day are filled with zeroes to two digits: 3 and 5 become "0305".
  EXPECT_EQ(records::note_export_file_name(1992, 3, 5), "03051992.EXP");
  EXPECT_EQ(records::note_export_file_name(2024, 12, 31), "12312024.EXP");
}

}  // namespace
