// The fixed-holiday dialog on the scripted console and real database files:
// saving, replacing and removing a holiday, the date check with February 29,
// ESC, a date left blank, a full list, and the program's end when the
// database fails.
#include <gtest/gtest.h>

#include <string>

#include "calendar/month_grid.h"
#include "core/parameter_record.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "help/help.h"
#include "holidays/dialogs/holiday_dialog.h"
#include "holidays/dialogs/holiday_dialog_testing.h"
#include "holidays/holiday_lists.h"
#include "platform/bios_keys.h"
#include "platform/os/file_system.h"
#include "records/records_testing.h"
#include "screen/cursor.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using records::fixed_holiday;
using screen_testing::attr_at;
using screen_testing::row_text;

// Plays scripted keys through the fixed-holiday dialog, then compares the screen, the help
// category, the stored records and the list in memory. Keys and look checks are queued first, and
// run then lets the dialog use them up, so a test queues its whole script before calling run. The
// month is refreshed after the dialog returns, because the dialog only requests a refill; cell
// checks therefore come after run. Stored dates are two raw bytes, month then day, not the four
// typed digits.
class FixedHolidayDialogTest : public holiday_testing::HolidayDialogTest {
 protected:
  void SetUp() override {
    HolidayDialogTest::SetUp();
    // July 2026 is on screen so that cell_names(4) reads the day of the 07/04 holiday most cases
    // save.
    show_month({2026, 7, 1});
  }
  // Types a date and two name lines into the form and saves with ENTER on
  // the last line.
  void type(std::string_view date, std::string_view line1, std::string_view line2) {
    // No ENTER follows the date: its fourth digit fills the field and moves the cursor on. A short
    // name line does need one.
    console.text(date).text(line1).key(keys::Enter).text(line2).key(keys::Enter);
  }
  void run() {
    // True means the dialog told the program to go on; a database failure would give an outcome
    // that ends it.
    EXPECT_TRUE(holiday_dialog('F', settings));
    EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
    // Keys left over would mean the dialog closed earlier than the test expected.
    EXPECT_TRUE(console.script_empty());
  }
  static std::string note(std::string_view key, std::string_view line1, std::string_view line2) {
    // The key arrives through a plain string literal, so a zero byte in it would cut it short;
    // months and days start at 1, so none occurs.
    return std::string(key) + records::holiday_name_line(line1) + records::holiday_name_line(line2);
  }
};

// A result of 0 accepts the date, 1 refuses it. No year is typed, so 0229 passes while 0230 does
// not; 0001 and 0100 cover month zero and day zero.
TEST(HolidayDateValidTest, MonthAndDayOfSomeYear) {
  const struct {
    const char* text;
    int result;
  } cases[] = {
      {"0101", 0}, {"1231", 0}, {"0229", 0}, {"0131", 0}, {"0430", 0}, {"0230", 1},
      {"0431", 1}, {"0931", 1}, {"1301", 1}, {"0001", 1}, {"0100", 1}, {"0132", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(holiday_date_valid(c.text), c.result) << c.text;
}

TEST_F(FixedHolidayDialogTest, TheDialogShowsItsFormOverTheCalendar) {
  // The whole screen is kept so that closing the window can be shown to restore every cell it
  // covered.
  const auto before = screen_testing::screen_cells();
  const int category_before = help::current_category();
  look([&] {
    EXPECT_EQ(help::current_category(), 16);
    // The window's corner is at row 10, column 24, so its inside starts at 11, 25. The field sits
    // 14 columns further on, at 39: five letters of label, nine blanks, then the five-character
    // date picture, 19 in all.
    EXPECT_EQ(row_text(11, 25, 19), "Date:" + std::string(9, ' ') + "  /  ");
    EXPECT_EQ(attr_at(11, 25), 14);
    EXPECT_EQ(row_text(12, 25, 13), "Holiday name:");
    EXPECT_EQ(row_text(13, 25, 13), "Holiday name:");
    // The date field being edited, the name fields not.
    EXPECT_EQ(attr_at(11, 39), 0x70);
    EXPECT_EQ(attr_at(12, 39), 7);
    EXPECT_EQ(attr_at(10, 24), 4);  // the double border
  });
  console.key(keys::Esc);
  run();
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(help::current_category(), category_before);
  EXPECT_TRUE(cur_hidden());
}

TEST_F(FixedHolidayDialogTest, SavedHolidayIsStoredAndShownAtOnce) {
  type("0704", "Picnic", "Day");
  run();
  const auto records = stored('F');
  ASSERT_EQ(records.size(), 1u);
  // The third field is the date as bytes 7 and 4, and the fifth repeats those bytes before the two
  // name lines.
  EXPECT_EQ(records[0], (DbRecord{"", "", "\x07\x04", "F", note("\x07\x04", "Picnic", "Day")}));
  EXPECT_EQ(cell_names(4), "Picnic    |Day       ");
  EXPECT_EQ(cell_names_attr(4), settings.holiday_colour());
  ASSERT_EQ(fixed_holidays().size(), 1);
  EXPECT_EQ(fixed_holidays()[0].month, 7);
  EXPECT_EQ(fixed_holidays()[0].day, 4);
  // The database is closed again.
  Database* db = db_open("planifex");
  EXPECT_NE(db, nullptr);
  db_close(db);
}

TEST_F(FixedHolidayDialogTest, SavedTwiceOnOneDateKeepsOneRecordAndTheNewName) {
  type("0704", "Picnic", "Day");
  run();
  type("0704", "Parade", "");
  run();
  const auto records = stored('F');
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][4], note("\x07\x04", "Parade", ""));
  EXPECT_EQ(cell_names(4), "Parade    |          ");
  // The entry in memory is replaced too, not added a second time.
  EXPECT_EQ(fixed_holidays().size(), 1);
}

TEST_F(FixedHolidayDialogTest, NameLinesThatBeginBlankRemoveTheHoliday) {
  const struct {
    const char* line1;
    const char* line2;
    bool kept;
  } cases[] = {
      {"", "", false},
      {" Party", "", false},  // a line counts as blank by its first
                              // character
      {"", " Party", false},
      {"", "Party", true},
      {"Party", "", true},
  };
  // A holiday goes only when both lines begin with a blank. " Party" with an empty second line
  // removes it, while an empty first line with "Party" keeps it.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line1) + "|" + c.line2);
    // Each case starts from a stored holiday, so a removal has something to remove.
    store({fixed_holiday(7, 20, "Summer", "Fair")});
    show_month({2026, 7, 1});
    type("0720", c.line1, c.line2);
    run();
    const auto records = stored('F');
    if (c.kept) {
      ASSERT_EQ(records.size(), 1u);
      // Day 20 is the byte 0x14.
      EXPECT_EQ(records[0][4], note("\x07\x14", c.line1, c.line2));
      EXPECT_EQ(cell_names(20),
                records::holiday_name_line(c.line1) + "|" + records::holiday_name_line(c.line2));
    } else {
      EXPECT_TRUE(records.empty());
      // The list keeps the entry with blank lines until the next start.
      EXPECT_EQ(cell_names(20), std::string(10, ' ') + "|" + std::string(10, ' '));
      ASSERT_EQ(fixed_holidays().size(), 1);
      EXPECT_EQ(holiday_name_text(fixed_holidays()[0].line1), std::string(10, ' '));
    }
    // A kept record is deleted so that the next case starts without it. The loop walks a copy read
    // earlier, so deleting does not disturb it, and after a removal it does nothing.
    for (const auto& record : records) {
      Database* db = db_open("planifex");
      DbIndex* index = db_index(db, "phone index");
      ASSERT_EQ(db_find(db, index, {"F", record[2]}), 2);
      ASSERT_EQ(db_delete(db, index), 1);
      db_close(db);
    }
  }
}

TEST_F(FixedHolidayDialogTest, February29IsTakenWhateverFebruaryWasShownLast) {
  // February 2027 has 28 days, so a check against the month on screen would refuse the 29th.
  show_month({2027, 2, 1});
  type("0229", "Leap", "Day");
  run();
  const auto records = stored('F');
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][2], "\x02\x1d");
  // 2028 is a leap year, so its February has a cell for the 29th.
  show_month({2028, 2, 1});
  EXPECT_EQ(cell_names(29), "Leap      |Day       ");
}

TEST_F(FixedHolidayDialogTest, ADateThatDoesNotExistIsRefused) {
  // 04/31 keeps the cursor on the date's first digit; the date typed over
  // it is taken.
  console.text("0431");
  look([] {
    EXPECT_EQ(cur_read().row, 11);
    EXPECT_EQ(cur_read().col, 39);
    EXPECT_EQ(row_text(11, 39, 5), "04/31");
  });
  console.text("0704").text("Picnic").key(keys::Enter).key(keys::Enter);
  run();
  const auto records = stored('F');
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][2], "\x07\x04");
}

TEST_F(FixedHolidayDialogTest, EscStoresNothing) {
  store({fixed_holiday(7, 4, "Independce", "Day")});
  show_month({2026, 7, 1});
  // ESC comes after a valid date and a new name, so only the way of leaving keeps the old record.
  console.text("0704").text("Picnic").key(keys::Esc);
  run();
  const auto records = stored('F');
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][4], note("\x07\x04", "Independce", "Day"));
  EXPECT_EQ(holiday_name_text(fixed_holidays()[0].line1), "Independce");
  EXPECT_EQ(cell_names(4), "Independce|Day       ");
}

TEST_F(FixedHolidayDialogTest, ADateLeftBlankIsAskedForWithTheNamesKept) {
  // Tab passes the blank date, which the form allows; the dialog itself then refuses it after the
  // last ENTER.
  console.key(keys::Tab).text("Picnic").key(keys::Enter).key(keys::Enter);
  look([] {
    EXPECT_TRUE(screen_testing::screen_contains("Type the date of the holiday as mm/dd."));
  });
  // This ENTER dismisses the message; the form then opens again showing what was typed before.
  console.key(keys::Enter);
  look([] {
    EXPECT_EQ(row_text(12, 39, 10), "Picnic    ");
    EXPECT_EQ(row_text(11, 39, 5), "  /  ");
  });
  console.text("0704").key(keys::CtrlEnter);
  run();
  const auto records = stored('F');
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][4], note("\x07\x04", "Picnic", ""));
}

TEST_F(FixedHolidayDialogTest, AFullListStoresTheNewHolidayAndSaysItIsNotShown) {
  // The list is filled in memory only, with January dates, so the database is still empty and
  // 07/04 would need a new place in the list.
  for (int day = 1; fixed_holidays().size() < kHolidayListRoom; ++day)
    fixed_holidays().append(fixed_holiday_entry(fixed_holiday(1, day, "Day", "")));
  type("0704", "Picnic", "");
  look([] {
    EXPECT_TRUE(screen_testing::screen_contains("The list of fixed holidays is full:"));
    EXPECT_TRUE(screen_testing::screen_contains("the holiday is stored, but the calendar"));
    EXPECT_TRUE(screen_testing::screen_contains("will not show it while the list is full."));
  });
  console.key(keys::Enter);
  run();
  const auto kept = stored('F');
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0][4], note("\x07\x04", "Picnic", ""));
  EXPECT_EQ(fixed_holidays().size(), kHolidayListRoom);
  EXPECT_EQ(cell_names(4), std::string(10, ' ') + "|" + std::string(10, ' '));

  // A date the list holds is replaced, and removed, as ever.
  show_month({2026, 1, 1});
  type("0103", "New", "Name");
  run();
  // 01/03 was in the list but not in the database, so saving it adds a second record while its
  // list entry is replaced in place.
  ASSERT_EQ(stored('F').size(), 2u);
  EXPECT_EQ(cell_names(3), "New       |Name      ");
  type("0103", "", "");
  run();
  ASSERT_EQ(stored('F').size(), 1u);
  EXPECT_EQ(stored('F')[0][4], note("\x07\x04", "Picnic", ""));
}

TEST_F(FixedHolidayDialogTest, AHolidayStoredBeyondTheLoadedListIsReplacedNotDoubled) {
  // The 27 records show that replacing goes by what is stored, not by what the list loaded: 03/27
  // must end up with one record and the total must stay 27.
  std::vector<records::HolidayRecord> many;
  for (int day = 1; day <= 27; ++day) many.push_back(fixed_holiday(3, day, "March", ""));
  store(many);
  ASSERT_EQ(fixed_holidays().size(), kHolidaysLoaded);
  show_month({2026, 3, 1});
  type("0327", "Late", "March");
  run();
  int on_27th = 0;
  for (const auto& record : stored('F')) {
    if (record[2] == "\x03\x1b") {
      ++on_27th;
      EXPECT_EQ(record[4], note("\x03\x1b", "Late", "March"));
    }
  }
  EXPECT_EQ(on_27th, 1);
  EXPECT_EQ(stored('F').size(), 27u);
  EXPECT_EQ(cell_names(27), "Late      |March     ");
}

TEST_F(FixedHolidayDialogTest, FailuresOfTheDatabaseEndTheProgram) {
  // With its files gone the database cannot be opened, so the dialog ends before its form appears
  // and no keys are scripted.
  std::filesystem::remove("PLANIFEX.DB");
  std::filesystem::remove("PLANIFEX.IDX");
  EXPECT_EQ(records_testing::output_of_end([this] { return holiday_dialog('F', settings); }, 1, directory),
            "\nError reopening database in set holiday function");
}

TEST_F(FixedHolidayDialogTest, AFailedAddEndsTheProgram) {
  // The database is shut down before the failing file system is put in place. That object is local
  // to the lambda, so the dialog and the ending both run inside it, while the object still exists.
  const auto with_failing_writes = [this] {
    db_shutdown();
    platform::FaultyFileSystem failing;
    failing.fail_writes_after(0);
    db::set_file_system(&failing);
    type("0704", "Picnic", "");
    records_testing::end_as_main(holiday_dialog('F', settings));
  };
  EXPECT_EQ(records_testing::output_of_ending(with_failing_writes, 1, directory),
            "\nError adding record");
}

}  // namespace
