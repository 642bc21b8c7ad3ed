// The real planifex program in a tmux pane: the first start in an empty
// directory, moving the highlight, the menu, help and exit; a to-do row
// carried to the next day's note; a holiday set and a colour chosen that
// are there after a restart; and ending it with SIGHUP and SIGINT leaves a
// database that passes the check and a terminal in its normal state.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "main/program_launch_testing.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/tmux_pane_testing.h"
#include "platform/tmux_probe_testing.h"
#include "records/records_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::faketime_library;
using platform::testing::TmuxPane;

std::string quote(const std::string& word) { return platform::testing::shell_quote(word); }

// The number of the month the program starts on (1-12).
int month_shown() {
  if (!faketime_library().empty()) return 12;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_mon + 1;
}

// The day the program starts on under libfaketime, unless a test names
// another.
constexpr const char* kFakeStart = "@2026-12-20 09:05:00";

// planifex running in a tmux pane of its own in a directory.
class PlanifexPane : public TmuxPane {
 public:
  explicit PlanifexPane(const fs::path& directory, const std::string& fake_start = kFakeStart,
                        const std::string& environment = {})
      : TmuxPane(main_testing::planifex_command(
            directory, {.fake_start = fake_start, .environment = environment})) {}
};

class PlanifexEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  // Ends the program with its exit question.
  static void exit_program(PlanifexPane& pane) {
    pane.keys("e");
    ASSERT_TRUE(pane.wait_text("Exit PLANIFEX? (Y or N)")) << pane.screen();
    pane.keys("y Enter");
    ASSERT_TRUE(pane.wait_dead()) << pane.screen();
  }
  // "planifex-db dump" of the directory's database.
  std::string dump_database(int* status) const {
    return main_testing::planifex_db(directory_, "dump planifex", status);
  }
  // Runs "planifex-db check" on the directory's database.
  std::string check_database(int* status) const {
    return main_testing::planifex_db(directory_, "check planifex", status);
  }
  // Waits for the month, answering the colour question on the first start
  // (the program makes its database before it asks, so the files alone do
  // not tell).
  void start(PlanifexPane& pane) {
    if (first_start_) {
      first_start_ = false;
      ASSERT_TRUE(pane.wait_text("Do you see YELLOW letters on a")) << pane.screen();
      pane.keys("y");
    }
    ASSERT_TRUE(pane.wait_text(main_testing::month_title_shown())) << pane.screen();
  }

  platform::testing::TempDirectory temp_;
  const fs::path& directory_ = temp_.path();
  bool first_start_ = true;
};

TEST_F(PlanifexEndToEnd, FirstStartMenuHelpAndExit) {
  PlanifexPane pane(directory_);
  start(pane);
  EXPECT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes  F1 = Help"));
  if (!faketime_library().empty()) {
    EXPECT_TRUE(pane.wait_text("Christmas")) << pane.screen();
    EXPECT_TRUE(pane.wait_text("09:05:")) << pane.screen();
  }

  if (!faketime_library().empty()) {
    // The highlight moves a day right and a week down: ENTER opens that day.
    pane.keys("Right Down Enter");
    EXPECT_TRUE(pane.wait_text("Notes for December 28, 2026")) << pane.screen();
    pane.keys("Escape");
    EXPECT_TRUE(pane.wait_gone("Notes for December")) << pane.screen();
  }

  pane.keys("Escape");
  EXPECT_TRUE(pane.wait_text("Terminate PLANIFEX and return to the shell")) << pane.screen();
  pane.keys("Left");
  EXPECT_TRUE(pane.wait_text("Temporarily exit to the shell")) << pane.screen();
  pane.keys("Escape");
  EXPECT_TRUE(pane.wait_gone("Temporarily exit to the shell")) << pane.screen();

  pane.keys("F1");
  EXPECT_TRUE(pane.wait_text("[ Help ]")) << pane.screen();
  pane.keys("Escape");
  EXPECT_TRUE(pane.wait_gone("[ Help ]")) << pane.screen();

  pane.keys("M-x");
  EXPECT_TRUE(pane.wait_text("Exit PLANIFEX? (Y or N)")) << pane.screen();
  pane.keys("n Enter");
  EXPECT_TRUE(pane.wait_gone("Exit PLANIFEX?")) << pane.screen();
  pane.keys("e");
  EXPECT_TRUE(pane.wait_text("Exit PLANIFEX? (Y or N)")) << pane.screen();
  pane.keys("y Enter");
  EXPECT_TRUE(pane.wait_dead()) << pane.screen();
  // tmux does not always learn the status of a pane whose process ended on
  // its own; when it does, it is 0.
  const std::string status_text = pane.exit_status();
  if (status_text != "\n") {
    EXPECT_EQ(status_text, "0\n");
  }

  int status = -1;
  const std::string report = check_database(&status);
  EXPECT_EQ(status, 0) << report;
}

TEST_F(PlanifexEndToEnd, NoteIsKeptAndMarked) {
  {
    PlanifexPane pane(directory_);
    start(pane);
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_text("Press ESC to exit, F1 for help")) << pane.screen();
    pane.literal("Meet Anna at the station at ten.");
    pane.keys("Enter Enter");
    pane.literal("Buy bread.");
    EXPECT_TRUE(pane.wait_text("Buy bread.")) << pane.screen();
    // F1 in the editor shows the editor's own key screen.
    pane.keys("F1");
    EXPECT_TRUE(pane.wait_text("Press any key to return to the editor")) << pane.screen();
    pane.keys("Space");
    EXPECT_TRUE(pane.wait_gone("Press any key to return to the editor")) << pane.screen();
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();
    // The day carries the note mark (code page 437's 0x0D).
    EXPECT_TRUE(pane.wait_text("\u266A")) << pane.screen();
    pane.keys("Enter");
    EXPECT_TRUE(pane.wait_text("Meet Anna at the station at ten.")) << pane.screen();
    EXPECT_TRUE(pane.wait_text("Buy bread.")) << pane.screen();
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();
    // Back on the month, F1 shows the main screen's help again.
    pane.keys("F1");
    EXPECT_TRUE(pane.wait_text("[ Help ]")) << pane.screen();
    pane.keys("Escape");
    EXPECT_TRUE(pane.wait_gone("[ Help ]")) << pane.screen();
    pane.keys("e");
    ASSERT_TRUE(pane.wait_text("Exit PLANIFEX? (Y or N)")) << pane.screen();
    pane.keys("y Enter");
    ASSERT_TRUE(pane.wait_dead()) << pane.screen();
  }
  int status = -1;
  const std::string dump = dump_database(&status);
  EXPECT_EQ(status, 0) << dump;
  std::string first(74, ' ');
  first.replace(0, 32, "Meet Anna at the station at ten.");
  std::string third(74, ' ');
  third.replace(0, 10, "Buy bread.");
  const std::string text = first + std::string(74, ' ') + third;
  EXPECT_NE(dump.find("\"hhmmss\",\"" + std::string(77, ' ') + "\",\"N\",\"" + text + "\"]"),
            std::string::npos)
      << dump;
  if (!faketime_library().empty()) {
    EXPECT_NE(dump.find("\"record\":[\"20261220\",\"hhmmss\""), std::string::npos) << dump;
  }
}

// Every byte of the file once it holds more than `after` bytes and ends
// with `end`, waiting up to ten seconds for it; what it holds then otherwise.
std::string file_when_ending(const fs::path& path, const std::string& end, std::size_t after = 0) {
  std::string text;
  for (int wait = 0; wait < 200; ++wait) {
    text = platform::testing::file_text(path);
    if (text.size() > after && text.size() >= end.size() &&
        text.compare(text.size() - end.size(), end.size(), end) == 0)
      return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return text;
}

TEST_F(PlanifexEndToEnd, PrintsTheNoteAndTheMonthToTheFirstPrinter) {
  const fs::path printer = directory_ / "printer.out";
  PlanifexPane pane(directory_, kFakeStart, "PLANIFEX_LPT1=" + quote(printer.string()));
  start(pane);
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_text("Press ESC to exit, F1 for help")) << pane.screen();
  pane.literal("   Buy a printer.   ");
  pane.keys("Escape");
  ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();
  pane.keys("p");
  const std::string note = "Buy a printer.\r\n\f";
  EXPECT_EQ(file_when_ending(printer, "\f"), note);

  pane.keys("Escape");
  ASSERT_TRUE(pane.wait_text("prtcaL")) << pane.screen();
  pane.keys("l");
  const std::string printed = file_when_ending(printer, "\r\n\f", note.size());
  ASSERT_EQ(printed.size(), note.size() + 24 * 79 - 1 + 23 * 2 + 3) << printed;
  std::string title = main_testing::month_title_shown();
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string page = printed.substr(note.size());
  EXPECT_EQ(page.substr(0, 1 + title.size()), " " + title) << page;
  EXPECT_EQ(page.substr(81, 2), "*-") << page;
  // The key help and the clock stay off the page.
  EXPECT_EQ(page.find("ESC = Menu"), std::string::npos) << page;
  EXPECT_EQ(page.find(":"), std::string::npos) << page;
  if (!faketime_library().empty()) {
    // December 20, 2026, a Sunday, has the note: its mark prints as "*".
    EXPECT_NE(page.find("| *     20 |"), std::string::npos) << page;
  }
  EXPECT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();
  pane.keys("e");
  ASSERT_TRUE(pane.wait_text("Exit PLANIFEX? (Y or N)")) << pane.screen();
  pane.keys("y Enter");
  EXPECT_TRUE(pane.wait_dead()) << pane.screen();
}

TEST_F(PlanifexEndToEnd, APhoneEntryIsKeptAcrossARestartAndPrintedToTheFirstPrinter) {
  {
    PlanifexPane pane(directory_);
    start(pane);
    pane.keys("o");
    ASSERT_TRUE(pane.wait_text("Press F1 for help")) << pane.screen();
    pane.literal("Smith, John");
    pane.keys("Enter");
    pane.literal("1 Main Street");
    pane.keys("Enter Enter Enter");
    pane.literal("555-1234");
    ASSERT_TRUE(pane.wait_text("555-1234")) << pane.screen();
    pane.keys("Enter");
    // Saved: the form is blank again.
    EXPECT_TRUE(pane.wait_gone("Smith, John")) << pane.screen();
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_gone("Press F1 for help")) << pane.screen();
    exit_program(pane);
  }
  const fs::path printer = directory_ / "printer.out";
  PlanifexPane pane(directory_, kFakeStart, "PLANIFEX_LPT1=" + quote(printer.string()));
  start(pane);
  pane.keys("o");
  ASSERT_TRUE(pane.wait_text("Smith, John")) << pane.screen();
  EXPECT_TRUE(pane.wait_text("1 Main Street")) << pane.screen();
  EXPECT_TRUE(pane.wait_text("555-1234")) << pane.screen();
  pane.keys("M-p");
  // The phone printer's margin of a new database is 5.
  EXPECT_EQ(file_when_ending(printer,
                             "\x0C\x1B"
                             "E"),
            "     Smith, John\r\n     1 Main Street\r\n     555-1234\r\n\r\n\x0C\x1B"
            "E");
  // After printing the list shows its first entry under the title lines.
  EXPECT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();
  EXPECT_TRUE(pane.wait_text("Smith, John")) << pane.screen();
  pane.keys("Escape");
  ASSERT_TRUE(pane.wait_gone("Press F1 for help")) << pane.screen();
  exit_program(pane);
}

TEST_F(PlanifexEndToEnd, HangupAndInterruptEndItCleanly) {
  for (int signal_number : {SIGHUP, SIGINT, SIGTERM}) {
    PlanifexPane pane(directory_);
    start(pane);
    pane.keys("Right Right Down");
    ASSERT_GT(pane.pid(), 0);
    kill(pane.pid(), signal_number);
    EXPECT_TRUE(pane.wait_dead()) << "signal " << signal_number << "\n" << pane.screen();
    // The terminal was given back: the calendar is no longer on the
    // (main) screen of the pane.
    EXPECT_EQ(pane.screen().find("ESC = Menu"), std::string::npos) << pane.screen();
    int status = -1;
    const std::string report = check_database(&status);
    EXPECT_EQ(status, 0) << "signal " << signal_number << ": " << report;
  }
}

TEST_F(PlanifexEndToEnd, AToDoRowOfYesterdayOpensTodaysNote) {
  if (faketime_library().empty()) GTEST_SKIP() << "libfaketime is not installed";
  {
    PlanifexPane pane(directory_, "@2026-12-20 09:05:00");
    start(pane);
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_text("Notes for December 20, 2026")) << pane.screen();
    pane.literal("** send the invitations");
    pane.keys("Enter");
    pane.literal("called the caterer");
    EXPECT_TRUE(pane.wait_text("called the caterer")) << pane.screen();
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();
    exit_program(pane);
  }
  {
    PlanifexPane pane(directory_, "@2026-12-21 09:05:00");
    start(pane);
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_text("Notes for December 21, 2026")) << pane.screen();
    EXPECT_TRUE(pane.wait_text("** send the invitations")) << pane.screen();
    EXPECT_EQ(pane.screen().find("called the caterer"), std::string::npos) << pane.screen();
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes")) << pane.screen();
    exit_program(pane);
  }
  int status = -1;
  const std::string dump = dump_database(&status);
  EXPECT_EQ(status, 0) << dump;
  std::string carried = "** send the invitations";
  carried.resize(74, ' ');
  EXPECT_NE(dump.find("\"record\":[\"20261221\",\"hhmmss\",\"" + std::string(77, ' ') +
                      "\",\"N\",\"" + carried + "\"]"),
            std::string::npos)
      << dump;
}

TEST_F(PlanifexEndToEnd, AFixedHolidaySetInTheDialogShowsAfterARestart) {
  // The 28th of the month shown, which every month has.
  char date[16];
  std::snprintf(date, sizeof date, "%02d28", month_shown());
  {
    PlanifexPane pane(directory_);
    start(pane);
    pane.keys("h");
    ASSERT_TRUE(pane.wait_text("Holiday name:")) << pane.screen();
    pane.literal(date);
    pane.literal("Bonfire");
    pane.keys("Enter");
    pane.literal("Night");
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_gone("Holiday name:")) << pane.screen();
    EXPECT_TRUE(pane.wait_text("Bonfire")) << pane.screen();
    exit_program(pane);
  }
  {
    PlanifexPane pane(directory_);
    start(pane);
    EXPECT_TRUE(pane.wait_text("Bonfire")) << pane.screen();
    EXPECT_TRUE(pane.wait_text("Night")) << pane.screen();
    exit_program(pane);
  }
  const std::string key{static_cast<char>(month_shown()), 28};
  int stored = 0;
  for (const DbRecord& record : records_testing::dumped_records(directory_)) {
    if (record.size() == 5 && record[3] == "F" && record[2] == key) {
      ++stored;
      EXPECT_EQ(record[4], key + "Bonfire   Night     ");
    }
  }
  EXPECT_EQ(stored, 1);
}

TEST_F(PlanifexEndToEnd, AColourChosenInSetupIsThereAfterARestart) {
  // The cell of the title "PLANIFEX V1.4" on the pane, with its colours.
  const auto title_cell = [](const PlanifexPane& pane) {
    const std::string capture = pane.tmux("capture-pane -e -p");
    const platform::testing::StyledScreen styled = platform::testing::parse_styled_capture(capture);
    const std::string plain = pane.screen();
    std::size_t row = 0;
    std::size_t line_start = 0;
    for (std::size_t end; (end = plain.find('\n', line_start)) != std::string::npos;
         line_start = end + 1, ++row) {
      const std::u32string line =
          platform::testing::utf8_to_u32(plain.substr(line_start, end - line_start));
      const std::size_t col = line.find(U"PLANIFEX V1.4");
      if (col != std::u32string::npos && row < styled.size() && col < styled[row].size())
        return styled[row][col];
    }
    ADD_FAILURE() << "no title on the screen\n" << plain;
    return platform::testing::StyledCell{};
  };
  {
    PlanifexPane pane(directory_);
    start(pane);
    // The colour set's header is black on cyan (terminal colours 0 on 6).
    const platform::testing::StyledCell before = title_cell(pane);
    EXPECT_EQ(before.bg, 6);
    pane.keys("t");
    ASSERT_TRUE(pane.wait_text("[ Planifex Setup ]")) << pane.screen();
    pane.keys("s");
    ASSERT_TRUE(pane.wait_text("[ Screen Colors Setup ]")) << pane.screen();
    pane.keys("h");
    ASSERT_TRUE(pane.wait_text("[ Calendar Header Color ]")) << pane.screen();
    // One background on (red) and one foreground on (blue).
    pane.keys("Right Down Enter");
    ASSERT_TRUE(pane.wait_gone("[ Calendar Header Color ]")) << pane.screen();
    pane.keys("q");
    ASSERT_TRUE(pane.wait_gone("[ Screen Colors Setup ]")) << pane.screen();
    pane.keys("q");
    ASSERT_TRUE(pane.wait_gone("[ Planifex Setup ]")) << pane.screen();
    EXPECT_TRUE(pane.wait_for([&](const std::string&) { return title_cell(pane).bg == 1; }))
        << pane.tmux("capture-pane -e -p");
    exit_program(pane);
  }
  {
    PlanifexPane pane(directory_);
    start(pane);
    const platform::testing::StyledCell after = title_cell(pane);
    EXPECT_EQ(after.bg, 1);
    EXPECT_EQ(after.fg, 4);
    exit_program(pane);
  }
}

}  // namespace
