// The signals the program installs: a file grown past the size limit is a
// failed write the program goes on after, not its end; a fault the program
// raises itself gives the terminal back and writes the note being edited to
// a rescue file before the signal ends it, in a child process each.
#include "platform/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/signals_restore.h"

namespace platform {
namespace {

TEST(SignalsTest, AFileSizeLimitIsAFailedWrite) {
  testing::TempDirectory temp;
  const std::string path = (temp / "big").string();
  EXPECT_EXIT(
      {
        signals_install();
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = 1000;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::exit(3);
        auto file = posix_file_system().create_exclusive(path, 0600);
        if (!file) std::exit(4);
        const std::vector<std::uint8_t> bytes(4000);
        const auto written = (*file)->write_at(0, bytes);
        std::exit(!written && written.error().number == EFBIG ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

// Four rows of ten characters of code page 437: blanks at both ends, a zero
// byte, an accent, line drawing, a control code's glyph, a blank row inside
// and blank rows after the text.
constexpr char kGrid[] =
    "  Caf\x82 \0\0\0"
    "          "
    "\xC4\xC4 x\x01     "
    "          ";
// The export form of it, in UTF-8.
constexpr char kRescued[] = "Caf\xC3\xA9\n\n\xE2\x94\x80\xE2\x94\x80 x\xE2\x98\xBA\n";

enum class Fault { kRaise, kAbort, kNullWrite };

struct FaultCase {
  const char* what;
  Fault fault;
  int signal_number;
  bool needs_fault_handlers;
};

// What a child that died of a fault left behind.
struct FaultEnd {
  bool ended = false;  // within the deadline
  int signal_number = 0;
  std::string terminal_bytes;
  bool line_modes_back = false;
};

[[noreturn]] void make_fault(Fault fault, int signal_number) {
  switch (fault) {
    case Fault::kRaise: std::raise(signal_number); break;
    case Fault::kAbort: std::abort();
    case Fault::kNullWrite: {
      volatile int* volatile nowhere = nullptr;
      *nowhere = 1;
      break;
    }
  }
  _exit(3);  // the fault did not end the child
}

// Runs the fault in a child with the console's restore and a rescue
// registered, a pipe standing for the terminal's output and a
// pseudo-terminal in raw mode for its line modes; waits for it at most ten
// seconds.
FaultEnd run_fault(const FaultCase& c, const std::filesystem::path& directory) {
  FaultEnd end;
  int output[2];
  if (::pipe(output) != 0) return end;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return end;
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  termios modes{};
  if (terminal < 0 || ::tcgetattr(terminal, &modes) != 0) return end;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) _exit(4);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int errors = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(errors, STDERR_FILENO);
    signals_install();
    signals_emergency_restore_set(output[1], "\x1b[?1049l", terminal, modes);
    termios raw = modes;
    ::cfmakeraw(&raw);
    ::tcsetattr(terminal, TCSANOW, &raw);
    // The first directory cannot hold the file: the second is used.
    const std::string directories[] = {(directory / "missing").string(), directory.string()};
    signals_fault_rescue_set(std::span<const char>(kGrid, 40), 10, directories, "01022027.EXP",
                             "01022027");
    make_fault(c.fault, c.signal_number);
  }
  ::close(output[1]);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  end.ended = true;
  end.signal_number = WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
  char bytes[64];
  ssize_t n;
  while ((n = ::read(output[0], bytes, sizeof bytes)) > 0) end.terminal_bytes.append(bytes, n);
  termios after{};
  end.line_modes_back = ::tcgetattr(terminal, &after) == 0 && (after.c_lflag & ICANON) != 0 &&
                        (after.c_lflag & ECHO) != 0;
  ::close(output[0]);
  ::close(terminal);
  ::close(master);
  return end;
}

TEST(SignalsTest, AFaultGivesTheTerminalBackAndRescuesTheNote) {
  const FaultCase cases[] = {
      {"abort()", Fault::kAbort, SIGABRT, false},
      {"raise(SIGTRAP)", Fault::kRaise, SIGTRAP, false},
      {"raise(SIGSYS)", Fault::kRaise, SIGSYS, false},
      {"a write through a null pointer", Fault::kNullWrite, SIGSEGV, true},
      {"raise(SIGSEGV)", Fault::kRaise, SIGSEGV, true},
      {"raise(SIGBUS)", Fault::kRaise, SIGBUS, true},
      {"raise(SIGFPE)", Fault::kRaise, SIGFPE, true},
      {"raise(SIGILL)", Fault::kRaise, SIGILL, true},
  };
  for (const FaultCase& c : cases) {
    if (c.needs_fault_handlers && !signals_catch_faults()) continue;
    SCOPED_TRACE(c.what);
    testing::TempDirectory temp;
    // The day's first name is taken: the rescue goes to the next.
    std::ofstream(temp / "01022027.EXP") << "an older export\n";
    const FaultEnd end = run_fault(c, temp.path());
    ASSERT_TRUE(end.ended) << "the child did not end within 10 seconds";
    EXPECT_EQ(end.signal_number, c.signal_number);
    EXPECT_EQ(end.terminal_bytes, "\x1b[?1049l");
    EXPECT_TRUE(end.line_modes_back);
    EXPECT_EQ(testing::file_text(temp / "01022027.EXP"), "an older export\n");
    EXPECT_EQ(testing::file_text(temp / "01022027.E01"), kRescued);
    EXPECT_EQ(std::filesystem::status(temp / "01022027.E01").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(testing::file_text(temp / "stderr.txt"),
              "\nThe note was saved in the file " + (temp / "01022027.E01").string() + "\n");
  }
}

}  // namespace
}  // namespace platform
