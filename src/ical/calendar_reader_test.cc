// Items read from iCalendar text, and texts refused with their line.
#include "ical/calendar_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "ical/calendar_writer.h"
#include "records/note_record.h"

namespace ical {
namespace {

// The tests read times in a zone of their own: Berlin, an hour ahead of UTC
// in January.
class CalendarReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because setenv may invalidate the pointer from getenv. The comma keeps
    // both assignments under the if.
    if (const char* tz = std::getenv("TZ")) saved_ = tz, had_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    // localtime_r, which the reader uses, need not look at TZ again by itself, so each change of
    // the variable is followed by tzset.
    tzset();
  }
  // Puts the zone back as it was, so that tests run later in the same process do not inherit
  // Berlin time.
  void TearDown() override {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  // Kept apart from saved_ because TZ can be set and yet empty, which is not the same as unset.
  bool had_ = false;
};

std::string calendar(std::string_view items) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + std::string(items) +
         "END:VCALENDAR\r\n";
}

TEST_F(CalendarReaderTest, EveryKindOfItemGivesItsDayTimeAndTexts) {
  // The items differ in how they give their day: a UTC time, a time in a named zone, a bare date,
  // only a DUE, nothing at all, and a bare date with a rule. The doubled backslash in DESCRIPTION
  // puts iCalendar's own \n escape into the text, which must come back as a real line feed.
  const CalendarRead read = read_calendar(calendar(
      "BEGIN:VEVENT\r\nUID:e1\r\nDTSTART:20270105T230000Z\r\nSUMMARY:Late call\r\n"
      "DESCRIPTION:line one\\nline two\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:e2\r\nDTSTART;TZID=America/New_York:20270105T090000\r\n"
      "SUMMARY:Zoned\r\nEND:VEVENT\r\n"
      "BEGIN:VJOURNAL\r\nUID:j1\r\nDTSTART;VALUE=DATE:20280229\r\nSUMMARY:Leap\r\nEND:VJOURNAL\r\n"
      "BEGIN:VTODO\r\nUID:t1\r\nDUE;VALUE=DATE:20270110\r\nSUMMARY:Pay rent\r\n"
      "STATUS:NEEDS-ACTION\r\nEND:VTODO\r\n"
      "BEGIN:VTODO\r\nUID:t2\r\nSUMMARY:Someday\r\nSTATUS:COMPLETED\r\nEND:VTODO\r\n"
      "BEGIN:VEVENT\r\nUID:r1\r\nDTSTART;VALUE=DATE:20270101\r\nRRULE:FREQ=WEEKLY\r\n"
      "SUMMARY:Weekly\r\nEND:VEVENT\r\n"));
  ASSERT_FALSE(read.failure) << read.failure->text;
  ASSERT_EQ(read.items.size(), 6u);

  const CalendarItem& late = read.items[0];
  EXPECT_EQ(late.kind, ItemKind::kEvent);
  EXPECT_EQ(late.uid, "e1");
  ASSERT_TRUE(late.date);
  EXPECT_EQ(*late.date, (CalendarDate{2027, 1, 6}));  // 23:00 UTC is past midnight in Berlin
  EXPECT_EQ(late.start_time, "00:00");
  EXPECT_EQ(late.description, "line one\nline two");

  const CalendarItem& zoned = read.items[1];
  ASSERT_TRUE(zoned.date);
  EXPECT_EQ(*zoned.date, (CalendarDate{2027, 1, 5}));
  // 09:00 in New York is 14:00 UTC in January and so 15:00 in Berlin. The text has no VTIMEZONE,
  // so the zone has to be found by its name alone.
  EXPECT_EQ(zoned.start_time, "15:00");

  EXPECT_EQ(read.items[2].kind, ItemKind::kJournal);
  EXPECT_EQ(*read.items[2].date, (CalendarDate{2028, 2, 29}));
  // A bare date has no time of day, which must not turn into "00:00" as a real midnight does for
  // the first item.
  EXPECT_EQ(read.items[2].start_time, "");

  EXPECT_EQ(read.items[3].kind, ItemKind::kTodo);
  EXPECT_EQ(*read.items[3].date, (CalendarDate{2027, 1, 10}));
  EXPECT_FALSE(read.items[3].completed);

  // This VTODO has neither a start nor a due day. It is still returned, without a date, so that
  // the caller can count it.
  EXPECT_FALSE(read.items[4].date);
  EXPECT_TRUE(read.items[4].completed);
  EXPECT_EQ(read.items[4].name(), "Someday");

  // A weekly rule is no holiday, yet its text is kept.
  EXPECT_EQ(read.items[5].rule, "FREQ=WEEKLY");
}

// A value whose digits name no day of the calendar (libical keeps month 13
// and day 32 as they stand) gives an item without a day, never a bogus one.
TEST_F(CalendarReaderTest, DigitsThatNameNoDayGiveNoDay) {
  // In turn: month 13, February 32, month 13 in a value with a time, and the year 0, which lies
  // below the reader's range of 1 to 9999.
  for (const char* start : {"DTSTART;VALUE=DATE:20271305", "DTSTART;VALUE=DATE:20270232",
                            "DTSTART:20271301T090000", "DTSTART;VALUE=DATE:00000101"}) {
    SCOPED_TRACE(start);
    const CalendarRead read = read_calendar(
        calendar(std::string("BEGIN:VEVENT\r\nUID:x\r\n") + start + "\r\nEND:VEVENT\r\n"));
    if (read.failure) continue;  // refused whole: nothing stored either way
    ASSERT_EQ(read.items.size(), 1u);
    EXPECT_FALSE(read.items[0].date);
  }
}

TEST_F(CalendarReaderTest, WhatTheWriterWroteReadsBackWithItsRowsAndRules) {
  CalendarWriter writer(WriteOptions{"db1", NoteShape::kEvent, 0});
  std::string text = "first row";
  // Note rows have a fixed width and no separator, so padding the first to full width makes the
  // next text start row two. The padding is gone when the rows come back joined by a line feed.
  text.resize(records::kNoteRowWidth, ' ');
  // Comma and semicolon are special characters in iCalendar text, so they show that escaping is
  // undone. The byte C4 must come back as the line-drawing character U+2500 in UTF-8.
  text += "second, row; \xC4";
  // The last day of the last year the reader accepts.
  ASSERT_TRUE(writer.add_note({9999, 12, 31}, text));
  // Occurrence 5 is the last one and weekday 5 is Thursday, counted from Sunday as 1. The rule
  // therefore reads -1TH, and the reader has to turn the -1 back into 5.
  ASSERT_TRUE(writer.add_holiday(records::variable_holiday(11, 5, 5, "Last", "Thursday")));
  const CalendarRead read = read_calendar(writer.text());
  ASSERT_FALSE(read.failure) << read.failure->text;
  ASSERT_EQ(read.items.size(), 2u);
  EXPECT_EQ(read.items[0].uid, "99991231-db1@planifex");
  EXPECT_EQ(*read.items[0].date, (CalendarDate{9999, 12, 31}));
  EXPECT_EQ(read.items[0].description, "first row\nsecond, row; \u2500");
  EXPECT_EQ(read.items[1].rule, "FREQ=YEARLY;BYDAY=-1TH;BYMONTH=11");
  ASSERT_TRUE(read.items[1].yearly_holiday);
  EXPECT_EQ(read.items[1].yearly_holiday->occurrence, 5);
  EXPECT_EQ(read.items[1].yearly_holiday->weekday, 5);
  EXPECT_EQ(read.items[1].description, "Last\nThursday");
}

// Which rules are a holiday of the lists: only a yearly rule on one day of
// one month, or on its first to fourth or last weekday, for ever.
TEST_F(CalendarReaderTest, OnlyTheTwoYearlyShapesAreHolidays) {
  struct Case {
    const char* rule;
    int kind;  // 0 none, 'F' or 'V'
    int month, day_or_occurrence, weekday;
  };
  // The accepted rules come first: 4TH becomes occurrence 4 and weekday 5, -1MO becomes occurrence
  // 5 and weekday 2. The refused ones fail by position, interval, count, number of months, a day
  // counted from the end, a day April lacks, missing BY parts or frequency.
  const Case cases[] = {
      {"FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=4", 'F', 7, 4, 0},
      {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", 'F', 2, 29, 0},
      {"FREQ=YEARLY;BYMONTH=11;BYDAY=4TH", 'V', 11, 4, 5},
      {"FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO", 'V', 5, 5, 2},
      {"FREQ=YEARLY;BYMONTH=1;BYDAY=1SU", 'V', 1, 1, 1},
      {"FREQ=YEARLY;BYMONTH=5;BYDAY=5MO", 0, 0, 0, 0},
      {"FREQ=YEARLY;BYMONTH=5;BYDAY=-2MO", 0, 0, 0, 0},
      {"FREQ=YEARLY;BYMONTH=5;BYDAY=MO", 0, 0, 0, 0},
      {"FREQ=YEARLY;INTERVAL=2;BYMONTH=7;BYMONTHDAY=4", 0, 0, 0, 0},
      {"FREQ=YEARLY;COUNT=3;BYMONTH=7;BYMONTHDAY=4", 0, 0, 0, 0},
      {"FREQ=YEARLY;BYMONTH=7,8;BYMONTHDAY=4", 0, 0, 0, 0},
      {"FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=-1", 0, 0, 0, 0},
      {"FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=31", 0, 0, 0, 0},
      {"FREQ=YEARLY", 0, 0, 0, 0},
      {"FREQ=MONTHLY;BYMONTHDAY=4", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // DTSTART is the same for each rule and mostly does not fit it, so the holiday can only have
    // come from the rule.
    const CalendarRead read = read_calendar(
        calendar(std::string("BEGIN:VEVENT\r\nUID:h\r\nDTSTART;VALUE=DATE:19800101\r\nRRULE:") +
                 c.rule + "\r\nEND:VEVENT\r\n"));
    // A rule that is no holiday is not a failure to read: the item must still be there.
    ASSERT_FALSE(read.failure) << read.failure->text;
    ASSERT_EQ(read.items.size(), 1u);
    const auto& holiday = read.items[0].yearly_holiday;
    if (c.kind == 0) {
      EXPECT_FALSE(holiday);
      continue;
    }
    ASSERT_TRUE(holiday);
    EXPECT_EQ(holiday->month, c.month);
    // A fixed holiday has no weekday to compare; the 0 in its row only fills the place.
    if (c.kind == 'F') {
      EXPECT_EQ(holiday->kind, records::RecordKind::FixedHoliday);
      EXPECT_EQ(holiday->day, c.day_or_occurrence);
    } else {
      EXPECT_EQ(holiday->kind, records::RecordKind::VariableHoliday);
      EXPECT_EQ(holiday->occurrence, c.day_or_occurrence);
      EXPECT_EQ(holiday->weekday, c.weekday);
    }
  }
}

TEST_F(CalendarReaderTest, ATextThatDoesNotParseIsRefusedWithItsLine) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    const char* words;
  };
  const Case cases[] = {
      {"a bad value", calendar("BEGIN:VEVENT\r\nUID:a\r\nDTSTART:tomorrow\r\nEND:VEVENT\r\n"), 6,
       "DTSTART"},
      {"a line without a name",
       calendar("BEGIN:VEVENT\r\nUID:a\r\nthis is no property\r\nEND:VEVENT\r\n"), 6,
       "this is no property"},
      {"not iCalendar", "hello\nworld\n", 1, "no BEGIN:VCALENDAR"},
      {"cut short", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\n", 4, "ends before"},
      {"empty", "", 1, "no BEGIN:VCALENDAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CalendarRead read = read_calendar(c.text);
    ASSERT_TRUE(read.failure);
    // One bad line refuses the whole text, even though the event around it is closed properly.
    EXPECT_TRUE(read.items.empty());
    EXPECT_EQ(read.failure->line, c.line) << read.failure->text;
    // Only a part of the message is compared, as the rest of the wording can be libical's own.
    EXPECT_NE(read.failure->text.find(c.words), std::string::npos) << read.failure->text;
  }
}

}  // namespace
}  // namespace ical
