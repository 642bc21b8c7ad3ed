// The iCalendar text of notes and holidays, pinned line by line.
#include "ical/calendar_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/note_record.h"
#include "records/records_testing.h"

namespace ical {
namespace {

constexpr std::time_t kStamp = 1798984800;  // 2027-01-03 14:00:00 UTC

std::string row(std::string_view text) { return records_testing::note_row(text); }

WriteOptions options(NoteShape shape = NoteShape::kEvent) {
  return WriteOptions{"0123456789abcdef", shape, kStamp};
}

TEST(CalendarWriterTest, ANoteIsOneAllDayEventWithItsRows) {
  CalendarWriter writer(options());
  // A blank first row, a to-do row, a row of line drawing (code page 437
  // 0xC4 and 0xB3), a blank row, then the last row.
  const std::string text =
      row("") + row("  Call Bob, re; the plan  ") + row("\xC4\xC4\xB3 box") + row("") + row("end");
  ASSERT_TRUE(writer.add_note({2027, 1, 31}, text));
  EXPECT_EQ(writer.text(),
            "BEGIN:VCALENDAR\r\n"
            "VERSION:2.0\r\n"
            "PRODID:-//PLANIFEX//PLANIFEX//EN\r\n"
            "BEGIN:VEVENT\r\n"
            "UID:20270131-0123456789abcdef@planifex\r\n"
            "DTSTAMP:20270103T140000Z\r\n"
            "LAST-MODIFIED:20270103T140000Z\r\n"
            "DTSTART;VALUE=DATE:20270131\r\n"
            "DTEND;VALUE=DATE:20270201\r\n"
            "TRANSP:TRANSPARENT\r\n"
            "SUMMARY:Call Bob\\, re\\; the plan\r\n"
            "DESCRIPTION:\\n  Call Bob\\, re\\; the plan\\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x82 "
            "box\\n\\nend\r\n"
            "END:VEVENT\r\n"
            "END:VCALENDAR\r\n");
}

TEST(CalendarWriterTest, AJournalNoteHasNoEndAndTheYearEndsOnTheNextYear) {
  CalendarWriter writer(options(NoteShape::kJournal));
  ASSERT_TRUE(writer.add_note({9999, 12, 31}, row("last day")));
  const std::string text = writer.text();
  EXPECT_NE(text.find("BEGIN:VJOURNAL\r\nUID:99991231-0123456789abcdef@planifex\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\nDTSTART;VALUE=DATE:99991231\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nSUMMARY:last day\r\n"), std::string::npos);
  EXPECT_EQ(text.find("DTEND"), std::string::npos);
  EXPECT_EQ(text.find("TRANSP"), std::string::npos);

  CalendarWriter events(options());
  ASSERT_TRUE(events.add_note({2026, 12, 31}, row("x")));
  ASSERT_TRUE(events.add_note({9999, 12, 31}, row("x")));
  const std::string both = events.text();
  EXPECT_NE(both.find("DTEND;VALUE=DATE:20270101\r\n"), std::string::npos) << both;
  // The last day a four-digit year names ends a day later without a date.
  EXPECT_NE(both.find("DTSTART;VALUE=DATE:99991231\r\nDURATION:P1D\r\n"), std::string::npos)
      << both;
}

TEST(CalendarWriterTest, ABlankNoteGivesNoItem) {
  CalendarWriter writer(options());
  EXPECT_FALSE(writer.add_note({2027, 1, 3}, ""));
  EXPECT_FALSE(writer.add_note({2027, 1, 3}, row("") + row("   ")));
  EXPECT_EQ(writer.items(), 0);
  EXPECT_EQ(writer.text().find("BEGIN:VEVENT"), std::string::npos);
}

// A holiday's rule and first day, for both shapes and the edge cases of
// each: February 29, the fourth and the last weekday.
TEST(CalendarWriterTest, HolidaysAreYearlyRulesStartingAtTheirFirstDayIn1980) {
  struct Case {
    records::HolidayRecord holiday;
    const char* uid;
    const char* start;
    const char* rule;
    const char* summary;
  };
  const Case cases[] = {
      {records::fixed_holiday(7, 4, "Independenc", "Day"), "holiday-F-0704", "19800704",
       "FREQ=YEARLY;BYMONTHDAY=4;BYMONTH=7", "Independen Day"},
      {records::fixed_holiday(2, 29, "Leap", ""), "holiday-F-0229", "19800229",
       "FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2", "Leap"},
      {records::variable_holiday(11, 4, 5, "Thanks-", "giving"), "holiday-V-11-4-5", "19801127",
       "FREQ=YEARLY;BYDAY=4TH;BYMONTH=11", "Thanks- giving"},
      {records::variable_holiday(5, 5, 2, "Memorial", "Day"), "holiday-V-05-5-2", "19800526",
       "FREQ=YEARLY;BYDAY=-1MO;BYMONTH=5", "Memorial Day"},
      {records::variable_holiday(9, 1, 2, "Labor Day", ""), "holiday-V-09-1-2", "19800901",
       "FREQ=YEARLY;BYDAY=1MO;BYMONTH=9", "Labor Day"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uid);
    CalendarWriter writer(options());
    ASSERT_TRUE(writer.add_holiday(c.holiday));
    const std::string text = writer.text();
    EXPECT_NE(text.find(std::string("UID:") + c.uid + "-0123456789abcdef@planifex\r\n"),
              std::string::npos);
    EXPECT_NE(text.find(std::string("DTSTART;VALUE=DATE:") + c.start + "\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string("RRULE:") + c.rule + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("SUMMARY:") + c.summary + "\r\n"), std::string::npos) << text;
  }
}

TEST(CalendarWriterTest, AHolidayNoDayCanHaveGivesNoItem) {
  CalendarWriter writer(options());
  EXPECT_FALSE(writer.add_holiday(records::fixed_holiday(4, 31, "Bad", "")));
  EXPECT_FALSE(writer.add_holiday(records::variable_holiday(13, 1, 1, "Bad", "")));
  EXPECT_EQ(writer.items(), 0);
}

// Dates on both sides of the year 3000 (libical's date values end there;
// later years go through the property's text) and a zero byte, which the
// stored rows read as a blank.
TEST(CalendarWriterTest, DatesAroundTheYear3000AndAZeroByte) {
  CalendarWriter writer(options());
  ASSERT_TRUE(writer.add_note({3000, 12, 31}, row("last") + std::string("a\0b", 3)));
  ASSERT_TRUE(writer.add_note({3001, 1, 1}, std::string(74, '\0') + std::string(" \0x", 3)));
  const std::string text = writer.text();
  EXPECT_NE(text.find("DTSTART;VALUE=DATE:30001231\r\nDTEND;VALUE=DATE:30010101\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("DTSTART;VALUE=DATE:30010101\r\nDTEND;VALUE=DATE:30010102\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("SUMMARY:last\r\nDESCRIPTION:last\\na b\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SUMMARY:x\r\nDESCRIPTION:\\n  x\r\n"), std::string::npos) << text;
}

// Many notes at once (printed on several threads) give the text of the same
// notes added one by one, blank notes left out, and what is added after
// them comes after them, whether kept or sent on as printed; so do fewer
// notes than a batch.
TEST(CalendarWriterTest, ManyNotesAtOnceGiveTheTextOfOneByOne) {
  std::vector<std::string> texts;
  std::vector<DatedNote> notes;
  for (int i = 0; i < 5000; ++i) {
    texts.push_back(i % 7 == 3 ? row("   ")
                               : row("note " + std::to_string(i)) + row("\xC4 row two"));
  }
  for (int i = 0; i < 5000; ++i) {
    notes.push_back(
        {{2000 + i / 336, 1 + i / 28 % 12, 1 + i % 28}, texts[static_cast<std::size_t>(i)]});
  }
  const records::HolidayRecord holiday = records::fixed_holiday(7, 4, "Independence", "Day");
  CalendarWriter one_by_one(options());
  int added = 0;
  for (const DatedNote& note : notes)
    added += one_by_one.add_note(note.date, note.stored_text) ? 1 : 0;
  ASSERT_TRUE(one_by_one.add_holiday(holiday));
  CalendarWriter at_once(options());
  EXPECT_EQ(at_once.add_notes(notes), added);
  ASSERT_TRUE(at_once.add_holiday(holiday));
  EXPECT_EQ(added, 5000 - 714);
  EXPECT_EQ(at_once.items(), one_by_one.items());
  const std::string text = one_by_one.text();
  EXPECT_TRUE(text == at_once.text()) << "the texts differ";
  EXPECT_TRUE(at_once.take_text() == text);
  EXPECT_EQ(at_once.items(), 0);
  EXPECT_EQ(at_once.text(),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//PLANIFEX//PLANIFEX//EN\r\n"
            "END:VCALENDAR\r\n");

  // Sent on as it is printed: the same text, in more than one piece; a
  // sink that refuses a piece gets nothing after it.
  CalendarWriter sent(options());
  std::string received;
  int pieces = 0;
  sent.send_to([&](std::string_view piece) {
    received += piece;
    ++pieces;
    return true;
  });
  EXPECT_EQ(sent.add_notes(notes), added);
  ASSERT_TRUE(sent.add_holiday(holiday));
  EXPECT_TRUE(sent.finish());
  EXPECT_TRUE(received == text) << "the texts differ";
  EXPECT_GT(pieces, 2);
  CalendarWriter refused(options());
  int offered = 0;
  refused.send_to([&](std::string_view) { return ++offered < 3; });
  refused.add_notes(notes);
  EXPECT_FALSE(refused.finish());
  EXPECT_EQ(offered, 3);

  // Fewer notes than a batch are printed without a thread.
  CalendarWriter few(options());
  CalendarWriter few_one_by_one(options());
  EXPECT_EQ(few.add_notes(std::span(notes).first(5)), 4);
  for (const DatedNote& note : std::span(notes).first(5))
    few_one_by_one.add_note(note.date, note.stored_text);
  EXPECT_EQ(few.text(), few_one_by_one.text());
}

// The items printed in batches are the items of add_note for both shapes,
// also for days whose items are written another way (years past 3000, the
// last day a four-digit year can name) amid days that are not.
TEST(CalendarWriterTest, BatchesGiveTheItemsOfOneByOneForEveryShapeAndDay) {
  const std::vector<CalendarDate> odd_days = {{2999, 12, 31}, {3000, 12, 30}, {3000, 12, 31},
                                              {3001, 1, 1},   {9999, 12, 30}, {9999, 12, 31}};
  const std::string text = row("Plan") + row("  second row");
  std::vector<DatedNote> notes;
  for (int i = 0; i < 600; ++i) {
    const CalendarDate date = i % 97 == 5
                                  ? odd_days[static_cast<std::size_t>(i / 97) % odd_days.size()]
                                  : CalendarDate{1990 + i / 300, 1 + i / 25 % 12, 1 + i % 25};
    notes.push_back({date, text});
  }
  for (const NoteShape shape : {NoteShape::kEvent, NoteShape::kJournal}) {
    CalendarWriter one_by_one(options(shape));
    for (const DatedNote& note : notes)
      ASSERT_TRUE(one_by_one.add_note(note.date, note.stored_text));
    CalendarWriter at_once(options(shape));
    EXPECT_EQ(at_once.add_notes(notes), 600);
    const std::string expected = one_by_one.text();
    EXPECT_TRUE(at_once.text() == expected) << "the texts differ";
    EXPECT_NE(expected.find("DTSTART;VALUE=DATE:30010101"), std::string::npos);
  }
}

}  // namespace
}  // namespace ical
