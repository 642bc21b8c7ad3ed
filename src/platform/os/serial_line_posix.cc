// Serial lines through termios. The descriptor stays non-blocking for its
// whole life: reads take what is there, writes wait for room with poll().
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/os/devices_posix_internal.h"
#include "platform/os/serial_line.h"

namespace platform {
namespace {

// clang-format off
constexpr std::array<std::pair<std::uint32_t, speed_t>, 12> kSpeeds = {{
    {110, B110},     {150, B150},     {300, B300},     {600, B600},
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
}};
// clang-format on

std::optional<speed_t> speed_code(std::uint32_t speed) {
  // Speeds match exactly and are never rounded: 1200 gives B1200, while 1000 falls through to
  // nullopt, which serial_settings_check turns into EINVAL.
  for (const auto& [bits_per_second, code] : kSpeeds) {
    if (bits_per_second == speed) return code;
  }
  return std::nullopt;
}

// The default takes 8 and any value outside 5-8, so range checking has to happen before this, as
// configure() does through serial_settings_check.
tcflag_t character_size(int data_bits) {
  switch (data_bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

tcflag_t parity_flags(Parity parity) {
  switch (parity) {
    case Parity::kNone: return 0;
    case Parity::kOdd: return PARENB | PARODD;
    case Parity::kEven: return PARENB;
#ifdef CMSPAR
    // CMSPAR fixes the parity bit instead of computing it from the data, and PARODD then picks its
    // value: set for mark (1), clear for space (0).
    case Parity::kMark: return PARENB | CMSPAR | PARODD;
    case Parity::kSpace: return PARENB | CMSPAR;
#else
    case Parity::kMark:
    case Parity::kSpace: return 0;
#endif
  }
  return 0;
}

// Repeats the call when a signal interrupts it. Any other failure is returned with errno intact
// for the caller to read. TCSANOW applies the modes at once, without waiting for queued output to
// drain.
int tcsetattr_retrying(int fd, const termios& modes) {
  int rc;
  do {
    rc = ::tcsetattr(fd, TCSANOW, &modes);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Owns the descriptor from construction until close(). A negative fd_ means closed, and the other
// methods rely on that. Copying is deleted because two owners would close the same descriptor
// twice.
class PosixSerialLine final : public SerialLine {
 public:
  PosixSerialLine(int fd, std::optional<termios> original) : fd_(fd), original_(original) {}
  ~PosixSerialLine() override { close(); }
  PosixSerialLine(const PosixSerialLine&) = delete;
  PosixSerialLine& operator=(const PosixSerialLine&) = delete;

  bool is_terminal() override { return original_.has_value(); }

  OsResult<Done> configure(const LineSettings& settings) override {
    // Checked before the device is touched, so refused settings leave the line as it was. The
    // tcgetattr below is what reports ENOTTY for a device that is no terminal.
    if (auto refused = serial_settings_check(settings); !refused) return refused;
    termios modes{};
    if (::tcgetattr(fd_, &modes) != 0) return OsError{errno};
    modes = internal::serial_line_modes(modes, settings);
    if (tcsetattr_retrying(fd_, modes) != 0) return OsError{errno};
    return Done{};
  }

  IoResult read_pending(std::span<std::uint8_t> into) override {
    if (fd_ < 0) return {0, EBADF};
    for (;;) {
      const ssize_t n = ::read(fd_, into.data(), into.size());
      if (n >= 0) return {static_cast<std::size_t>(n), 0};
      if (errno == EINTR) continue;
      // Nothing has arrived yet, which is no error. After configure() a terminal may instead
      // return 0 from read, since VMIN and VTIME are 0; the caller sees done 0 either way.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return {0, 0};
      return {0, errno};
    }
  }

  IoResult write(std::span<const std::uint8_t> bytes) override {
    if (fd_ < 0) return {0, EBADF};
    IoResult result;
    while (result.done < bytes.size()) {
      // The kernel may take only part of the bytes, so each pass offers the rest: if 10 of 16 are
      // taken, the next pass starts at offset 10 with 6 left. On an error, done still tells how
      // many went out.
      const ssize_t n = ::write(fd_, bytes.data() + result.done, bytes.size() - result.done);
      if (n > 0) {
        result.done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        result.error = errno;
        return result;
      }
      // The output queue is full: wait for room, but not for ever.
      pollfd room{fd_, POLLOUT, 0};
      // Each wait gets the full kSerialWriteStallMs, so the limit applies to one stall and not to
      // the whole write. A long write on a slow line can take far longer.
      const int ready = ::poll(&room, 1, kSerialWriteStallMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) {
        result.error = errno;
        return result;
      }
      if (ready == 0) {
        result.error = ETIMEDOUT;
        return result;
      }
    }
    return result;
  }

  void discard_input() override {
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
  }

  OsResult<Done> close() override {
    if (fd_ < 0) return Done{};
    // The settings must go back while the descriptor is still open. A failure here is not
    // reported; only the result of ::close is.
    if (original_) tcsetattr_retrying(fd_, *original_);
    const int rc = ::close(fd_);
    // Set even when ::close failed, so that a second close() or the destructor does not close a
    // number the system may have given to another file since.
    fd_ = -1;
    if (rc != 0) return OsError{errno};
    return Done{};
  }

 private:
  int fd_;
  std::optional<termios> original_;  // the settings found; none: no terminal
};

}  // namespace

bool serial_speed_supported(std::uint32_t speed) { return speed_code(speed).has_value(); }

OsResult<Done> serial_settings_check(const LineSettings& settings) {
  if (!serial_speed_supported(settings.speed)) return OsError{EINVAL};
  if (settings.data_bits < 5 || settings.data_bits > 8) return OsError{EINVAL};
  if (settings.stop_bits < 1 || settings.stop_bits > 2) return OsError{EINVAL};
#ifndef CMSPAR
  if (settings.parity == Parity::kMark || settings.parity == Parity::kSpace) {
    return OsError{EINVAL};
  }
#endif
  return Done{};
}

namespace internal {

termios serial_line_modes(termios modes, const LineSettings& settings) {
  ::cfmakeraw(&modes);
  // cfmakeraw does not clear all three flow control flags on every system. With IXON left set,
  // received XON and XOFF bytes would be swallowed instead of delivered.
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // The framing is ORed in below, so the old bits must go first. CSIZE is a field of several bits
  // and cfmakeraw leaves CS8 in it: ORing CS7 onto that would still give 8 data bits.
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
#ifdef CMSPAR
  modes.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
  modes.c_cflag |= CLOCAL | CREAD | character_size(settings.data_bits) |
                   parity_flags(settings.parity) | (settings.stop_bits == 2 ? CSTOPB : 0);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  // An unsupported speed leaves the speed already in modes. configure() has refused such a speed
  // before calling this.
  if (const auto speed = speed_code(settings.speed)) {
    ::cfsetispeed(&modes, *speed);
    ::cfsetospeed(&modes, *speed);
  }
  return modes;
}

Opened<SerialLine> open_serial_line(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OsError{errno};
  std::optional<termios> original;
  termios modes{};
  if (::isatty(fd) && ::tcgetattr(fd, &modes) == 0) {
    // Copied before CLOCAL is added, so close() puts back the modes exactly as they were found. A
    // device that is no terminal leaves original empty, which is_terminal() reports.
    original = modes;
    // From here on the line does not wait for, or hang up on, the modem's
    // carrier.
    modes.c_cflag |= CLOCAL;
    tcsetattr_retrying(fd, modes);
  }
  return std::unique_ptr<SerialLine>(std::make_unique<PosixSerialLine>(fd, original));
}

}  // namespace internal
}  // namespace platform
