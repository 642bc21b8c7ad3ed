// End to end: tocsin --foreground in one tmux pane and the calendar in
// another, both under libfaketime; an alarm set through the Alarm dialog for
// the next minute rings in the tocsin pane with its message and the bell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "main/program_launch_testing.h"
#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/tmux_pane_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::built_program;
using platform::testing::faketime_library;
using platform::testing::shell_quote;
using platform::testing::TmuxPane;

class AlarmEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (faketime_library().empty()) GTEST_SKIP() << "faketime is not installed";
    fs::create_directories(temp / "run");
    fs::permissions(temp / "run", fs::perms::owner_all);
    fs::create_directories(temp / "calendar");
  }
  // The shell command line that runs a program in a directory with the
  // test's runtime and state folders and the clock set to twenty seconds
  // before 9:06 on 20 December 2026 (the monotonic clock stays real).
  std::string command(const fs::path& directory, const std::string& program_line) const {
    return main_testing::command_in(
        directory, program_line,
        {.fake_start = "@2026-12-20 09:05:40",
         .environment = "XDG_RUNTIME_DIR=" + shell_quote((temp / "run").string()) +
                        " XDG_STATE_HOME=" + shell_quote((temp / "state").string())});
  }

  platform::testing::TempDirectory temp;
};

TEST_F(AlarmEndToEnd, AnAlarmSetInTheCalendarRingsInTheTocsinPane) {
  TmuxPane tocsin(command(temp.path(), shell_quote(built_program("tocsin")) + " --foreground"));
  ASSERT_TRUE(tocsin.wait_text("waiting for alarms")) << tocsin.screen();

  TmuxPane calendar(command(temp / "calendar", shell_quote(built_program("planifex"))));
  ASSERT_TRUE(calendar.wait_text("Do you see YELLOW letters on a")) << calendar.screen();
  calendar.keys("y");
  ASSERT_TRUE(calendar.wait_text("December 2026")) << calendar.screen();
  calendar.keys("a");
  ASSERT_TRUE(calendar.wait_text("Enter time, AM or PM, message")) << calendar.screen();
  calendar.literal("0906a");
  calendar.literal("Call home");
  ASSERT_TRUE(calendar.wait_text("Call home")) << calendar.screen();
  calendar.keys("Enter");
  ASSERT_TRUE(calendar.wait_gone("Enter time, AM or PM")) << calendar.screen();

  // Set, and not rung before its time.
  ASSERT_TRUE(tocsin.wait_text("alarm 1 set for Sun 20 Dec 2026 09:06 AM: Call home"))
      << tocsin.screen();
  EXPECT_EQ(tocsin.screen().find("*** Alarm"), std::string::npos) << tocsin.screen();
  EXPECT_EQ(tocsin.tmux("display-message -p '#{window_bell_flag}'"), "0\n");
  // It rings about twenty seconds after the start; each wait lasts up to 20.
  bool rung = false;
  for (int wait = 0; wait < 3 && !rung; ++wait) {
    rung = tocsin.wait_text("*** Alarm 09:06 AM: Call home");
  }
  EXPECT_TRUE(rung) << tocsin.screen();
  EXPECT_EQ(tocsin.tmux("display-message -p '#{window_bell_flag}'"), "1\n");

  calendar.keys("e");
  ASSERT_TRUE(calendar.wait_text("Exit PLANIFEX? (Y or N)")) << calendar.screen();
  calendar.keys("y Enter");
  EXPECT_TRUE(calendar.wait_dead()) << calendar.screen();
  tocsin.keys("C-c");
  EXPECT_TRUE(tocsin.wait_dead()) << tocsin.screen();
  EXPECT_FALSE(fs::exists(temp / "run" / "tocsin" / "socket"));
}

}  // namespace
