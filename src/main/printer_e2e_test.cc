// The real planifex in a tmux pane printing the calendar page (L) to
// printers that would keep it waiting: a FIFO with no reader as LPT1, and a
// print command that never ends (|/bin/sleep 30). The calendar comes back
// to its month screen, the command after the " Printer error " question,
// and SIGTERM ends the program while it waits for the command. Every wait
// of the pane has its deadline and says what it waited for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "main/program_launch_testing.h"
#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/tmux_pane_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::TmuxPane;

constexpr const char* kMonthScreen = "ESC = Menu  ENTER = Notes";
constexpr const char* kPrinterError = " Printer error ";

class PrinterEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane(main_testing::planifex_command(directory.path()));
    ASSERT_TRUE(pane.wait_text("Do you see YELLOW letters on a")) << pane.screen();
    pane.keys("y");
    ASSERT_TRUE(pane.wait_text(kMonthScreen)) << pane.screen();
    pane.keys("e");
    ASSERT_TRUE(pane.wait_text("Exit PLANIFEX?")) << pane.screen();
    pane.keys("y Enter");
    ASSERT_TRUE(pane.wait_dead()) << pane.screen();
  }
  std::string with_printer(const std::string& target) const {
    main_testing::Launch launch;
    launch.environment = "PLANIFEX_LPT1=" + platform::testing::shell_quote(target);
    return main_testing::planifex_command(directory.path(), launch);
  }
  static void exit_from_month(const TmuxPane& pane) {
    pane.keys("e");
    ASSERT_TRUE(pane.wait_text("Exit PLANIFEX?")) << "waited for the exit question\n"
                                                  << pane.screen();
    pane.keys("y Enter");
    ASSERT_TRUE(pane.wait_dead()) << "waited for the program to end\n" << pane.screen();
  }

  platform::testing::TempDirectory directory;
};

TEST_F(PrinterEndToEnd, AFifoWithNoReaderIsNoPrinter) {
  const std::string fifo = (directory.path() / "printer.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TmuxPane pane(with_printer(fifo));
  ASSERT_TRUE(pane.wait_text(kMonthScreen)) << pane.screen();
  pane.keys("l");
  // The month screen answers again: the exit question comes up.
  exit_from_month(pane);
}

TEST_F(PrinterEndToEnd, APrintCommandThatDoesNotEndIsAskedAboutAndAborted) {
  TmuxPane pane(with_printer("|/bin/sleep 30"));
  ASSERT_TRUE(pane.wait_text(kMonthScreen)) << pane.screen();
  pane.keys("l");
  ASSERT_TRUE(pane.wait_text(kPrinterError))
      << "waited for the printer error question\n" << pane.screen();
  pane.keys("a");
  ASSERT_TRUE(pane.wait_gone(kPrinterError)) << "waited for the question to go\n"
                                             << pane.screen();
  exit_from_month(pane);
}

TEST_F(PrinterEndToEnd, SigtermEndsTheProgramWhileItWaitsForThePrintCommand) {
  TmuxPane pane(with_printer("|/bin/sleep 30"));
  ASSERT_TRUE(pane.wait_text(kMonthScreen)) << pane.screen();
  pane.keys("l");
  // The title line says "Please Wait" until the job is closed.
  ASSERT_TRUE(pane.wait_text("Please Wait")) << "waited for the print to start\n" << pane.screen();
  ASSERT_EQ(::kill(pane.pid(), SIGTERM), 0);
  ASSERT_TRUE(pane.wait_dead()) << "waited for SIGTERM to end the program\n" << pane.screen();
}

}  // namespace
