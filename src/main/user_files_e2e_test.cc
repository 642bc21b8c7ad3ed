// The real planifex in tmux, started as a user starts it from different
// directories: one calendar is found from anywhere (the data directory of
// the test's own XDG_DATA_HOME), the user's files are where the user is (a
// range export writes into the directory the program was started in, "~/"
// is the home directory), and an export file that cannot be created is
// named in a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/program_launch_testing.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/tmux_pane_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::file_text;
using platform::testing::TmuxPane;

std::string quote(const std::string& word) { return platform::testing::shell_quote(word); }

class UserFilesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    fs::create_directories(top_ / "first");
    fs::create_directories(top_ / "elsewhere" / "sub");
    fs::create_directories(top_ / "home");
  }

  // planifex started in the directory as a user starts it: no directory
  // named, the test's own home and (not yet existing) data directory.
  std::string planifex_in(const fs::path& directory) const {
    return main_testing::planifex_command(
        directory,
        {.fake_start = "2026-12-20 09:05:00",
         .environment = "HOME=" + quote((top_ / "home").string()) +
                        " XDG_DATA_HOME=" + quote((top_ / "data").string()),
         .database_in_directory = false});
  }

  static void exit_program(const TmuxPane& pane) {
    pane.keys("e");
    ASSERT_TRUE(pane.wait_text("Exit PLANIFEX? (Y or N)")) << pane.screen();
    pane.keys("y Enter");
    ASSERT_TRUE(pane.wait_dead()) << pane.screen();
  }

  // Exports the highlighted day's note to the name typed.
  static void export_to(const TmuxPane& pane, const std::string& name) {
    pane.keys("x");
    ASSERT_TRUE(pane.wait_text("Please enter the target file name:")) << pane.screen();
    pane.literal(name);
    pane.keys("Enter");
  }

  platform::testing::TempDirectory temp_;
  const fs::path& top_ = temp_.path();
};

TEST_F(UserFilesEndToEnd, OneCalendarFromAnywhereAndTheUsersFilesWhereTheUserIs) {
  {
    TmuxPane pane(planifex_in(top_ / "first"));
    ASSERT_TRUE(pane.wait_text("Do you see YELLOW letters on a")) << pane.screen();
    pane.keys("y");
    ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes  F1 = Help")) << pane.screen();
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_text("Press ESC to exit, F1 for help")) << pane.screen();
    pane.literal("Water the ferns.");
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();
    exit_program(pane);
  }
  EXPECT_TRUE(fs::exists(top_ / "data" / "planifex" / "PLANIFEX.DB"));
  EXPECT_EQ(fs::status(top_ / "data").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(top_ / "data" / "planifex").permissions() & fs::perms::all,
            fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(top_ / "first" / "PLANIFEX.DB"));

  const fs::path sub = top_ / "elsewhere" / "sub";
  TmuxPane pane(planifex_in(sub));
  // The same calendar: no colour question, the note is there.
  ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes  F1 = Help")) << pane.screen();
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_text("Water the ferns.")) << pane.screen();
  pane.keys("Escape");
  ASSERT_TRUE(pane.wait_gone("Press ESC to exit, F1 for help")) << pane.screen();

  // A range of the day and the next: its file is written where the program
  // was started, and the window says so.
  pane.keys("n");
  ASSERT_TRUE(pane.wait_text("Highlight the start date and press the ENTER key")) << pane.screen();
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_text("Highlight the end date and press the ENTER key")) << pane.screen();
  pane.keys("Right Enter");
  ASSERT_TRUE(pane.wait_text("Export or Print notes (E/P)")) << pane.screen();
  pane.keys("e");
  ASSERT_TRUE(pane.wait_text("Export: 1 file written in")) << pane.screen();
  EXPECT_TRUE(pane.wait_text(fs::canonical(sub).string())) << pane.screen();
  pane.keys("Space");
  ASSERT_TRUE(pane.wait_gone("Export: 1 file written in")) << pane.screen();
  EXPECT_FALSE(fs::exists(sub / "12212026.EXP"));  // a day without a note
  EXPECT_EQ(file_text(sub / "12202026.EXP"), "Water the ferns.\n");
  // The range leaves the highlight on its last day: back to the note's.
  pane.keys("Left");

  export_to(pane, "/nonexist/x.txt");
  ASSERT_TRUE(pane.wait_text("The file could not be written:")) << pane.screen();
  EXPECT_TRUE(pane.wait_text("/nonexist/x.txt")) << pane.screen();
  EXPECT_TRUE(pane.wait_text("no such file or directory.")) << pane.screen();
  pane.keys("Space");
  ASSERT_TRUE(pane.wait_gone("The file could not be written:")) << pane.screen();

  export_to(pane, "~/jan5.txt");
  ASSERT_TRUE(pane.wait_for([&](const std::string&) {
    return fs::exists(top_ / "home" / "jan5.txt");
  })) << "the export to ~/jan5.txt in the home directory";
  exit_program(pane);
  EXPECT_EQ(file_text(top_ / "home" / "jan5.txt"), "Water the ferns.\n");
  EXPECT_FALSE(fs::exists(sub / "~"));
  EXPECT_FALSE(fs::exists(top_ / "data" / "planifex" / "12202026.EXP"));
}

}  // namespace
