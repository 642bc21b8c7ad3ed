// The variable-holiday dialog on the scripted console and real database
// files: a holiday chosen through the menu and its sub-menus shows on the
// right days, the summary line and the moving bar, the choices remembered
// for the next use, ESC anywhere, " Accept" before everything is chosen,
// replacing and removing, and a full list.
#include <gtest/gtest.h>

#include <string>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "help/help.h"
#include "holidays/dialogs/holiday_dialog.h"
#include "holidays/dialogs/holiday_dialog_testing.h"
#include "holidays/holiday_lists.h"
#include "platform/bios_keys.h"
#include "screen/cursor.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using records::variable_holiday;
using screen_testing::attr_at;
using screen_testing::row_text;

// The menu's items lie on screen rows 11-15 from column 33; the summary line
// is screen row 19 from column 23.
constexpr int kItemRow = 11;
constexpr int kSummaryRow = 19;

class VariableHolidayDialogTest : public holiday_testing::HolidayDialogTest {
 protected:
  void SetUp() override {
    HolidayDialogTest::SetUp();
    show_month({2026, 5, 1});
  }
  void run() {
    EXPECT_TRUE(holiday_dialog('V', settings));
    EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
    EXPECT_TRUE(console.script_empty());
  }
  // "Last Monday in May" named "Memorial" / "Day", then " Accept".
  void last_monday_in_may(std::string_view line1 = "Memorial", std::string_view line2 = "Day") {
    console.text("DM").text("OL").text("MY").text("N");
    console.text(line1).key(keys::Enter).text(line2).key(keys::Enter);
    console.text("A");
  }
  static std::string summary() { return row_text(kSummaryRow, 23, 34); }
  // The item (0-4) under the bar, -1 when none is.
  static int bar_item() {
    for (int item = 0; item < 5; ++item) {
      if (attr_at(kItemRow + item, 46) == 0x03) return item;
    }
    return -1;
  }
  static std::string blank_names() { return std::string(10, ' ') + "|" + std::string(10, ' '); }
};

TEST_F(VariableHolidayDialogTest, LastMondayInMayShowsOnItsDayOfEachYear) {
  last_monday_in_may();
  run();
  const auto records = stored('V');
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (DbRecord{"", "", "\x05\x05\x02", "V",
                                  "\x05\x05\x02"
                                  "Memorial  Day       "}));
  // Shown at once: May 2026 has four Mondays, the last the 25th.
  EXPECT_EQ(cell_names(25), "Memorial  |Day       ");
  EXPECT_EQ(cell_names_attr(25), settings.holiday_colour());
  EXPECT_EQ(cell_names(18), blank_names());
  const struct {
    int year;
    int day;
    int not_day;
  } years[] = {{2026, 25, 18}, {2027, 31, 17}, {2032, 31, 17}};
  // In 2027 and 2032 the 31st shares its cell with the 24th.
  for (const auto& y : years) {
    SCOPED_TRACE(y.year);
    show_month({y.year, 5, 1});
    EXPECT_EQ(cell_names(y.day), "Memorial  |Day       ");
    EXPECT_EQ(cell_names(y.not_day), blank_names());
  }
}

TEST_F(VariableHolidayDialogTest, TheSummaryAndTheBarFollowTheChoices) {
  const int category_before = help::current_category();
  look([&] {
    EXPECT_EQ(help::current_category(), 16);
    EXPECT_EQ(row_text(kItemRow, 33, 14), " Day of week  ");
    EXPECT_EQ(row_text(kItemRow + 4, 33, 14), " Accept       ");
    EXPECT_EQ(bar_item(), 0);
    EXPECT_EQ(summary(), std::string(34, ' '));
  });
  console.text("D");
  look([] {
    // The weekdays five columns apart, from screen column 24 of row 7.
    EXPECT_EQ(row_text(7, 24, 33), "Sun  Mon  Tue  Wed  tHu  Fri  sAt");
    EXPECT_EQ(attr_at(6, 23), 4);
  });
  console.text("H");
  look([] {
    EXPECT_EQ(summary(), std::string(10, ' ') + "Thursday" + std::string(16, ' '));
    EXPECT_EQ(bar_item(), 1);
  });
  console.text("O");
  look([] { EXPECT_EQ(row_text(7, 28, 24), "1st  2nd  3rd  4th  Last"); });
  console.text("4");
  look([] {
    EXPECT_EQ(summary(), "Fourth    Thursday" + std::string(16, ' '));
    EXPECT_EQ(bar_item(), 2);
  });
  console.text("M");
  look([] {
    EXPECT_EQ(row_text(7, 10, 58), "Jan  Feb  Mar  Apr  maY  jUn  juL  auG  Sep  Oct  Nov  Dec");
  });
  console.text("N");
  look([] {
    EXPECT_EQ(summary(), "Fourth    Thursday  in  November  ");
    EXPECT_EQ(bar_item(), 3);
  });
  // A choice made again replaces its words.
  console.key(keys::Home).text("DM");
  look([] { EXPECT_EQ(summary(), "Fourth    Monday    in  November  "); });
  console.key(keys::Esc);
  run();
  EXPECT_EQ(help::current_category(), category_before);
  EXPECT_TRUE(cur_hidden());
  EXPECT_EQ(win_count(), 1);
  EXPECT_TRUE(stored('V').empty());
}

TEST_F(VariableHolidayDialogTest, TheChoicesAreRememberedForTheNextUse) {
  last_monday_in_may();
  run();
  // The next use starts with an empty summary; new names and " Accept"
  // replace the holiday of the remembered choices.
  look([] { EXPECT_EQ(summary(), std::string(34, ' ')); });
  console.text("N").text("Remember").key(keys::Enter).text("Them").key(keys::Enter).text("A");
  run();
  const auto records = stored('V');
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][4],
            "\x05\x05\x02"
            "Remember  Them      ");
  EXPECT_EQ(cell_names(25), "Remember  |Them      ");
  const VariableHolidayChoices& choices = variable_holiday_choices();
  EXPECT_EQ(choices.month, 5);
  EXPECT_EQ(choices.occurrence, 5);
  EXPECT_EQ(choices.weekday, 2);
}

TEST_F(VariableHolidayDialogTest, EscInTheMenuASubMenuOrTheNamesStoresNothing) {
  const auto before = screen_testing::screen_cells();
  const struct {
    const char* where;
    const char* typed;
  } cases[] = {{"menu", "DMOLMY"}, {"sub-menu", "DMOLM"}, {"names", "DMOLMYNName"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    console.text(c.typed).key(keys::Esc);
    run();
    EXPECT_TRUE(stored('V').empty());
    EXPECT_EQ(variable_holidays().size(), 0);
    EXPECT_EQ(win_count(), 1);
    EXPECT_EQ(screen_testing::screen_cells(), before);
  }
}

TEST_F(VariableHolidayDialogTest, AcceptBeforeEverythingIsChosenSaysWhatIsMissing) {
  console.text("A");
  look([] {
    EXPECT_TRUE(
        screen_testing::screen_contains("Choose the Day of week, which One and which Month"));
  });
  console.key(keys::Enter);
  // Still in the dialog: the bar stays on " Accept".
  look([] { EXPECT_EQ(bar_item(), 4); });
  console.text("OL").text("A");
  look([] {
    EXPECT_TRUE(screen_testing::screen_contains("Choose the Day of week and which Month"));
  });
  console.key(keys::Enter).text("D").text("S").text("A");
  look([] { EXPECT_TRUE(screen_testing::screen_contains("Choose which Month")); });
  console.key(keys::Enter).key(keys::Esc);
  run();
  EXPECT_TRUE(stored('V').empty());
  EXPECT_EQ(variable_holidays().size(), 0);
}

TEST_F(VariableHolidayDialogTest, ReplacingKeepsOneRecordAndBlankNamesRemoveIt) {
  store({variable_holiday(5, 5, 2, "Old", "Name"), variable_holiday(9, 1, 2, "Labor", "Day")});
  show_month({2026, 5, 1});
  EXPECT_EQ(cell_names(25), "Old       |Name      ");
  last_monday_in_may();
  run();
  auto records = stored('V');
  ASSERT_EQ(records.size(), 2u);
  int of_key = 0;
  for (const auto& record : records) {
    if (record[2] != "\x05\x05\x02") continue;
    ++of_key;
    EXPECT_EQ(record[4],
              "\x05\x05\x02"
              "Memorial  Day       ");
  }
  EXPECT_EQ(of_key, 1);
  EXPECT_EQ(variable_holidays().size(), 2);
  EXPECT_EQ(cell_names(25), "Memorial  |Day       ");

  console.text("N").key(keys::Enter).key(keys::Enter).text("A");
  run();
  records = stored('V');
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][2], "\x09\x01\x02");
  EXPECT_EQ(cell_names(25), blank_names());
}

TEST_F(VariableHolidayDialogTest, AFullListStoresTheNewHolidayAndSaysItIsNotShown) {
  for (int month = 1; variable_holidays().size() < kHolidayListRoom; month = month % 12 + 1) {
    const int occurrence = 1 + variable_holidays().size() / 12;
    variable_holidays().append(
        variable_holiday_entry(variable_holiday(month, occurrence, 1, "Sunday", "")));
  }
  last_monday_in_may();
  look([] {
    EXPECT_TRUE(screen_testing::screen_contains("The list of variable holidays is full:"));
    EXPECT_TRUE(screen_testing::screen_contains("the holiday is stored, but the calendar"));
    EXPECT_TRUE(screen_testing::screen_contains("will not show it while the list is full."));
  });
  console.key(keys::Enter);
  run();
  const auto kept = stored('V');
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], (DbRecord{"", "", "\x05\x05\x02", "V",
                               "\x05\x05\x02"
                               "Memorial  Day       "}));
  EXPECT_EQ(variable_holidays().size(), kHolidayListRoom);
  EXPECT_EQ(cell_names(25), blank_names());
}

}  // namespace
