// Test support for the holiday dialogs: a calendar fixture whose database
// holds the holidays a test stores (loaded into the lists as at start-up),
// the holiday records read back through planifex-db, the names a day's cell
// shows, and checks run while a dialog waits for its next key.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "calendar/calendar_testing.h"
#include "db/database.h"
#include "records/holiday_record.h"

namespace holiday_testing {

class HolidayDialogTest : public calendar_testing::CalendarTest {
 protected:
  // Stores the holidays in the database and loads the lists from it.
  void store(const std::vector<records::HolidayRecord>& holidays);
  // The stored records of a kind ('F' or 'V') as planifex-db dumps them.
  std::vector<DbRecord> stored(char kind) const;
  // The two name lines a day's cell of the shown month shows, as "line1|line2".
  static std::string cell_names(int day);
  // The attribute of the first name line of a day's cell.
  static int cell_names_attr(int day);
  // Runs check when the program reads this point of the script; a check
  // the program never reaches fails the test.
  void look(std::function<void()> check);
  void TearDown() override;

 private:
  int looks_ = 0;
  int looks_run_ = 0;
};

}  // namespace holiday_testing
