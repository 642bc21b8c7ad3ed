// Real children: posix_spawnp with the standard streams set up by file
// actions, every signal back to its default action in the child, and
// waitpid retried across the program's signal handlers (they are installed
// without SA_RESTART).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/os/process.h"
#include "platform/os/write_all.h"

// Starts a program from an argument vector and follows it to its end. start() gathers the stream
// and signal settings, spawns, and hands the caller a child object that owns the process id and
// the write end of any input pipe. Either form of waiting closes that pipe first, then collects
// the child once and keeps its status, which later waits, stop() and the destructor rely on.
extern char** environ;

namespace platform {
namespace {

class PosixChild final : public ChildProcess {
 public:
  PosixChild(pid_t pid, int input_fd) : pid_(pid), input_fd_(input_fd) {}
  // Blocks while the child still runs; after an earlier wait() it returns at once.
  ~PosixChild() override { wait(); }
  PosixChild(const PosixChild&) = delete;
  PosixChild& operator=(const PosixChild&) = delete;

  IoResult write_input(std::span<const std::uint8_t> bytes) override {
    if (input_fd_ < 0) return {0, EBADF};
    return internal::write_all(input_fd_, bytes);
  }

  void close_input() override {
    if (input_fd_ < 0) return;
    ::close(input_fd_);
    // Marks the pipe closed, so a second call cannot close an unrelated descriptor that got the
    // same number.
    input_fd_ = -1;
  }

  ExitStatus wait() override {
    // Must come before waitpid: a child that reads to end of file would otherwise never end, and
    // both would wait forever.
    close_input();
    if (status_) return *status_;
    int raw = 0;
    pid_t got;
    do {
      got = ::waitpid(pid_, &raw, 0);
    } while (got < 0 && errno == EINTR);
    keep_status(got, raw);
    return *status_;
  }

  std::optional<ExitStatus> wait_for(int ms) override {
    close_input();
    // Looks every few milliseconds: a child's end wakes no descriptor here.
    constexpr int kLookMs = 5;
    // With ms = 10 it looks at 0, 5 and 10, then gives up; with 0 it looks once.
    for (int waited = 0;; waited += kLookMs) {
      if (status_) return status_;
      int raw = 0;
      const pid_t got = ::waitpid(pid_, &raw, WNOHANG);
      if (got < 0 && errno == EINTR) continue;
      if (got != 0) {
        keep_status(got, raw);
        return status_;
      }
      if (waited >= ms) return std::nullopt;
      const timespec pause{0, kLookMs * 1000000L};
      ::nanosleep(&pause, nullptr);
    }
  }

  void stop() override {
    // Once the child is collected, its process id may belong to another process, so no signal is
    // sent.
    if (!status_) ::kill(pid_, SIGKILL);
  }

 private:
  void keep_status(pid_t got, int raw) {
    if (got < 0) {
      // errno is still waitpid's here, so nothing may come between that call and this one.
      status_ = ExitStatus{ExitStatus::How::kUnknown, errno};
    } else if (WIFEXITED(raw)) {
      status_ = ExitStatus::exited(WEXITSTATUS(raw));
    } else {
      // Without WUNTRACED, waitpid reports only children that ended, so one that did not exit was
      // killed by a signal.
      status_ = ExitStatus::killed(WTERMSIG(raw));
    }
  }

  pid_t pid_;
  int input_fd_;
  std::optional<ExitStatus> status_;
};

// posix_spawn's two set-up objects, destroyed however start() returns.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

void output_to_null(SpawnSetup& setup, int fd, ChildOutput output) {
  if (output == ChildOutput::kNull) {
    posix_spawn_file_actions_addopen(&setup.actions, fd, "/dev/null", O_WRONLY, 0);
  }
}

class PosixProcesses final : public Processes {
 public:
  StartedChild start(const ChildCommand& command) override {
    if (command.argv.empty() || command.argv[0].empty()) return OsError{EINVAL};
    SpawnSetup setup;
    int pipe_fds[2] = {-1, -1};
    switch (command.input) {
      case ChildInput::kInherit: break;
      case ChildInput::kNull:
        posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
        break;
      case ChildInput::kPipe:
        // Close-on-exec keeps the write end out of the child, which would otherwise never see end
        // of file; the copy made on descriptor 0 stays open.
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return OsError{errno};
        posix_spawn_file_actions_adddup2(&setup.actions, pipe_fds[0], 0);
        break;
    }
    output_to_null(setup, 1, command.output);
    output_to_null(setup, 2, command.error);

    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    // Without these flags the two signal sets would be ignored.
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.reserve(command.argv.size() + 1);
    // The pointers borrow the command's strings, which must stay unchanged until the spawn
    // returns.
    for (const std::string& word : command.argv) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc =
        posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    // The child has its own copy; were this one kept, writing after the child ended would not give
    // EPIPE.
    if (pipe_fds[0] >= 0) ::close(pipe_fds[0]);
    if (rc != 0) {
      if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
      // posix_spawnp returns its error number rather than setting errno.
      return OsError{rc};
    }
    // The program's end of the pipe never blocks: a child that does not
    // read makes write_input wait only as long as write_all's stall time.
    if (pipe_fds[1] >= 0) ::fcntl(pipe_fds[1], F_SETFL, ::fcntl(pipe_fds[1], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<ChildProcess>(std::make_unique<PosixChild>(pid, pipe_fds[1]));
  }
};

}  // namespace

ExitStatus Processes::run(const ChildCommand& command) {
  StartedChild started = start(command);
  if (!started) return ExitStatus::not_started(started.error().number);
  // The status is kept, so the destructor that follows does not wait again.
  return (*started)->wait();
}

Processes& posix_processes() {
  static PosixProcesses processes;
  return processes;
}

}  // namespace platform
