// Test support for the note commands: a calendar fixture (a database in a
// temporary directory, March 5, 1992 shown with the weekday header, help
// category 1 current) whose console takes a shot of the screen at every
// idle step of the script, also while the view-only editor waits (it polls
// for keys without the kit's idle handler).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_testing.h"
#include "platform/console.h"
#include "platform/scripted_console.h"

namespace notes_testing {

// The text as one note row: blank padded to 74 characters.
std::string row(std::string_view text);

// The screen at an idle step of the script.
struct Shot {
  std::array<std::uint16_t, 2000> cells{};
  int cursor_row = -1;
  int help_category = -1;  // the kit's current category

  // The characters of a screen row (columns col to col + width - 1).
  std::string text(int row, int col = 0, int width = 80) const;
  // The attributes of a screen row's cells as two hex digits each.
  std::string attrs(int row, int col, int width) const;
};

// Two hex digits of attr, width times.
std::string attrs_all(int attr, int width);

class ShootingConsole final : public platform::ConsoleBackend {
 public:
  explicit ShootingConsole(platform::ScriptedConsole& script) : script_(script) {}

  std::vector<Shot> shots;

  void present(const platform::VideoMemory& screen) override { script_.present(screen); }
  std::optional<platform::ConsoleEvent> next_event(int timeout_ms) override;
  void suspend() override { script_.suspend(); }
  void resume() override { script_.resume(); }
  void beep() override { script_.beep(); }
  bool has_colour() const override { return script_.has_colour(); }
  bool scroll_lock() const override { return script_.scroll_lock(); }
  bool has_mouse() const override { return script_.has_mouse(); }

 private:
  platform::ScriptedConsole& script_;
};

class ServicesTest : public calendar_testing::CalendarTest {
 protected:
  void SetUp() override;

  // The stored note of a day, if it has one.
  static std::optional<std::string> stored_note(int year, int month, int day);

  ShootingConsole shooting{console};
  std::vector<Shot>& shots = shooting.shots;
};

}  // namespace notes_testing
