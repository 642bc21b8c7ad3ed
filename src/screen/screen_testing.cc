// Test support: the kit fixture and printers of the virtual screen.
#include "screen/screen_testing.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/os/state_reset.h"
#include "platform/video_memory.h"

namespace screen_testing {

// Reads the virtual video memory back as text, hex attributes or raw cells for assertions, and
// brackets each fixture test with attach and detach. Both the dump and the text search build on
// row_text, so they see the same bytes.
std::string row_text(int row, int col, int width) {
  std::string text;
  for (int c = col; c < col + width; ++c)
    text.push_back(static_cast<char>(platform::video_memory().character(row, c)));
  return text;
}

std::string row_attrs(int row, int col, int width) {
  std::string text;
  for (int c = col; c < col + width; ++c) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", platform::video_memory().attribute(row, c));
    if (!text.empty()) text.push_back(' ');
    text += hex;
  }
  return text;
}

std::string screen_dump() {
  std::string text;
  for (int r = 0; r < platform::kScreenRows; ++r) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", r);
    text += label;
    text += row_text(r);
    text += "|\n";
  }
  return text;
}

std::uint8_t attr_at(int row, int col) { return platform::video_memory().attribute(row, col); }
std::uint8_t char_at(int row, int col) { return platform::video_memory().character(row, col); }

std::array<std::uint16_t, 2000> screen_cells() { return platform::video_memory().cells(); }

ScreenPos find_text(std::string_view text) {
  // Without this, an empty text would match at row 0, column 0 and count as found.
  if (text.empty()) return {};
  for (int r = 0; r < platform::kScreenRows; ++r) {
    // Each row is searched alone, so text that wraps onto the next row is not found. The offset is
    // the column because row_text starts at column 0 here.
    const std::size_t at = row_text(r).find(text);
    if (at != std::string::npos) return {r, static_cast<int>(at)};
  }
  return {};
}

bool screen_contains(std::string_view text) { return find_text(text).found(); }

void kit_attach(platform::ScriptedConsole& console, platform::ManualClock& clock) {
  platform::attach_console(console);
  platform::attach_clock(clock);
  platform::app_state_reset();
}

void kit_detach() {
  // Resets while the console and clock are still attached, so closing what a test left open can
  // still use them.
  platform::app_state_reset();
  platform::detach_clock();
  platform::detach_console();
}

void KitTest::SetUp() { kit_attach(console, clock); }

void KitTest::TearDown() { kit_detach(); }

}  // namespace screen_testing
