// Test support for the setup menus: a calendar fixture whose database holds
// the parameter record of the settings in memory (so that every save lands
// in it), a month with a holiday and a note on the screen, the stored block
// read back through planifex-db, and checks run while a screen waits for its
// next key.
#pragma once

#include <functional>

#include "calendar/calendar_testing.h"
#include "core/parameter_record.h"

namespace setup_testing {

// The month shown: July 2026 on the 30th, a fixed holiday on the 4th and a
// note on the 27th: days whose cells the setup menus leave uncovered.
inline constexpr int kYear = 2026;
inline constexpr int kMonth = 7;
inline constexpr int kToday = 30;
inline constexpr int kHolidayDay = 4;
inline constexpr int kNoteDay = 27;

class SetupTest : public calendar_testing::CalendarTest {
 protected:
  void SetUp() override;

  // The parameter block as stored, read through planifex-db dump.
  ParameterRecord stored_parameters() const;
  // Runs check when the program reads this point of the script; a check
  // the program never reaches fails the test.
  void look(std::function<void()> check);
  void TearDown() override;

  // Screen positions of a day's cell: the first name row and the number row
  // (the cell's ten columns start at cell_col).
  static int cell_row(int day);
  static int cell_col(int day);

 private:
  int looks_ = 0;
  int looks_run_ = 0;
};

}  // namespace setup_testing
