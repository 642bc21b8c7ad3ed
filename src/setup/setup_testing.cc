// The setup menus' test fixture.
#include "setup/setup_testing.h"

#include "calendar/month_grid.h"
#include "db/database.h"
#include "holidays/holiday_lists.h"
#include "holidays/holidays_load.h"
#include "records/holiday_record.h"
#include "records/parameter_block.h"
#include "records/records_testing.h"
#include "records/schema.h"
#include "screen/keyboard.h"

namespace setup_testing {

namespace {
constexpr int kFirstLook = 0x00F0;  // keys no screen uses, bound to checks
}  // namespace

void SetupTest::SetUp() {
  CalendarTest::SetUp();
  Database* db = db_open(records::kDatabaseName);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db_add(db, db_index(db, records::kDateIndex), records::parameter_record(settings)),
            1);
  ASSERT_EQ(
      db_add(db, db_index(db, records::kPhoneIndex),
             records::holiday_record(records::fixed_holiday(kMonth, kHolidayDay, "Picnic", "Day"))),
      1);
  ASSERT_EQ(db_close(db), 1);
  EXPECT_TRUE(holidays_load());
  add_note(kYear, kMonth, kNoteDay);
  show_month({kYear, kMonth, kToday});
}

ParameterRecord SetupTest::stored_parameters() const {
  for (const DbRecord& record : records_testing::dumped_records(directory)) {
    if (records::field_value(record, records::Field::Switch) == "A")
      return records::parameter_block(record);
  }
  ADD_FAILURE() << "no parameter record stored";
  return {};
}

void SetupTest::look(std::function<void()> check) {
  const int code = kFirstLook + looks_++;
  kbd_hotkey_set(code, [this, check](int) {
    ++looks_run_;
    check();
  });
  console.key(static_cast<std::uint16_t>(code));
}

void SetupTest::TearDown() {
  EXPECT_EQ(looks_run_, looks_) << "checks the program never reached";
  CalendarTest::TearDown();
}

int SetupTest::cell_row(int day) { return grid_cells()[day_cell(day)].row; }

// Window column c is screen column c + 1: the cell's first column (the cell
// column - 1 of the window) is screen column cell column.
int SetupTest::cell_col(int day) { return grid_cells()[day_cell(day)].col; }

}  // namespace setup_testing
