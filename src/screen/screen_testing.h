// Test support for screens drawn through the window kit: a fixture that
// attaches a scripted console and a manual clock and resets the program's
// long-lived state (platform::app_state_reset) around every test, and
// printers of virtual-screen rows as text and attributes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/scripted_console.h"

namespace screen_testing {

// The characters of a screen row (columns col to col + width - 1) as bytes
// of code page 437; cells outside the screen read as blanks.
std::string row_text(int row, int col = 0, int width = 80);
// The same cells' attributes as two hex digits each, separated by blanks:
// "1F 1F 70".
std::string row_attrs(int row, int col = 0, int width = 80);
// Every row of the screen as text, one line each (for failure messages).
std::string screen_dump();
std::uint8_t attr_at(int row, int col);
std::uint8_t char_at(int row, int col);
// A copy of all cells, to compare a screen before and after.
std::array<std::uint16_t, 2000> screen_cells();

// Where a text first appears on the screen (row by row), if it does.
struct ScreenPos {
  int row = -1;
  int col = -1;
  bool found() const { return row >= 0; }
};
ScreenPos find_text(std::string_view text);
bool screen_contains(std::string_view text);

// For fixtures of their own: attach the console and clock and reset the
// program's long-lived state; detach resets it again (closing what a test
// left open while the test's directory is still current) and undoes the
// attachment.
void kit_attach(platform::ScriptedConsole& console, platform::ManualClock& clock);
void kit_detach();

// Fixture: the program's state as before start-up (a fresh kit, no
// settings read, no database open, signals cleared), a colour scripted
// console with a mouse and a manual clock attached. Tests queue input on
// `console`.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::ScriptedConsole console;
  platform::ManualClock clock;
};

}  // namespace screen_testing
