// The program test fixture.
#include "core/program_testing.h"

#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "db/database.h"
#include "screen/window.h"

namespace core_testing {

// Builds the database and window the program's tests start from. The base fixture is set up first,
// then the temporary directory becomes current, so that the database made by bare name lands
// there. The database is closed again at the end, and add_note opens it anew for each record.
void ProgramTest::SetUp() {
  KitTest::SetUp();
  inside.emplace(directory);
  Database* db = db_create("planifex", 0, {"Date", "Time", "Short note", "Switch", "Note"});
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db_create_index(db, "date & time", {"switch", "Date"}), 1);
  ASSERT_EQ(db_create_index(db, "phone index", {"Switch", "Short note"}), 1);
  ASSERT_EQ(db_close(db), 1);
  loop.calendar_window =
      win_open(0, 1, 24, 78, kBorderNone, settings.calendar_colour(), settings.calendar_colour());
}

void ProgramTest::add_note(int year, int month, int day, const std::string& text) {
  Database* db = db_open("planifex");
  ASSERT_NE(db, nullptr);
  DbIndex* index = db_index(db, "date & time");
  ASSERT_NE(index, nullptr);
  // The values follow the field order given to db_create, so "N" is the Switch and the text comes
  // last.
  ASSERT_EQ(
      db_add(db, index, {date_key(year, month, day), "120000", std::string(77, ' '), "N", text}),
      1);
  db_close(db);
}

}  // namespace core_testing
