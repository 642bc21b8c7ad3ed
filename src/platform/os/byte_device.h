// An output channel of bytes: the printer channel. It is opened from a
// target text (see Devices::open_output in devices.h): a path, which is a
// device or a file the bytes are appended to, or "|command", a pipe into the
// standard input of a command.
//
// The bytes pass unchanged (no line-end translation). A write either moves
// every byte or says how many moved before it failed and why (errno kept),
// so that a print run can show its printer error and a retry can go on from
// the first byte that did not move.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/io_result.h"
#include "platform/os/process.h"

namespace platform {

struct CloseResult {
  int error = 0;                    // errno value of a failed close, else 0
  std::optional<ExitStatus> child;  // how the command ended, for a pipe
  bool ok() const { return error == 0 && (!child || child->ok()); }
};

// A channel is closed by its destructor if close() was not called; closing
// a pipe waits for its command to end. No write waits longer than
// kWriteStallMs for a device or command that takes no byte (ETIMEDOUT).
class ByteDevice {
 public:
  virtual ~ByteDevice() = default;
  virtual IoResult write(std::span<const std::uint8_t> bytes) = 0;
  // Closes the channel; called again, gives the first result again.
  virtual CloseResult close() = 0;
  // close() for a caller that keeps its screen alive while a print command
  // ends: waits up to ms for the end, nothing when the command still runs
  // (its input is closed by then). A device or file closes at once.
  virtual std::optional<CloseResult> close_within(int ms) {
    static_cast<void>(ms);
    return close();
  }
  // Ends a print command that does not end by itself (SIGKILL); close()
  // then reaps it at once. Nothing for a device or file.
  virtual void stop() {}

  IoResult write_text(std::string_view text) {
    return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
};

// The argument vector of a "|command" target's command text: the words
// between blanks (spaces and tabs). Nothing else is special: there is no
// quoting, no escape and no variable, and the words never pass through a
// command processor. "lp -o raw" gives {"lp", "-o", "raw"}.
std::vector<std::string> split_command_words(std::string_view command);

}  // namespace platform
