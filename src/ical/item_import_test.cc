// What an import makes of each kind of item.
#include "ical/item_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ical {
namespace {

// Gives hand-built calendar items to plan_item and checks the fate, then the rows, the reason or
// the holiday's name lines. The item helper sets kind, UID, date and texts; a test adds a time, a
// rule or a completed mark to the copy it gets back. The identity in kSettings and the one inside
// a UID together decide whether an item counts as this database's own.
CalendarItem item(ItemKind kind, std::string uid, std::optional<CalendarDate> date,
                  std::string summary, std::string description = "") {
  CalendarItem made;
  made.kind = kind;
  made.uid = std::move(uid);
  made.date = date;
  made.summary = std::move(summary);
  made.description = std::move(description);
  return made;
}

// Holidays are off here, which the yearly case among the passed-over items relies on; the holiday
// test turns them on in a copy.
const ImportSettings kSettings{"db1", false, "**"};

TEST(ItemImportTest, ItemsMadeElsewhereAddTheirTimeSummaryAndDescription) {
  struct Case {
    const char* name;
    CalendarItem item;
    std::vector<std::string> rows;
  };
  // The line feed in the description makes two rows, so this item gives three in all.
  CalendarItem timed = item(ItemKind::kEvent, "x@y", CalendarDate{2027, 1, 5}, "Dentist",
                            "Bring the card\nRoom 4");
  timed.start_time = "09:30";
  CalendarItem done = item(ItemKind::kTodo, "t@y", CalendarDate{2027, 1, 5}, "Paid");
  done.completed = true;
  // The journal's description equals its summary and is not added twice. The note from db2 does
  // not match db1, so it is treated as made elsewhere: its summary "a" comes first, then both
  // description lines, "a" again and "b".
  const Case cases[] = {
      {"timed event", timed, {"09:30 Dentist", "Bring the card", "Room 4"}},
      {"journal", item(ItemKind::kJournal, "j@y", CalendarDate{2027, 1, 5}, "Diary", "Diary"),
       {"Diary"}},
      {"open to-do", item(ItemKind::kTodo, "t@y", CalendarDate{2027, 1, 5}, "Pay rent"),
       {"** Pay rent"}},
      {"done to-do", done, {"Paid"}},
      {"another database's note",
       item(ItemKind::kEvent, "20270105-db2@planifex", CalendarDate{2027, 1, 5}, "a", "a\nb"),
       {"a", "a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ItemPlan plan = plan_item(c.item, kSettings);
    EXPECT_EQ(plan.fate, ItemFate::kRows) << plan.reason;
    // The loop checks one date for the whole table, so a new case has to use it too.
    EXPECT_EQ(plan.date, (CalendarDate{2027, 1, 5}));
    EXPECT_EQ(plan.rows, c.rows);
  }
}

TEST(ItemImportTest, ANoteOfThisDatabaseComesBackRowForRow) {
  // The UID carries db1, so the description alone is the note: the summary adds no row, and the
  // blank lines at the start and in the middle stay as empty rows.
  const ItemPlan plan = plan_item(
      item(ItemKind::kEvent, "20270105-db1@planifex", CalendarDate{2027, 1, 5}, "first",
           "\nfirst\n\u2500\u2500\n\nlast"),
      kSettings);
  EXPECT_EQ(plan.fate, ItemFate::kOwnNote);
  EXPECT_EQ(plan.rows, (std::vector<std::string>{"", "first", "\xC4\xC4", "", "last"}));
}

TEST(ItemImportTest, WhatTheNotesCannotHoldIsPassedOverWithItsReason) {
  CalendarItem weekly = item(ItemKind::kEvent, "w@y", CalendarDate{2027, 1, 5}, "Weekly");
  weekly.rule = "FREQ=WEEKLY";
  CalendarItem moved = item(ItemKind::kEvent, "m@y", CalendarDate{2027, 1, 5}, "Moved");
  // No rule is set here: other_recurrence is enough by itself to make an item a repeat.
  moved.other_recurrence = true;
  CalendarItem yearly = item(ItemKind::kEvent, "h@y", CalendarDate{1980, 7, 4}, "Fourth");
  yearly.rule = "FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=4";
  yearly.yearly_holiday = records::fixed_holiday(7, 4, "", "");
  EXPECT_EQ(plan_item(weekly, kSettings).fate, ItemFate::kRepeating);
  EXPECT_EQ(plan_item(moved, kSettings).fate, ItemFate::kRepeating);
  EXPECT_EQ(plan_item(yearly, kSettings).fate, ItemFate::kRepeating);  // holidays not asked for
  EXPECT_EQ(plan_item(item(ItemKind::kTodo, "t@y", std::nullopt, "Someday"), kSettings).fate,
            ItemFate::kNoDay);
  // Columns count characters from 1 in the assembled text. With no time or nag string in front,
  // "Pay 5" fills columns 1 to 5 and the euro sign stands at 6.
  const ItemPlan euro =
      plan_item(item(ItemKind::kEvent, "e@y", CalendarDate{2027, 1, 5}, "Pay 5\u20AC"), kSettings);
  EXPECT_EQ(euro.fate, ItemFate::kText);
  EXPECT_EQ(euro.reason, "line 1, column 6: U+20AC has no code page 437 form");
  EXPECT_TRUE(euro.rows.empty());
}

TEST(ItemImportTest, YearlyRulesBecomeHolidaysWithTheirNames) {
  ImportSettings settings = kSettings;
  settings.holidays = true;
  // This UID must equal what holiday_uid builds from month 11, occurrence 4 and weekday 5 with
  // db1; the names then come from the two description lines.
  CalendarItem own = item(ItemKind::kEvent, "holiday-V-11-4-5-db1@planifex",
                          CalendarDate{1980, 11, 27}, "Thanks- giving", "Thanks-\ngiving");
  own.rule = "FREQ=YEARLY;BYDAY=4TH;BYMONTH=11";
  own.yearly_holiday = records::variable_holiday(11, 4, 5, "", "");
  const ItemPlan back = plan_item(own, settings);
  ASSERT_EQ(back.fate, ItemFate::kHoliday);
  EXPECT_EQ(back.holiday.line1, "Thanks-   ");
  EXPECT_EQ(back.holiday.line2, "giving    ");
  EXPECT_EQ(back.holiday.occurrence, 4);

  CalendarItem foreign = item(ItemKind::kEvent, "f@y", CalendarDate{1980, 7, 4},
                              "Independence Day Parade");
  foreign.rule = "FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=4";
  foreign.yearly_holiday = records::fixed_holiday(7, 4, "", "");
  const ItemPlan named = plan_item(foreign, settings);
  ASSERT_EQ(named.fate, ItemFate::kHoliday);
  // The first word has twelve letters and no blank to cut at, so it is cut at ten. The remaining
  // "ce Day Parade" is held to ten characters in the record.
  EXPECT_EQ(named.holiday.line1, "Independen");
  EXPECT_EQ(named.holiday.line2, "ce Day Par");
  foreign.summary = "Flag Day of all";
  const ItemPlan split = plan_item(foreign, settings);
  EXPECT_EQ(split.holiday.line1, "Flag Day  ");
  EXPECT_EQ(split.holiday.line2, "of all    ");
}

}  // namespace
}  // namespace ical
