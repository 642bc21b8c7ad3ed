// The real planifex program in a tmux pane, around the system it runs on:
// the shell command (a command that changes directory and prints, then
// exit: the calendar's screen is back cell for cell and its directory
// unchanged; a SHELL that does not exist gives the window), an export to a
// full disk (the disk error window, Retry asks again, Abort leaves the
// calendar as it was), and the database's directory named with --dir or
// PLANIFEX_DIR.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "main/program_launch_testing.h"
#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/tmux_pane_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::TmuxPane;

std::string quote(const std::string& word) { return platform::testing::shell_quote(word); }

// planifex started in the directory with the environment assignments and
// arguments given, its clock running from December 20, 2026 at 9:05 when
// libfaketime is there.
std::string planifex_command(const fs::path& directory, const std::string& environment,
                             const std::string& arguments = {}) {
  return main_testing::planifex_command(
      directory, {.fake_start = "2026-12-20 09:05:00", .environment = environment}, arguments);
}

// The colours and renditions of the terminal's SGR sequences.
struct Rendition {
  std::string foreground = "default";
  std::string background = "default";
  bool bold = false, blink = false, reverse = false, underline = false;

  void apply(const std::string& parameters) {
    std::vector<int> numbers;
    std::size_t at = 0;
    while (at <= parameters.size()) {
      const std::size_t end = std::min(parameters.find(';', at), parameters.size());
      numbers.push_back(end > at ? std::stoi(parameters.substr(at, end - at)) : 0);
      at = end + 1;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const int n = numbers[i];
      if (n == 0) {
        *this = Rendition{};
      } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
        (n == 38 ? foreground : background) = "256:" + std::to_string(numbers[i + 2]);
        i += 2;
      } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
        foreground = std::to_string(n);
      } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
        background = std::to_string(n);
      } else if (n == 39) {
        foreground = "default";
      } else if (n == 49) {
        background = "default";
      } else if (n == 1 || n == 22) {
        bold = n == 1;
      } else if (n == 5 || n == 25) {
        blink = n == 5;
      } else if (n == 7 || n == 27) {
        reverse = n == 7;
      } else if (n == 4 || n == 24) {
        underline = n == 4;
      }
    }
  }
  std::string text() const {
    return "{" + foreground + "/" + background + (bold ? "b" : "") + (blink ? "k" : "") +
           (reverse ? "r" : "") + (underline ? "u" : "") + "}";
  }
};

class SystemEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  // Waits for the month, answering the colour question of a new database.
  static void start(const TmuxPane& pane) {
    ASSERT_TRUE(pane.wait_text("Do you see YELLOW letters on a")) << pane.screen();
    pane.keys("y");
    ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes  F1 = Help")) << pane.screen();
  }
  static void exit_program(const TmuxPane& pane) {
    pane.keys("e");
    ASSERT_TRUE(pane.wait_text("Exit PLANIFEX? (Y or N)")) << pane.screen();
    pane.keys("y Enter");
    ASSERT_TRUE(pane.wait_dead()) << pane.screen();
  }
  // The calendar's 80 x 25 cells as the pane shows them (centred in the
  // pane of 100 x 30: from row 2, column 10), each character with the
  // colours and renditions in force for it, read from the escape sequences
  // tmux gives for them; the clock's cells are left out should it run.
  static std::string cells(const TmuxPane& pane) {
    constexpr int kTop = 2;
    constexpr int kLeft = 10;
    const std::string captured = pane.tmux("capture-pane -p -e");
    Rendition rendition;
    std::string shown;
    int row = 0;
    int col = 0;
    for (std::size_t at = 0; at < captured.size();) {
      const char c = captured[at];
      if (c == '\x1b' && at + 1 < captured.size() && captured[at + 1] == '[') {
        const std::size_t end = captured.find('m', at);
        if (end == std::string::npos) break;
        rendition.apply(captured.substr(at + 2, end - at - 2));
        at = end + 1;
        continue;
      }
      if (c == '\n') {
        if (row >= kTop && row < kTop + 25) shown += '\n';
        ++row;
        col = 0;
        ++at;
        continue;
      }
      // One character: a byte, or a UTF-8 sequence.
      std::size_t length = 1;
      while (at + length < captured.size() && (captured[at + length] & 0xC0) == 0x80) ++length;
      const bool clock = row == kTop + 1 && col >= kLeft + 65 && col <= kLeft + 76;
      if (row >= kTop && row < kTop + 25 && col >= kLeft && col < kLeft + 80 && !clock) {
        shown += rendition.text() + captured.substr(at, length);
      }
      ++col;
      at += length;
    }
    return shown;
  }
  // The cells once two looks a little apart agree.
  static std::string settled(const TmuxPane& pane) {
    std::string last = cells(pane);
    pane.wait_for([&](const std::string&) {
      usleep(100 * 1000);
      const std::string now = cells(pane);
      const bool same = now == last;
      last = now;
      return same;
    });
    return last;
  }

  platform::testing::TempDirectory temp_;
  const fs::path& directory_ = temp_.path();
};

TEST_F(SystemEndToEnd, TheShellRunsAndTheCalendarComesBackCellForCell) {
  TmuxPane pane(planifex_command(directory_, "SHELL=/bin/sh"));
  start(pane);
  const std::string first = settled(pane);
  ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 25) << first;
  pane.keys("Right Right");
  const std::string before = settled(pane);
  // The comparison sees the highlight move by two days.
  ASSERT_NE(before, first);

  pane.keys("s");
  ASSERT_TRUE(pane.wait_text("Type EXIT to return to calendar")) << pane.screen();
  EXPECT_TRUE(pane.wait_gone("ESC = Menu")) << "the terminal is cleared: " << pane.screen();
  pane.literal("cd / && echo shell-was-$((6 * 7)) in $(pwd)");
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_text("shell-was-42 in /")) << pane.screen();
  pane.literal("exit");
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes  F1 = Help")) << pane.screen();
  ASSERT_TRUE(pane.wait_for([&](const std::string&) { return cells(pane) == before; }))
      << "before:\n"
      << before << "\nafter:\n"
      << cells(pane);

  // The calendar's own directory is where it was.
  const fs::path cwd = fs::read_symlink("/proc/" + std::to_string(pane.pid()) + "/cwd");
  EXPECT_EQ(cwd, fs::canonical(directory_));
  exit_program(pane);
}

TEST_F(SystemEndToEnd, AShellThatDoesNotExistIsReportedInAWindow) {
  TmuxPane pane(planifex_command(directory_, "SHELL=/no/such/shell"));
  start(pane);
  const std::string before = settled(pane);
  pane.keys("s");
  ASSERT_TRUE(pane.wait_text("The shell could not be started:")) << pane.screen();
  EXPECT_TRUE(pane.wait_text("/no/such/shell")) << pane.screen();
  EXPECT_TRUE(pane.wait_text("no such file or directory.")) << pane.screen();
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_gone("The shell could not be started:")) << pane.screen();
  EXPECT_TRUE(pane.wait_for([&](const std::string&) { return cells(pane) == before; }))
      << cells(pane);
  exit_program(pane);
}

TEST_F(SystemEndToEnd, AnExportToAFullDiskAsksAbortOrRetry) {
  TmuxPane pane(planifex_command(directory_, ""));
  start(pane);
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_text("Press ESC to exit, F1 for help")) << pane.screen();
  pane.literal("Bring the forms.");
  pane.keys("Escape");
  ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();
  const std::string before = settled(pane);

  pane.keys("x");
  ASSERT_TRUE(pane.wait_text("Please enter the target file name:")) << pane.screen();
  pane.literal("/dev/full");
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_text(" Write fault error on /dev\u2550")) << pane.screen();
  EXPECT_TRUE(pane.wait_text(" Abort or Retry? (A/R) ")) << pane.screen();
  // Retry writes again, and the full disk refuses again.
  pane.keys("r");
  ASSERT_TRUE(pane.wait_text(" Write fault error on /dev\u2550")) << pane.screen();
  pane.keys("a");
  ASSERT_TRUE(pane.wait_gone("error on")) << pane.screen();
  EXPECT_TRUE(pane.wait_for([&](const std::string&) { return cells(pane) == before; }))
      << cells(pane);
  exit_program(pane);
}

TEST_F(SystemEndToEnd, TheDatabaseLivesInTheDirectoryNamed) {
  fs::create_directory(directory_ / "started");
  fs::create_directory(directory_ / "chosen");
  fs::create_directory(directory_ / "from-environment");
  {
    TmuxPane pane(planifex_command(directory_ / "started", "", "--dir ../chosen"));
    start(pane);
    exit_program(pane);
  }
  EXPECT_TRUE(fs::exists(directory_ / "chosen" / "PLANIFEX.DB"));
  EXPECT_TRUE(fs::exists(directory_ / "chosen" / "PLANIFEX.IDX"));
  {
    TmuxPane pane(
        planifex_command(directory_ / "started",
                         "PLANIFEX_DIR=" + quote((directory_ / "from-environment").string())));
    start(pane);
    exit_program(pane);
  }
  EXPECT_TRUE(fs::exists(directory_ / "from-environment" / "PLANIFEX.DB"));
  EXPECT_FALSE(fs::exists(directory_ / "started" / "PLANIFEX.DB"));
}

}  // namespace
