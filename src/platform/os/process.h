// Starting programs and waiting for them. A program is always started with
// an argument vector, never through a command processor, so no text of the
// user's can become a command: every argument reaches the program exactly as
// given. argv[0] names the program; without a '/' it is looked for along
// PATH.
//
// Each of the child's standard streams is inherited, /dev/null, or (input
// only) a pipe the caller writes into. The child starts with the default
// action for every signal and nothing blocked, whatever the program itself
// ignores (the program ignores SIGPIPE; a print queue started from it must
// not). The descriptors of platform/os (files, pipes, devices) are all
// opened close-on-exec, so none of them reaches a child.
//
// Suspending the terminal around an interactive child is the console
// backend's job, not this one's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/os/io_result.h"
#include "platform/os/os_error.h"

namespace platform {

enum class ChildInput : std::uint8_t {
  kInherit,  // the program's own standard input
  kNull,     // /dev/null
  kPipe,     // a pipe: the caller writes with write_input, then closes it
};

enum class ChildOutput : std::uint8_t {
  kInherit,  // the program's own standard output or error
  kNull,     // /dev/null (what DOS called NUL)
};

struct ChildCommand {
  std::vector<std::string> argv;  // the program and its arguments; not empty
  ChildInput input = ChildInput::kInherit;
  ChildOutput output = ChildOutput::kInherit;
  ChildOutput error = ChildOutput::kInherit;
};

// How a child ended.
struct ExitStatus {
  enum class How : std::uint8_t {
    kExited,      // value: the exit status 0-255
    kKilled,      // value: the signal number that ended it
    kNotStarted,  // value: the errno value (ENOENT: no such program)
    kUnknown,     // value: the errno value of the wait that failed
  };
  How how = How::kExited;
  int value = 0;

  bool ok() const { return how == How::kExited && value == 0; }
  static ExitStatus exited(int status) { return {How::kExited, status}; }
  static ExitStatus killed(int signal_number) { return {How::kKilled, signal_number}; }
  static ExitStatus not_started(int error) { return {How::kNotStarted, error}; }
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

// A started child. Its destructor closes the input pipe and waits for the
// child if wait() was not called, so no child is left behind unwaited.
class ChildProcess {
 public:
  virtual ~ChildProcess() = default;
  // Writes every byte into the child's standard input (ChildInput::kPipe);
  // EPIPE when the child no longer reads (it ended or closed its input),
  // EBADF when the input is no pipe or was closed.
  virtual IoResult write_input(std::span<const std::uint8_t> bytes) = 0;
  // Closes the input pipe: the child reads its end of file.
  virtual void close_input() = 0;
  // Closes the input pipe and waits until the child ends. Called again, it
  // gives the same status.
  virtual ExitStatus wait() = 0;
  // wait() for at most ms milliseconds: nothing while the child still runs.
  virtual std::optional<ExitStatus> wait_for(int ms) {
    static_cast<void>(ms);
    return wait();
  }
  // Ends the child at once (SIGKILL), for a child that would not end by
  // itself; wait() then gives how it ended.
  virtual void stop() {}
};

// A started child, or why it could not be started.
using StartedChild = OsResult<std::unique_ptr<ChildProcess>>;

class Processes {
 public:
  virtual ~Processes() = default;
  virtual StartedChild start(const ChildCommand& command) = 0;
  // Starts the program and waits for it; an input of kPipe gets its end of
  // file at once.
  ExitStatus run(const ChildCommand& command);
};

// Real children (posix_spawnp, waitpid).
Processes& posix_processes();

}  // namespace platform
