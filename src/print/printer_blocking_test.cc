// Printers that would keep the program waiting: a FIFO with no reader (or
// with one: a FIFO is no printer), a device that takes no byte, and a print
// command that does not end. Each returns within the printers' time-out and
// a margin: the device and the command with the " Printer error " question,
// the command also at once on Ctrl-Break, with the clock and the terminate
// handler alive while it is waited for. Each case runs on a thread of its
// own with a deadline, so a printer that blocks fails the test instead of
// hanging the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/os/io_result.h"
#include "platform/signals.h"
#include "print/print_job.h"
#include "print/print_testing.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"

namespace {

using print_testing::PrintTest;

// The printers' time-out, a second one for a device that took a few bytes
// late, and a margin for a loaded machine.
constexpr auto kDeadline =
    2 * std::chrono::milliseconds(platform::kWriteStallMs) + std::chrono::seconds(15);

// Runs the work on a thread of its own and waits for it until the deadline.
// Work still running then fails the test, saying what it waited for, and
// ends the test program: a blocked thread cannot be taken back.
void returns_within_deadline(const std::string& what, const std::function<void()>& work) {
  std::packaged_task<void()> task(work);
  std::future<void> done = task.get_future();
  std::thread runner(std::move(task));
  if (done.wait_for(kDeadline) != std::future_status::ready) {
    ADD_FAILURE() << what << " did not return within "
                  << std::chrono::duration_cast<std::chrono::seconds>(kDeadline).count() << " s";
    std::fflush(nullptr);
    std::_Exit(1);
  }
  runner.join();
  done.get();
}

class PrinterBlockingTest : public PrintTest {
 protected:
  std::string fifo() {
    const std::string path = (directory / "printer.fifo").string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }
};

TEST_F(PrinterBlockingTest, AFifoIsNoPrinterWithOrWithoutAReader) {
  const std::string path = fifo();
  environment.set("PLANIFEX_LPT1", path);
  bool open_without_reader = true;
  returns_within_deadline("printer_open of a FIFO with no reader", [&] {
    open_without_reader = printer_open("LPT1", "", PrinterUse::kNotes)->is_open();
  });
  EXPECT_FALSE(open_without_reader);

  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  bool open_with_reader = true;
  returns_within_deadline("printer_open of a FIFO with a reader", [&] {
    open_with_reader = printer_open("LPT1", "", PrinterUse::kNotes)->is_open();
  });
  ::close(reader);
  EXPECT_FALSE(open_with_reader);
  EXPECT_TRUE(shots.empty());
}

TEST_F(PrinterBlockingTest, ADeviceThatTakesNoByteAsksAbortOrRetry) {
  // A terminal whose other side is never read: its buffer fills and then
  // takes nothing more.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  environment.set("PLANIFEX_LPT1", ::ptsname(master));
  answer('a');
  bool written = true;
  bool aborted = false;
  returns_within_deadline("a 1 MiB job to a terminal nobody reads", [&] {
    PrintJob printer = *printer_open("LPT1", "", PrinterUse::kCalendar);
    ASSERT_TRUE(printer.is_open());
    written = printer.write(std::string(1 << 20, 'x'));
    aborted = printer.aborted();
    printer.close();
  });
  ::close(master);
  EXPECT_FALSE(written);
  EXPECT_TRUE(aborted);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shot_shows(0, " Printer error "));
  EXPECT_TRUE(shot_shows(0, " Abort or Retry? (A/R) "));
}

TEST_F(PrinterBlockingTest, ACommandThatDoesNotEndIsAskedAboutAfterTheTimeOut) {
  environment.set("PLANIFEX_LPT1", "|/bin/sleep 30");
  answer('a');
  bool written = false;
  returns_within_deadline("closing the job of |/bin/sleep 30", [&] {
    PrintJob printer = *printer_open("LPT1", "", PrinterUse::kNotes);
    ASSERT_TRUE(printer.is_open());
    written = printer.write("page\n");
    printer.close();
  });
  EXPECT_TRUE(written);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shot_shows(0, " Printer error "));
}

TEST_F(PrinterBlockingTest, CtrlBreakOffersAbortWhileTheClockAndTheTerminateHandlerRun) {
  environment.set("PLANIFEX_LPT1", "|/bin/sleep 30");
  int ticks = 0;
  int terminates = 0;
  bool asked = false;
  // An idle handler that is always due, as the clock is each second.
  kbd_idle_set(
      [&] {
        ++ticks;
        if (ticks == 2) platform::signal_simulate_terminate();
        if (ticks == 4) platform::signal_simulate_break();
        if (screen_testing::screen_contains(" Printer error ")) asked = true;
      },
      [] { return 0; });
  const KbdHandler previous_terminate = kbd_terminate_handler_set([&] { ++terminates; });
  console.idle().key('A');
  returns_within_deadline("closing the job of |/bin/sleep 30 after Ctrl-Break", [&] {
    PrintJob printer = *printer_open("LPT1", "", PrinterUse::kNotes);
    ASSERT_TRUE(printer.is_open());
    printer.write("page\n");
    printer.close();
  });
  kbd_terminate_handler_set(previous_terminate);
  kbd_idle_set({});
  platform::signal_reset_for_tests();
  EXPECT_GE(ticks, 4);
  EXPECT_EQ(terminates, 1);
  EXPECT_TRUE(asked);
}

}  // namespace
