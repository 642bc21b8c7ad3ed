// The printing test fixture.
#include "print/print_testing.h"

#include "platform/os/bytes_testing.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"

namespace print_testing {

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
  return shot < shots.size() && shots[shot].find(text) != std::string::npos;
}

}  // namespace print_testing
