// The commands for scripts beside a running calendar: while the calendar in
// a tmux pane saves one note after another, a shell loop of "planifex
// agenda" and "planifex-db check" in another pane never fails and never
// finds the database out of step, and "planifex add" is refused with the
// calendar's process.
#include <gtest/gtest.h>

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
using platform::testing::built_program;
using platform::testing::file_text;
using platform::testing::run_command;
using platform::testing::TmuxPane;

std::string quote(const std::string& word) { return platform::testing::shell_quote(word); }

TEST(CliEndToEnd, ReadersRunBesideTheCalendarWhileItSavesAndAddIsRefused) {
  if (!TmuxPane::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  platform::testing::TempDirectory temp;
  const fs::path& directory = temp.path();
  TmuxPane calendar(main_testing::planifex_command(directory, {.fake_start = "2026-12-20 09:05:00"}));
  ASSERT_TRUE(calendar.wait_text("Do you see YELLOW letters on a")) << calendar.screen();
  calendar.keys("y");
  ASSERT_TRUE(calendar.wait_text("ESC = Menu  ENTER = Notes  F1 = Help")) << calendar.screen();

  // Every agenda must end well and show only whole notes: the day's rows
  // are "note N" and "end N" with the same N, or the day has none yet.
  const std::string dir = quote(directory.string());
  const std::string loop =
      "cd " + dir + " && export PLANIFEX_DIR=" + dir + "; n=0; : > fail.log; " +
      "while [ ! -e stop ]; do " +
      quote(built_program("planifex")) + " agenda 2026-12-20 --days 12 > agenda.out 2>&1 || " +
      "{ echo \"agenda $?\"; cat agenda.out; } >> fail.log; " +
      "grep -v -E '^(2026-12-(2[0-9]|3[01]) [A-Za-z]+|  Holiday: .+|  note ([0-9]+) x+|  end [0-9]+)$' agenda.out " +
      ">> fail.log; " + "awk '/note/{split($0,a,\" \"); n=a[2]} /end/{split($0,b,\" \"); " +
      "if (b[2]!=n) print \"torn: \" $0}' agenda.out >> fail.log; " +
      quote(built_program("planifex-db")) + " check planifex > check.out 2>&1 || " +
      "{ echo \"check $?\"; cat check.out; } >> fail.log; " +
      "n=$((n+1)); done; echo \"rounds $n\"; sleep 60";
  TmuxPane readers(loop);

  // Each save is one commit: a note of two rows on the next day.
  for (int n = 1; n <= 12; ++n) {
    if (n > 1) calendar.keys("Right");
    calendar.keys("Enter");
    ASSERT_TRUE(calendar.wait_text("Press ESC to exit, F1 for help")) << calendar.screen();
    calendar.literal("note " + std::to_string(n) + " " + std::string(20 + 3 * n, 'x'));
    calendar.keys("Enter");
    calendar.literal("end " + std::to_string(n));
    calendar.keys("Escape");
    ASSERT_TRUE(calendar.wait_gone("Press ESC to exit, F1 for help")) << calendar.screen();
  }

  int status = -1;
  const std::string added = run_command(
      "cd " + dir + " && PLANIFEX_DIR=" + dir + " " + quote(built_program("planifex")) +
          " add today 'from a script' 2>&1",
      &status);
  EXPECT_EQ(added, "planifex add: the calendar is open (process " +
                       std::to_string(calendar.pid()) + "); nothing added\n");
  EXPECT_EQ(status, 1);

  std::ofstream(directory / "stop") << "";
  ASSERT_TRUE(readers.wait_text("rounds ")) << "the readers' loop to stop: " << readers.screen();
  EXPECT_EQ(file_text(directory / "fail.log"), "");

  calendar.keys("e");
  ASSERT_TRUE(calendar.wait_text("Exit PLANIFEX? (Y or N)")) << calendar.screen();
  calendar.keys("y Enter");
  ASSERT_TRUE(calendar.wait_dead()) << calendar.screen();
  const std::string agenda = run_command("cd " + dir + " && PLANIFEX_DIR=" + dir + " " +
                                         quote(built_program("planifex")) +
                                         " agenda 2026-12-20 --days 2 2>&1");
  EXPECT_EQ(agenda, "2026-12-20 Sunday\n  note 1 " + std::string(23, 'x') +
                        "\n  end 1\n2026-12-21 Monday\n  note 2 " + std::string(26, 'x') +
                        "\n  end 2\n");
}

}  // namespace
