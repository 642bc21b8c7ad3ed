// Test support for printing: a calendar fixture (a "planifex" database in a
// temporary directory, the calendar window open) whose first printer is a
// file: the environment in use says PLANIFEX_LPT1 is printer_file, and has
// no PATH, so no print system is found. Each empty wait of the key reader
// keeps the screen as it stood in shots, so a test sees the windows that
// wait for an answer: queue answer(key) for each question.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "calendar/calendar_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/os.h"

namespace print_testing {

class PrintTest : public calendar_testing::CalendarTest {
 protected:
  PrintTest();
  void SetUp() override;

  // Every byte written to printer_file so far.
  std::string printed() const;
  // An empty wait (the screen is kept in shots), then the key.
  void answer(int key);
  // Whether the kept screen shows the text.
  bool shot_shows(std::size_t shot, std::string_view text) const;

  std::filesystem::path printer_file;
  platform::testing::FakeEnvironment environment;
  platform::ScopedOs os;
  std::vector<std::string> shots;
};

// Writes a font library of the members (name and bytes) as PLANIFEX.FNT in
// the directory.
void font_library_write(
    const std::filesystem::path& directory,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& members);

// The bytes of a text that may hold zeros and bytes above 127.
inline std::string bytes_text(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += static_cast<char>(v);
  return out;
}

}  // namespace print_testing
