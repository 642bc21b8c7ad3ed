// Find, export and import in the real planifex program in a tmux pane: a
// note typed in the editor is found and shown in the viewer, exported to a
// UTF-8 file, and a UTF-8 file with box drawing and accented letters is
// imported into the next day and shown as it was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "main/program_launch_testing.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/tmux_pane_testing.h"

namespace {

namespace fs = std::filesystem;
using main_testing::planifex_command;
using platform::testing::faketime_library;
using platform::testing::file_text;
using platform::testing::TmuxPane;

class NoteServicesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  // Waits until the file holds the text.
  static bool wait_file(const TmuxPane& pane, const fs::path& path, const std::string& text) {
    return pane.wait_for([&](const std::string&) { return file_text(path) == text; });
  }

  platform::testing::TempDirectory temp_;
  const fs::path& directory_ = temp_.path();
};

TEST_F(NoteServicesEndToEnd, ANoteIsFoundExportedAndAFileImported) {
  TmuxPane pane(planifex_command(directory_, {.fake_start = "@2026-12-20 09:05:00"}));
  ASSERT_TRUE(pane.wait_text("Do you see YELLOW letters on a")) << pane.screen();
  pane.keys("y");
  ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes  F1 = Help")) << pane.screen();

  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_text("Press ESC to exit, F1 for help")) << pane.screen();
  pane.literal("Bring the forms.");
  pane.keys("Enter");
  pane.literal("Concert TICKETS: row 12");
  ASSERT_TRUE(pane.wait_text("Concert TICKETS: row 12")) << pane.screen();
  pane.keys("Escape");
  ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();

  // Find: the viewer shows the note with its title.
  pane.keys("f");
  ASSERT_TRUE(pane.wait_text("Enter phrase to find")) << pane.screen();
  pane.literal("tickets");
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_text("\u25BA Notes for ")) << pane.screen();
  EXPECT_TRUE(pane.wait_text("Concert TICKETS: row 12")) << pane.screen();
  if (!faketime_library().empty()) {
    EXPECT_TRUE(pane.wait_text("Notes for December 20, 2026 - Press ESC to exit")) << pane.screen();
  }
  pane.keys("Escape");
  ASSERT_TRUE(pane.wait_gone("\u25BA Notes for ")) << pane.screen();

  // Export: the note's rows as lines of a UTF-8 file.
  pane.keys("x");
  ASSERT_TRUE(pane.wait_text("Please enter the target file name:")) << pane.screen();
  pane.literal("tickets.txt");
  pane.keys("Enter");
  EXPECT_TRUE(
      wait_file(pane, directory_ / "tickets.txt", "Bring the forms.\nConcert TICKETS: row 12\n"))
      << file_text(directory_ / "tickets.txt");

  // Import into the next day, then open it.
  std::ofstream(directory_ / "box.txt", std::ios::binary)
      << "\u2554\u2550\u2550\u2557 Caf\u00E9 cr\u00E8me\r\n\u255A\u2550\u2550\u255D\r\n";
  pane.keys("Right i");
  ASSERT_TRUE(pane.wait_text("Please enter the ASCII file name:")) << pane.screen();
  pane.literal("box.txt");
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_gone("Please enter the ASCII file name:")) << pane.screen();
  pane.keys("Enter");
  EXPECT_TRUE(pane.wait_text("\u2554\u2550\u2550\u2557 Caf\u00E9 cr\u00E8me")) << pane.screen();
  EXPECT_TRUE(pane.wait_text("\u255A\u2550\u2550\u255D")) << pane.screen();
  pane.keys("Escape");
  ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();

  pane.keys("e");
  ASSERT_TRUE(pane.wait_text("Exit PLANIFEX? (Y or N)")) << pane.screen();
  pane.keys("y Enter");
  ASSERT_TRUE(pane.wait_dead()) << pane.screen();
  int status = -1;
  const std::string report = main_testing::planifex_db(directory_, "check planifex", &status);
  EXPECT_EQ(status, 0) << report;
}

}  // namespace
