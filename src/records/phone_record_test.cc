// Phone entry records: the 144-byte "Note" with its separators, lines padded
// and cut to their lengths, reading back (also a field cut short, and one
// whose separators are missing), and the separator byte kept out of the
// lines.
#include "records/phone_record.h"

#include <gtest/gtest.h>

#include <string>

#include "records/open_database.h"
#include "records/records_testing.h"
#include "records/schema.h"

namespace {

using records::PhoneRecord;

// Resize both pads and cuts, so line("") is 30 blanks and a longer text loses its end. The default
// 30 fits the name and address lines; the telephone passes 20.
std::string line(std::string_view text, std::size_t length = 30) {
  std::string padded(text);
  padded.resize(length, ' ');
  return padded;
}

// The third address line is empty on purpose: in the stored note it still has to take its full 30
// blanks.
const PhoneRecord kSmith = {"Smith, Anna", {"12 High Street", "Springfield", ""}, "555-0100"};

TEST(PhoneRecordTest, NoteHoldsFiveLinesBetweenSeparators) {
  const DbRecord record = records::phone_record(kSmith);
  ASSERT_EQ(record.size(), 5u);
  EXPECT_EQ(record[0], "");
  EXPECT_EQ(record[1], "");
  EXPECT_EQ(record[2], line("Smith, Anna"));
  EXPECT_EQ(record[3], "P");
  const std::string& note = record[4];
  ASSERT_EQ(note.size(), 144u);
  // Four lines of 30 bytes and a telephone of 20 make 140, and the four separators between them
  // bring the note to 144. No separator follows the telephone.
  EXPECT_EQ(note, line("Smith, Anna") + '\xFF' + line("12 High Street") + '\xFF' +
                      line("Springfield") + '\xFF' + line("") + '\xFF' + line("555-0100", 20));
  // The key carries the name padded as in record[2], because the index compares it with the stored
  // "Short note".
  EXPECT_EQ(records::phone_key("Smith, Anna"), (DbNames{"P", line("Smith, Anna")}));
}

TEST(PhoneRecordTest, LinesAreCutToTheirLengthsAndKeepNoSeparator) {
  // The name is 5 bytes too long and the telephone 2. The address literal is split after \xFF
  // because the letter b is a hex digit and would otherwise be read as part of the escape.
  const PhoneRecord entry = {std::string(35, 'n'),
                             {"a\xFF"
                              "b",
                              "", ""},
                             "0123456789012345678901"};
  const DbRecord record = records::phone_record(entry);
  EXPECT_EQ(record[2], std::string(30, 'n'));
  const PhoneRecord back = records::phone_from_note(record[4]);
  EXPECT_EQ(back.name, std::string(30, 'n'));
  // A separator inside a line becomes one blank. The line keeps its length, and the byte cannot
  // end the line early when the note is read back.
  EXPECT_EQ(back.address[0], line("a b"));
  EXPECT_EQ(back.telephone, "01234567890123456789");
}

TEST(PhoneRecordTest, NoteCutShortLeavesTheMissingLinesEmpty) {
  // Reading adds no blanks: "Main St" ends with the note and stays 7 bytes, while the name keeps
  // the padding it was stored with.
  const PhoneRecord back = records::phone_from_note(line("Jones") + '\xFF' + "Main St");
  EXPECT_EQ(back.name, line("Jones"));
  EXPECT_EQ(back.address[0], "Main St");
  EXPECT_EQ(back.address[1], "");
  EXPECT_EQ(back.telephone, "");
}

TEST(PhoneRecordTest, ALineWithoutItsSeparatorEndsAtItsLength) {
  // The name fills its 30 bytes exactly, so the next line starts right behind it when the
  // separator is missing, and one byte later when it is there.
  const std::string name = line("Jones, Bob");
  // clang-format off
  const struct Case {
    const char* what;
    // In the case of 75 letters the bytes are dealt out as 30, 30 and 15, which leaves the third
    // address line and the telephone empty. In the last case the first of four separators ends the
    // full name and the other three each end an empty address line; of the 25 digits after them,
    // 20 are kept.
    std::string note;
    PhoneRecord entry;
  } cases[] = {
      {"no separators at all", name + line("Main St") + line("Town") + line("") + line("555-0199", 20),
       {name, {line("Main St"), line("Town"), line("")}, line("555-0199", 20)}},
      {"one missing", name + line("Main St") + '\xFF' + line("Town") + '\xFF' + line("") + '\xFF' + "555",
       {name, {line("Main St"), line("Town"), line("")}, "555"}},
      {"a name running on", std::string(75, 'n'),
       {std::string(30, 'n'), {std::string(30, 'n'), std::string(15, 'n'), ""}, ""}},
      {"more after the telephone", name + '\xFF' + '\xFF' + '\xFF' + '\xFF' + std::string(25, '9'),
       {name, {"", "", ""}, std::string(20, '9')}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const PhoneRecord read = records::phone_from_note(c.note);
    EXPECT_EQ(read.name, c.entry.name) << c.what;
    EXPECT_EQ(read.address, c.entry.address) << c.what;
    EXPECT_EQ(read.telephone, c.entry.telephone) << c.what;
  }
}

using PhoneRecordOnDatabaseTest = records_testing::SchemaDatabaseTest;

TEST_F(PhoneRecordOnDatabaseTest, EntryComesBackWholeByItsName) {
  records::OpenDatabase database = *records::OpenDatabase::open(records::kPhoneIndex);
  ASSERT_NE(database.index(), nullptr);
  ASSERT_EQ(db_add(database.db(), database.index(), records::phone_record(kSmith)), 1);
  // The key is in capitals while the stored name is in mixed case, and the read below must still
  // give the stored entry.
  ASSERT_EQ(db_find(database.db(), database.index(), records::phone_key("SMITH, ANNA")), 2);
  DbRecord record;
  ASSERT_EQ(db_read(database.db(), database.index(), record), 1);
  EXPECT_EQ(records::record_kind(record), records::RecordKind::Phone);
  const PhoneRecord back = records::phone_from_note(record[4]);
  // The entry does not come back equal to kSmith: its lines keep their padding, so each is
  // compared with a padded line.
  EXPECT_EQ(back.name, line(kSmith.name));
  EXPECT_EQ(back.address[1], line("Springfield"));
  EXPECT_EQ(back.address[2], line(""));
  EXPECT_EQ(back.telephone, line("555-0100", 20));
}

}  // namespace
