// Real children: exit statuses, programs that cannot be started, arguments
// that reach the program untouched, the standard streams, and the signal
// state a child starts with.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/bytes_testing.h"
#include "platform/os/process.h"
#include "platform/os/temp_directory_testing.h"

namespace platform {
namespace {

using testing::bytes_of;
using testing::file_text;

ChildCommand shell(std::string script) { return {{"/bin/sh", "-c", std::move(script)}}; }

TEST(PosixProcessesTest, ExitStatusesAreReportedAsTheyEnded) {
  struct Case {
    ChildCommand command;
    ExitStatus status;
  };
  const Case cases[] = {
      {{{"/bin/true"}}, ExitStatus::exited(0)},
      {{{"false"}}, ExitStatus::exited(1)},  // found along PATH
      {shell("exit 3"), ExitStatus::exited(3)},
      {shell("kill -TERM $$"), ExitStatus::killed(SIGTERM)},
      {{{"/nonexistent/program"}}, ExitStatus::not_started(ENOENT)},
      {{{"planifex-no-such-program"}}, ExitStatus::not_started(ENOENT)},
      {{{}}, ExitStatus::not_started(EINVAL)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(posix_processes().run(c.command), c.status)
        << (c.command.argv.empty() ? "" : c.command.argv[0]);
  }
  EXPECT_TRUE(ExitStatus::exited(0).ok());
  EXPECT_FALSE(ExitStatus::exited(1).ok());
  EXPECT_FALSE(ExitStatus::killed(SIGTERM).ok());
}

TEST(PosixProcessesTest, ArgumentsReachTheProgramWithoutACommandProcessor) {
  testing::TempDirectory temp;
  const std::string out = (temp / "args").string();
  // Were these words pasted into a shell command line, the second would
  // run a command and remove a file.
  std::ofstream(temp / "victim") << "keep";
  const std::string hostile = "a b; rm " + (temp / "victim").string() + " $(echo x) 'q\"";
  ASSERT_TRUE(posix_processes()
                  .run({{"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out, hostile, ""}})
                  .ok());
  EXPECT_EQ(file_text(out), hostile + "||");
  EXPECT_TRUE(std::filesystem::exists(temp / "victim"));
}

TEST(PosixProcessesTest, PipedInputReachesTheChildUntilItIsClosed) {
  testing::TempDirectory temp;
  const std::string out = (temp / "job").string();
  ChildCommand command = shell("cat > '" + out + "'");
  command.input = ChildInput::kPipe;
  StartedChild started = posix_processes().start(command);
  ASSERT_TRUE(started);
  const std::string job = std::string(
      "\x1b"
      "E printer bytes\r\n\x0c",
      20);
  EXPECT_TRUE((*started)->write_input(bytes_of(job)).ok());
  EXPECT_EQ((*started)->wait(), ExitStatus::exited(0));
  EXPECT_EQ((*started)->wait(), ExitStatus::exited(0));
  EXPECT_EQ(file_text(out), job);
  EXPECT_EQ((*started)->write_input(bytes_of("late")).error, EBADF);
}

TEST(PosixProcessesTest, AChildThatStopsReadingRefusesTheWrite) {
  ChildCommand command{{"/bin/true"}, ChildInput::kPipe};
  StartedChild started = posix_processes().start(command);
  ASSERT_TRUE(started);
  // Whatever the program does with SIGPIPE, the refused write must come
  // back as EPIPE rather than end the test.
  const auto previous = std::signal(SIGPIPE, SIG_DFL);
  const std::string big(1 << 20, 'x');
  IoResult result;
  for (int i = 0; i < 8 && result.ok(); ++i) result = (*started)->write_input(bytes_of(big));
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(result.error, EPIPE);
  EXPECT_EQ((*started)->wait(), ExitStatus::exited(0));
}

TEST(PosixProcessesTest, StreamsAreInheritedOrSentToTheNullDevice) {
  // The shell compares where its own descriptors lead.
  const auto leads_to = [](int fd, const std::string& target) {
    return "test \"$(readlink /proc/$$/fd/" + std::to_string(fd) + ")\" = '" + target + "'";
  };
  const auto ours = [](int fd) {
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
  };
  ChildCommand to_null = shell(leads_to(0, "/dev/null") + " && " + leads_to(1, "/dev/null") +
                               " && " + leads_to(2, "/dev/null"));
  to_null.input = ChildInput::kNull;
  to_null.output = ChildOutput::kNull;
  to_null.error = ChildOutput::kNull;
  EXPECT_TRUE(posix_processes().run(to_null).ok());
  EXPECT_TRUE(posix_processes()
                  .run(shell(leads_to(0, ours(0)) + " && " + leads_to(1, ours(1)) + " && " +
                             leads_to(2, ours(2))))
                  .ok());
}

TEST(PosixProcessesTest, AChildStartsWithNoSignalIgnoredOrBlocked) {
  testing::TempDirectory temp;
  const std::string out = (temp / "status").string();
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &block, &old_mask);
  const ExitStatus status = posix_processes().run(
      shell("exec grep -E '^Sig(Ign|Blk)' /proc/self/status > '" + out + "'"));
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  std::signal(SIGPIPE, previous);
  ASSERT_TRUE(status.ok());
  // The masks in hexadecimal, bit n-1 for signal n. Signals above 31 are
  // the C library's own and are left out.
  std::istringstream lines(file_text(out));
  std::string name;
  std::string mask;
  int seen = 0;
  while (lines >> name >> mask) {
    EXPECT_EQ(std::stoull(mask, nullptr, 16) & 0x7FFFFFFFu, 0u) << name << mask;
    ++seen;
  }
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace platform
