// The printer channel on its own: a write that fails gives the error and
// keeps what did not go, without a window or a question; resend() sends it;
// a print command that ended is started again with its whole job.
#include "print/printer_channel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/os/fake_devices_testing.h"
#include "platform/os/fake_processes_testing.h"
#include "platform/os/os.h"
#include "print/print_testing.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

using print_testing::PrintTest;

class PrinterChannelTest : public PrintTest {
 protected:
  // The channel owns the output moved into it, while devices keeps the record of it that the tests
  // read, even after the output is closed.
  PrinterChannel open_fake(bool text) {
    platform::Opened<platform::ByteDevice> opened = devices.open_output("printer");
    return PrinterChannel("printer", false, text, std::move(*opened));
  }
  platform::testing::FakeDevices devices;
};

TEST_F(PrinterChannelTest, AFailedWriteGivesItsErrorAndOpensNoWindow) {
  const std::string screen_before = screen_testing::screen_dump();
  const int windows_before = win_count();
  PrinterChannel channel = open_fake(true);
  // Writes are counted from 1 and each channel write makes one device write here, so "one" goes
  // through and "two" fails.
  devices.fail_write_at(2, EIO);
  EXPECT_TRUE(channel.write("one\n").ok());
  const PrinterSent failed = channel.write("two\n");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().number, EIO);
  EXPECT_EQ(failed.error().text(), "input/output error");
  EXPECT_EQ(screen_testing::screen_dump(), screen_before);
  EXPECT_EQ(win_count(), windows_before);
  EXPECT_TRUE(shots.empty());

  // What did not go goes first, then the next write.
  EXPECT_TRUE(channel.resend().ok());
  EXPECT_TRUE(channel.write("three\n").ok());
  // "two" appears once, with a single CR, although it was handed to the device twice.
  EXPECT_EQ(devices.outputs()[0].bytes, "one\r\ntwo\r\nthree\r\n");
}

// Without drop_unsent the second write would send "lostkept", since a write adds to what is still
// unsent and sends it all.
TEST_F(PrinterChannelTest, DroppedBytesAreNotSentAgain) {
  PrinterChannel channel = open_fake(false);
  devices.fail_write_at(1, EIO);
  EXPECT_FALSE(channel.write("lost").ok());
  channel.drop_unsent();
  EXPECT_TRUE(channel.write("kept").ok());
  // Even a wait of 0 ms gives a value here, because the channel is no command and is closed at
  // once.
  EXPECT_TRUE(channel.finish_within(0).has_value());
  EXPECT_EQ(devices.outputs()[0].bytes, "kept");
  EXPECT_TRUE(devices.outputs()[0].closed);
}

// A default channel has command_ false, so resend() skips the restart and stops at the is_open
// check.
TEST_F(PrinterChannelTest, AChannelThatIsNotOpenGivesEbadf) {
  PrinterChannel channel;
  const PrinterSent sent = channel.write("x");
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(sent.error().number, EBADF);
  EXPECT_FALSE(channel.resend().ok());
}

TEST_F(PrinterChannelTest, ARefusedJobIsSentWholeToTheRestartedCommand) {
  platform::testing::FakeProcesses processes;
  // The fake processes must be in place before "|lp" is opened, as that open starts the first
  // command.
  os.use(processes);
  // The exit status 1 is used up by the first command; the restarted one ends well, as the last
  // finish_within shows.
  processes.answer(platform::ExitStatus::exited(1));
  platform::Opened<platform::ByteDevice> opened = platform::os().devices().open_output("|lp");
  ASSERT_TRUE(opened);
  PrinterChannel channel("|lp", true, false, std::move(*opened));
  EXPECT_TRUE(channel.write("ab").ok());
  EXPECT_TRUE(channel.write("cd").ok());
  const std::optional<PrinterSent> finished = channel.finish_within(0);
  ASSERT_TRUE(finished.has_value());
  ASSERT_FALSE(finished->ok());
  EXPECT_EQ(finished->error().number, ECHILD);
  // The refused job is still held after the command has been closed, ready for restart_job().
  EXPECT_TRUE(channel.has_job());
  EXPECT_TRUE(channel.restart_job().ok());
  EXPECT_TRUE(channel.finish_within(0).value().ok());
  ASSERT_EQ(processes.started().size(), 2u);
  EXPECT_EQ(processes.started()[0].input, "abcd");
  // The two writes "ab" and "cd" reach the second command as one whole job, from its first byte.
  EXPECT_EQ(processes.started()[1].input, "abcd");
}

}  // namespace
