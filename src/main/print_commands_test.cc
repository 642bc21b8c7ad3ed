// The print commands of the main screen: P and "Prtnote" print the
// highlighted day's note, L and "prtcaL" the shown month, on the printers
// the environment names.
#include <gtest/gtest.h>

#include <string>

#include "core/parameter_record.h"
#include "main/main_loop.h"
#include "main/main_screen_testing.h"
#include "platform/bios_keys.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/os.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;

// Scripts keys into the main screen, runs one pass of the main loop and compares the exact bytes
// that reach the printer. The printer is a plain file in the test directory, named through a fake
// environment, so a test queues its keys first, calls run_once() and then reads the file back.
class PrintCommandsTest : public main_testing::MainScreenTest {
 protected:
  PrintCommandsTest() { os.use(environment); }
  void SetUp() override {
    MainScreenTest::SetUp();
    environment.set("PLANIFEX_LPT1", (directory / "printer").string());
  }
  std::string printed() const { return platform::testing::file_text(directory / "printer"); }
  void run_once() {
    EXPECT_TRUE(main_loop_pass());
    EXPECT_TRUE(console.script_empty());
    EXPECT_EQ(win_count(), 1);
    EXPECT_EQ(help::stack_depth(), 0);
    EXPECT_EQ(help::current_category(), 1);
    EXPECT_FALSE(screen_testing::screen_contains("Please Wait"));
  }

  platform::testing::FakeEnvironment environment;
  // Declared after environment, so it is destroyed first, while the environment it was given still
  // exists.
  platform::ScopedOs os;
};

TEST_F(PrintCommandsTest, PAndPrtnotePrintTheHighlightedDaysNote) {
  // 62 blanks fill the 12 characters to a 74-column row. The second row has three blanks of its
  // own and is expected with three, not six, under the margin of 3.
  add_note(1992, 8, 3, "Pay the rent" + std::string(62, ' ') + "   and the gas bill");
  settings.set_text(param::notes_printer_margin, "3");
  console.text("p");
  run_once();
  const std::string note = "   Pay the rent\r\n   and the gas bill\r\n\f";
  EXPECT_EQ(printed(), note);
  console.key(keys::Esc).text("p");
  run_once();
  EXPECT_EQ(printed(), note + note);
}

TEST_F(PrintCommandsTest, LAndPrtcalPrintTheShownMonth) {
  for (const bool from_menu : {false, true}) {
    SCOPED_TRACE(from_menu ? "prtcaL" : "L");
    // Jobs add to the printer file, so the first page must go before the second is measured.
    std::filesystem::remove(directory / "printer");
    if (from_menu) console.key(keys::Esc);
    console.text("l");
    run_once();
    const std::string page = printed();
    // 1896 - 1 + 46 + 3 = 1944 bytes: one row is a character short, and 23 line ends separate the
    // 24 rows.
    ASSERT_EQ(page.size(), 24u * 79 - 1 + 23 * 2 + 3);
    EXPECT_EQ(page.substr(0, 79), " AUGUST 1992" + std::string(67, ' '));
    EXPECT_EQ(page.substr(81, 3), "*--");
    EXPECT_EQ(page.substr(page.size() - 3), "\r\n\f");
  }
}

}  // namespace
