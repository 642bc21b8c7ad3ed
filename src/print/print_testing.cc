// The printing test fixture.
#include "print/print_testing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <variant>

#include "fontlib/font_library_builder.h"
#include "platform/os/bytes_testing.h"
#include "print/fontlib/font_library.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"

namespace print_testing {

// Joins the calendar fixture to a file that stands in for the printer. The constructor puts the
// fake environment in use before SetUp runs; SetUp then names the file and hooks the key reader's
// empty waits to collect screens. Answers are queued before the call that will ask, since that
// call blocks until it has its key.
PrintTest::PrintTest() { os.use(environment); }

void PrintTest::SetUp() {
  CalendarTest::SetUp();
  printer_file = directory / "lpt1.prn";
  environment.set("PLANIFEX_LPT1", printer_file.string());
  kbd_idle_set([this] { shots.push_back(screen_testing::screen_dump()); });
}

std::string PrintTest::printed() const { return platform::testing::file_text(printer_file); }

void PrintTest::answer(int key) { console.idle().key(static_cast<std::uint16_t>(key)); }

bool PrintTest::shot_shows(std::size_t shot, std::string_view text) const {
  // An index past the last screen gives false, so a question that was never asked fails the
  // expectation without reading outside shots.
  return shot < shots.size() && shots[shot].find(text) != std::string::npos;
}

void font_library_write(
    const std::filesystem::path& directory,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& members) {
  std::vector<tools::FontLibraryMember> library;
  for (const auto& [name, bytes] : members) library.push_back({name, bytes});
  auto built = tools::font_library_build(library);
  // On failure this leaves the function before std::get could throw.
  ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(built));
  const auto& image = std::get<std::vector<std::uint8_t>>(built);
  std::ofstream(directory / kFontLibraryFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
}

}  // namespace print_testing
