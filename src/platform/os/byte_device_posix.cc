// The real printer channels: a device or file opened for appending, and a
// pipe into a command started through the Processes in use.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/os/byte_device.h"
#include "platform/os/devices_posix_internal.h"
#include "platform/os/os.h"
#include "platform/os/write_all.h"

namespace platform {
namespace {

// Implements the two printer channels behind ByteDevice: one appends to a descriptor, the other
// feeds a command's standard input. The open functions at the end build them and return either a
// channel or an errno value. Each channel owns its descriptor or child, and a write after close
// moves no bytes and gives EBADF.
class AppendDevice final : public ByteDevice {
 public:
  explicit AppendDevice(int fd) : fd_(fd) {}
  ~AppendDevice() override { close(); }
  AppendDevice(const AppendDevice&) = delete;
  AppendDevice& operator=(const AppendDevice&) = delete;

  IoResult write(std::span<const std::uint8_t> bytes) override {
    if (fd_ < 0) return {0, EBADF};
    return internal::write_all(fd_, bytes);
  }

  CloseResult close() override {
    if (fd_ >= 0) {
      // The descriptor is gone after close() whatever it says, so it is not
      // retried on EINTR.
      if (::close(fd_) != 0) closed_.error = errno;
      // Keeps a second close from reaching the kernel, where the number may by then belong to
      // another open file.
      fd_ = -1;
    }
    return closed_;
  }

 private:
  int fd_;
  CloseResult closed_;
};

class CommandPipe final : public ByteDevice {
 public:
  explicit CommandPipe(std::unique_ptr<ChildProcess> child) : child_(std::move(child)) {}
  ~CommandPipe() override { close(); }

  IoResult write(std::span<const std::uint8_t> bytes) override {
    if (closed_) return {0, EBADF};
    return child_->write_input(bytes);
  }

  CloseResult close() override {
    // The command is waited for once, and later calls get the stored result. The error stays 0
    // because a failed command shows in the child status.
    if (!closed_) closed_ = CloseResult{0, child_->wait()};
    return *closed_;
  }

  std::optional<CloseResult> close_within(int ms) override {
    if (!closed_) {
      const std::optional<ExitStatus> status = child_->wait_for(ms);
      if (!status) return std::nullopt;
      closed_ = CloseResult{0, *status};
    }
    return closed_;
  }

  void stop() override {
    if (!closed_) child_->stop();
  }

 private:
  std::unique_ptr<ChildProcess> child_;
  std::optional<CloseResult> closed_;
};

}  // namespace

std::vector<std::string> split_command_words(std::string_view command) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < command.size()) {
    const std::size_t start = command.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = command.find_first_of(" \t", start);
    // For a last word end is npos: substr cuts the huge count to the text's end, and at then stops
    // the loop. In "lp -o" the second word starts at 3 this way.
    words.emplace_back(command.substr(start, end - start));
    at = end;
  }
  return words;
}

namespace internal {

Opened<ByteDevice> open_append_device(const std::string& path) {
  // Opened without waiting (a FIFO with no reader gives ENXIO at once), and
  // kept non-blocking: a printer that takes no byte stalls a write only for
  // write_all's stall time. Only a file or a character device is a printer:
  // a FIFO, a socket or a directory is refused with ENXIO.
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
                0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OsError{errno};
  struct stat found {};
  if (::fstat(fd, &found) != 0 || !(S_ISREG(found.st_mode) || S_ISCHR(found.st_mode))) {
    ::close(fd);
    return OsError{ENXIO};
  }
  return std::unique_ptr<ByteDevice>(std::make_unique<AppendDevice>(fd));
}

Opened<ByteDevice> open_command_pipe(std::string_view command_text) {
  ChildCommand command;
  command.argv = split_command_words(command_text);
  if (command.argv.empty()) return OsError{EINVAL};
  command.input = ChildInput::kPipe;
  command.output = ChildOutput::kNull;
  command.error = ChildOutput::kNull;
  StartedChild started = os().processes().start(command);
  if (!started) return started.error();
  return std::unique_ptr<ByteDevice>(std::make_unique<CommandPipe>(std::move(*started)));
}

}  // namespace internal
}  // namespace platform
