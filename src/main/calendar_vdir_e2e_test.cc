// The real planifex program in a tmux pane, given a vdir with --vdir: a
// note written in the calendar is in the vdir once the calendar has ended,
// with no `planifex vdir sync` run (the calendar syncs at its exit, not
// only at its start).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/program_launch_testing.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/tmux_pane_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::faketime_library;
using platform::testing::TmuxPane;

std::vector<fs::path> items_in(const fs::path& vdir) {
  std::vector<fs::path> items;
  for (const auto& entry : fs::directory_iterator(vdir)) {
    if (entry.path().extension() == ".ics") items.push_back(entry.path());
  }
  return items;
}

TEST(CalendarVdirEndToEnd, ANoteWrittenInTheCalendarIsInTheVdirAfterItEnds) {
  if (!TmuxPane::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  platform::testing::TempDirectory temp;
  const fs::path vdir = temp.path() / "vdir";
  fs::create_directory(vdir);
  {
    TmuxPane pane(main_testing::planifex_command(
        temp.path(), {.fake_start = "@2026-12-20 09:05:00"},
        "--vdir " + platform::testing::shell_quote(vdir.string())));
    ASSERT_TRUE(pane.wait_text("Do you see YELLOW letters on a")) << pane.screen();
    pane.keys("y");
    ASSERT_TRUE(pane.wait_text(main_testing::month_title_shown())) << pane.screen();
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_text("Press ESC to exit, F1 for help")) << pane.screen();
    pane.literal("Dentist at ten.");
    ASSERT_TRUE(pane.wait_text("Dentist at ten.")) << pane.screen();
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();
    // The note is kept, and the vdir (synced at the start, before it was
    // written) does not hold it yet.
    EXPECT_TRUE(items_in(vdir).empty());
    pane.keys("e");
    ASSERT_TRUE(pane.wait_text("Exit PLANIFEX? (Y or N)")) << pane.screen();
    pane.keys("y Enter");
    ASSERT_TRUE(pane.wait_dead()) << pane.screen();
  }
  const std::vector<fs::path> items = items_in(vdir);
  ASSERT_EQ(items.size(), 1u);
  const std::string text = platform::testing::file_text(items[0]);
  EXPECT_NE(text.find("\r\nSUMMARY:Dentist at ten.\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nDESCRIPTION:Dentist at ten.\r\n"), std::string::npos) << text;
  if (!faketime_library().empty()) {
    EXPECT_TRUE(items[0].filename().string().starts_with("20261220-")) << items[0];
    EXPECT_NE(text.find("\r\nDTSTART;VALUE=DATE:20261220\r\n"), std::string::npos) << text;
  }
}

}  // namespace
