// The holiday dialogs' test fixture.
#include "holidays/dialogs/holiday_dialog_testing.h"

#include "calendar/month_grid.h"
#include "db/database.h"
#include "holidays/holidays_load.h"
#include "records/records_testing.h"
#include "records/schema.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"

namespace holiday_testing {

namespace {
// Keys no screen uses, bound to the checks of a test.
constexpr int kFirstLook = 0x00F0;
}  // namespace

// A failed ASSERT returns from this helper only: the test body goes on, with the lists not loaded
// again.
void HolidayDialogTest::store(const std::vector<records::HolidayRecord>& holidays) {
  Database* db = db_open(records::kDatabaseName);
  ASSERT_NE(db, nullptr);
  DbIndex* index = db_index(db, records::kPhoneIndex);
  for (const records::HolidayRecord& holiday : holidays)
    ASSERT_EQ(db_add(db, index, records::holiday_record(holiday)), 1);
  ASSERT_EQ(db_close(db), 1);
  EXPECT_TRUE(holidays_load());
}

// Keeps the dump's order; a record counts only when its Switch field is exactly the one letter.
std::vector<DbRecord> HolidayDialogTest::stored(char kind) const {
  std::vector<DbRecord> kept;
  for (DbRecord& record : records_testing::dumped_records(directory)) {
    if (records::field_value(record, records::Field::Switch) == std::string(1, kind))
      kept.push_back(std::move(record));
  }
  return kept;
}

// Both lines are read ten columns wide, so a day without names gives ten blanks, the bar and ten
// blanks.
std::string HolidayDialogTest::cell_names(int day) {
  const GridCell& cell = grid_cells()[day_cell(day)];
  // Window column c is screen column c + 1: the names start at the cell
  // column - 1 of the window.
  return screen_testing::row_text(cell.row, cell.col, 10) + "|" +
         screen_testing::row_text(cell.row + 1, cell.col, 10);
}

int HolidayDialogTest::cell_names_attr(int day) {
  const GridCell& cell = grid_cells()[day_cell(day)];
  return screen_testing::attr_at(cell.row, cell.col);
}

// Queues a key of its own for each check, 0x00F0 for the first and 0x00F1 for the second, so the
// check runs between the script keys around it. The check is copied because it runs after this
// returns; what it captures by reference must live until then.
void HolidayDialogTest::look(std::function<void()> check) {
  const int code = kFirstLook + looks_++;
  kbd_hotkey_set(code, [this, check](int) {
    ++looks_run_;
    check();
  });
  console.key(static_cast<std::uint16_t>(code));
}

// A key left unread keeps looks_run_ below looks_.
void HolidayDialogTest::TearDown() {
  EXPECT_EQ(looks_run_, looks_) << "checks the program never reached";
  CalendarTest::TearDown();
}

}  // namespace holiday_testing
