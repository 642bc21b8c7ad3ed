// Holiday records: raw key bytes and padded names, reading a "Note" field
// back (also one cut short), the order "phone index" gives them, and the
// six holidays of a new database.
#include "records/holiday_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/open_database.h"
#include "records/records_testing.h"

namespace {

using records::HolidayRecord;
using records::RecordKind;

// Checks the byte layout of holiday records, the reading of complete and shortened notes, the
// bounds of a valid holiday and the order under "phone index". The first three work on values
// alone; the last stores the default holidays in a real database and walks the index. Records are
// looked at by field position: 2 is the short note, 3 the switch, 4 the note.
TEST(HolidayRecordTest, FieldsCarryRawBytesAndPaddedNames) {
  const DbRecord fixed =
      records::holiday_record(records::fixed_holiday(12, 25, "Christmas", "Day"));
  // The key bytes are a string of their own because a hexadecimal escape takes in every hex digit
  // after it: "\x19" directly followed by the C of "Christmas" would be read as one escape.
  EXPECT_EQ(fixed, (DbRecord{"", "", std::string("\x0c\x19", 2), "F",
                             std::string("\x0c\x19", 2) + "Christmas Day       "}));
  const DbRecord variable =
      records::holiday_record(records::variable_holiday(11, 4, 5, "Thanks-", "giving and more"));
  EXPECT_EQ(variable[2], std::string("\x0b\x04\x05", 3));
  EXPECT_EQ(variable[3], "V");
  // "giving and more" is cut after its tenth character.
  EXPECT_EQ(variable[4], std::string("\x0b\x04\x05", 3) + "Thanks-   giving and");
}

TEST(HolidayRecordTest, NoteReadsBackAndACutOneReadsAsPadded) {
  const HolidayRecord variable = records::variable_holiday(5, 2, 2, "Memorial", "Day");
  const HolidayRecord back =
      records::holiday_from_note(RecordKind::VariableHoliday, records::holiday_record(variable)[4]);
  EXPECT_EQ(back.month, 5);
  EXPECT_EQ(back.occurrence, 2);
  EXPECT_EQ(back.weekday, 2);
  EXPECT_EQ(back.line1, "Memorial  ");
  EXPECT_EQ(back.line2, "Day       ");

  const HolidayRecord cut =
      records::holiday_from_note(RecordKind::FixedHoliday, "\x01\x02Too short");
  EXPECT_EQ(cut.month, 1);
  EXPECT_EQ(cut.day, 2);
  EXPECT_EQ(cut.line1, "Too short ");
  EXPECT_EQ(cut.line2, "          ");
  // Only the month is there, so the other two key bytes must read as 0, not as blanks.
  const HolidayRecord empty = records::holiday_from_note(RecordKind::VariableHoliday, "\x09");
  EXPECT_EQ(empty.month, 9);
  EXPECT_EQ(empty.occurrence, 0);
  EXPECT_EQ(empty.weekday, 0);
  EXPECT_EQ(empty.line1, std::string(10, ' '));
}

TEST(HolidayRecordTest, OnlyDaysThereCanBeAreValid) {
  using records::fixed_holiday;
  using records::variable_holiday;
  struct Case {
    records::HolidayRecord holiday;
    bool valid;
  };
  // The cases lie around the limits: February 29 passes and 30 fails, occurrence 5 passes and 6
  // fails, weekday 7 passes and 8 fails. Day 200 shows that a large raw byte is not taken for a
  // negative number.
  const Case cases[] = {
      {fixed_holiday(1, 1, "", ""), true},        {fixed_holiday(12, 31, "", ""), true},
      {fixed_holiday(2, 29, "", ""), true},       {fixed_holiday(2, 30, "", ""), false},
      {fixed_holiday(4, 31, "", ""), false},      {fixed_holiday(0, 5, "", ""), false},
      {fixed_holiday(13, 5, "", ""), false},      {fixed_holiday(5, 0, "", ""), false},
      {fixed_holiday(5, 200, "", ""), false},     {variable_holiday(11, 4, 5, "", ""), true},
      {variable_holiday(5, 5, 2, "", ""), true},  {variable_holiday(5, 1, 7, "", ""), true},
      {variable_holiday(5, 0, 2, "", ""), false}, {variable_holiday(5, 6, 2, "", ""), false},
      {variable_holiday(5, 2, 0, "", ""), false}, {variable_holiday(5, 2, 8, "", ""), false},
      {variable_holiday(0, 2, 2, "", ""), false}, {variable_holiday(13, 2, 2, "", ""), false},
  };
  for (const Case& c : cases) {
    // The fields are 8-bit, and a stream would print them as characters; int{} makes them numbers.
    EXPECT_EQ(records::holiday_is_valid(c.holiday), c.valid)
        << int{c.holiday.month} << "/" << int{c.holiday.day} << " " << int{c.holiday.occurrence}
        << " " << int{c.holiday.weekday};
  }
}

using HolidayRecordOnDatabaseTest = records_testing::SchemaDatabaseTest;

TEST_F(HolidayRecordOnDatabaseTest, PhoneIndexKeepsEachKindInKeyOrder) {
  records::OpenDatabase database = *records::OpenDatabase::open(records::kPhoneIndex);
  ASSERT_NE(database.index(), nullptr);
  for (const HolidayRecord& holiday : records::default_holidays()) {
    ASSERT_EQ(db_add(database.db(), database.index(), records::holiday_record(holiday)), 1);
  }
  std::vector<std::string> order;
  // The start key itself is not stored, so the find answers 3, not the 2 of a match, and leaves
  // the position at the first fixed holiday.
  ASSERT_EQ(db_find(database.db(), database.index(),
                    records::holiday_kind_start(RecordKind::FixedHoliday)),
            3);
  DbRecord record;
  // One walk covers both kinds: "F" sorts before "V", so db_next runs on from Christmas into the
  // variable holidays.
  while (db_read(database.db(), database.index(), record) == 1) {
    // Skips the raw key bytes, two or three by kind, so that only the switch and the names are
    // compared.
    order.push_back(record[3] + record[4].substr(record[3] == "F" ? 2 : 3));
    if (db_next(database.db(), database.index()) != 1) break;
  }
  // Thanksgiving is stored before Memorial Day and Labor Day but comes last here, as its month 11
  // sorts after 5 and 9.
  const std::vector<std::string> expected = {
      "FNew Years Day       ", "FIndependceDay       ", "FChristmas Day       ",
      "VMemorial  Day       ", "VLabor     Day       ", "VThanks-   giving    ",
  };
  EXPECT_EQ(order, expected);
}

}  // namespace
