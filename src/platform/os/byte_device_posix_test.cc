// Real printer channels: appending to a file, a device that refuses the
// bytes, pipes into commands with their exit status, and how a command text
// becomes an argument vector.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/os/bytes_testing.h"
#include "platform/os/devices.h"
#include "platform/os/fake_processes_testing.h"
#include "platform/os/os.h"
#include "platform/os/temp_directory_testing.h"

namespace platform {
namespace {

using testing::bytes_of;
using testing::file_text;

// Drives the real printer channels against files, device nodes and commands on the machine. Tests
// of the fixture open targets through posix_devices(): open() where a channel is expected,
// refusal() where only the errno of the failed open matters. Output goes into the temporary
// directory and is read back once the channel is closed. One test puts fake processes in place to
// see the exact command started, and the last checks the word splitting alone, with no device.
class ByteDeviceTest : public ::testing::Test {
 protected:
  // A refused open is recorded as a failure and gives null, so callers check the result with
  // ASSERT_TRUE before using it.
  std::unique_ptr<ByteDevice> open(const std::string& target) {
    Opened<ByteDevice> opened = posix_devices().open_output(target);
    if (!opened) {
      ADD_FAILURE() << target << ": " << opened.error().text();
      return nullptr;
    }
    return std::move(*opened);
  }
  // Gives 0 when the target did open; that channel is closed again by its destructor on return.
  int refusal(const std::string& target) {
    const Opened<ByteDevice> opened = posix_devices().open_output(target);
    return opened ? 0 : opened.error().number;
  }

  testing::TempDirectory temp_;
};

TEST_F(ByteDeviceTest, OnlyAFileOrACharacterDeviceIsAPrinter) {
  const std::string fifo = (temp_ / "printer.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(temp_ / "folder");
  // A FIFO with no reader is refused at once instead of waiting for one.
  EXPECT_EQ(refusal(fifo), ENXIO);
  // With a reader present the non-blocking open itself succeeds, so this second ENXIO comes from
  // the file type check after it.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(refusal(fifo), ENXIO);
  ::close(reader);
  // Opening a directory for writing already fails in open(), so its own errno comes back and not
  // the ENXIO of the type check.
  EXPECT_EQ(refusal((temp_ / "folder").string()), EISDIR);
  EXPECT_TRUE(open("/dev/null"));
  EXPECT_TRUE(open((temp_ / "file.out").string()));
}

TEST_F(ByteDeviceTest, AFileIsAppendedToAndMadeWhenMissing) {
  const auto path = temp_ / "printer.out";
  // The second job opens a file that already exists and must land after the first. Its literal is
  // split because E is a hex digit and would otherwise be read as part of the \x1b escape.
  for (const char* job : {"first\f",
                          "\x1b"
                          "E second"}) {
    auto device = open(path.string());
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->write_text(job).ok());
    EXPECT_TRUE(device->close().ok());
    EXPECT_TRUE(device->close().ok());
    EXPECT_EQ(device->write_text("after").error, EBADF);
  }
  EXPECT_EQ(file_text(path),
            "first\f\x1b"
            "E second");
  // O_CREAT makes the file but not a missing directory above it.
  EXPECT_EQ(refusal((temp_ / "missing" / "printer.out").string()), ENOENT);
}

TEST_F(ByteDeviceTest, ADeviceThatRefusesKeepsItsError) {
  // /dev/full is a character device, so it opens; each write to it then fails with ENOSPC.
  auto device = open("/dev/full");
  ASSERT_TRUE(device);
  const IoResult result = device->write_text("page");
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error, ENOSPC);
  EXPECT_EQ(result.done, 0u);
}

TEST_F(ByteDeviceTest, APipeFeedsTheCommandAndReportsHowItEnded) {
  const auto path = temp_ / "queued";
  // The path becomes part of one argument, so it must hold no blank. dd writes the file itself
  // because its standard output is /dev/null.
  auto device = open("|dd status=none of=" + path.string());
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->write_text("raw \x1b(s0P bytes").ok());
  // Closing ends dd's input and waits for it, so the file is complete when it is read below.
  const CloseResult closed = device->close();
  EXPECT_TRUE(closed.ok());
  EXPECT_EQ(closed.child, ExitStatus::exited(0));
  EXPECT_EQ(file_text(path), "raw \x1b(s0P bytes");

  auto refusing = open("|false");
  ASSERT_TRUE(refusing);
  // The close itself has no error here; ok() is false only through the command's exit status.
  const CloseResult refused = refusing->close();
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.child, ExitStatus::exited(1));
}

TEST_F(ByteDeviceTest, ACommandThatStopsReadingRefusesTheWrite) {
  auto device = open("|true");
  ASSERT_TRUE(device);
  // 1 MiB is more than a pipe holds by default, so a write cannot succeed by filling the buffer
  // alone. The loop ends at the first failed write.
  const std::string big(1 << 20, 'x');
  IoResult result;
  for (int i = 0; i < 8 && result.ok(); ++i) result = device->write_text(big);
  EXPECT_EQ(result.error, EPIPE);
}

TEST_F(ByteDeviceTest, CommandsThatCannotStartAreNotOpened) {
  EXPECT_EQ(refusal("|"), EINVAL);
  EXPECT_EQ(refusal("| \t "), EINVAL);
  EXPECT_EQ(refusal("|/nonexistent/lp -o raw"), ENOENT);
}

TEST_F(ByteDeviceTest, TheCommandIsStartedWithItsWordsAndNoScreenOutput) {
  testing::FakeProcesses processes;
  ScopedOs scoped;
  // The fake must be in use before the open, which fetches the Processes from os() to start the
  // command.
  scoped.use(processes);
  auto device = open("|lp  -d\toffice -o raw");
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->write_text("job").ok());
  EXPECT_TRUE(device->close().ok());
  ASSERT_EQ(processes.started().size(), 1u);
  const testing::FakeChildRecord& child = processes.started()[0];
  EXPECT_EQ(child.command.argv, (std::vector<std::string>{"lp", "-d", "office", "-o", "raw"}));
  EXPECT_EQ(child.command.input, ChildInput::kPipe);
  EXPECT_EQ(child.command.output, ChildOutput::kNull);
  EXPECT_EQ(child.command.error, ChildOutput::kNull);
  EXPECT_EQ(child.input, "job");
  EXPECT_TRUE(child.waited);
}

// In "tee 'a b'" the quotes stay ordinary characters, so the blank between them still separates:
// three words, "tee", "'a" and "b'".
TEST(SplitCommandWordsTest, BlanksSeparateAndNothingElseIsSpecial) {
  struct Case {
    std::string_view command;
    std::vector<std::string> words;
  };
  // clang-format off
  const Case cases[] = {
      {"lp -o raw",           {"lp", "-o", "raw"}},
      {"  lp\t-o   raw \t",   {"lp", "-o", "raw"}},
      {"",                    {}},
      {" \t ",                {}},
      {"tee 'a b'",           {"tee", "'a", "b'"}},
      {"sh;rm $HOME",         {"sh;rm", "$HOME"}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(split_command_words(c.command), c.words) << c.command;
}

}  // namespace
}  // namespace platform
