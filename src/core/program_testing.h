// Test support for the program's screens: a fixture with a program state
// (core/app_state.h, the fixture's own or the one it is given) as before
// start-up (the kit fixture's reset: the default colour parameter
// block, empty holiday lists) and a scripted console, a temporary directory
// holding a "planifex" database with its two indexes, and the calendar
// window open. The directory stays current until the fixture goes, after the
// kit fixture's closing reset has closed the database.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "platform/os/temp_directory_testing.h"
#include "screen/screen_testing.h"

namespace core_testing {

class ProgramTest : public screen_testing::KitTest {
 protected:
  // A fixture on a state of its own, which it hands to what it tests.
  ProgramTest() : ProgramTest(own_state_) {}
  // A fixture on the state given (a test of main passes main's).
  explicit ProgramTest(ProgramState& state)
      : settings(state.settings), loop(state.loop), highlighted(state.day) {}

 private:
  ProgramState own_state_;

 protected:
  void SetUp() override;

  // Adds a note record for the day (any text).
  void add_note(int year, int month, int day, const std::string& text = "note");

  // The program's state as main hands it to what it starts: the settings,
  // the loop's state, the highlighted day.
  ParameterRecord& settings;
  LoopState& loop;
  CalendarDate& highlighted;

  platform::testing::TempDirectory temp;
  const std::filesystem::path& directory = temp.path();
  std::optional<platform::testing::CurrentDirectory> inside;
};

}  // namespace core_testing
