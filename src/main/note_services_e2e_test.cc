// Find, export and import in the real planifex program in a tmux pane: a
// note typed in the editor is found and shown in the viewer, exported to a
// UTF-8 file, and a UTF-8 file with box drawing and accented letters is
// imported into the next day and shown as it was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/bytes_testing.h"
#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/tmux_pane_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::file_text;
using platform::testing::TmuxPane;

std::string quote(const std::string& word) { return platform::testing::shell_quote(word); }

std::string bin_dir() {
  const char* bin = std::getenv("PLANIFEX_BIN_DIR");
  return bin != nullptr ? bin : ".";
}

// libfaketime's library, empty when it is not installed.
std::string faketime_library() {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/faketime/libfaketime.so.1"}) {
    if (fs::exists(path)) return path;
  }
  return {};
}

// planifex started in the directory, on December 20, 2026 when libfaketime
// is there (the monotonic clock stays real for the key reader's waits).
std::string planifex_command(const fs::path& directory) {
  std::string command = "cd " + quote(directory.string()) + " && ";
  const std::string faketime = faketime_library();
  if (!faketime.empty()) {
    command += "LD_PRELOAD=" + quote(faketime) + " FAKETIME=" + quote("@2026-12-20 09:05:00") +
               " FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS=verify_asan_link_order=0 ";
  }
  return command + "exec " + quote(bin_dir() + "/planifex");
}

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
  TmuxPane pane(planifex_command(directory_));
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
  ASSERT_TRUE(pane.wait_text("Exit to DOS? (Y or N)")) << pane.screen();
  pane.keys("y Enter");
  ASSERT_TRUE(pane.wait_dead()) << pane.screen();
  int status = -1;
  const std::string report =
      platform::testing::run_command("cd " + quote(directory_.string()) + " && " +
                                         quote(bin_dir() + "/planifex-db") + " check planifex",
                                     &status);
  EXPECT_EQ(status, 0) << report;
}

}  // namespace
