// Real serial lines, tested on a pseudo-terminal pair: the test holds the
// master side (the modem's end) and the line under test opens the slave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/os/bytes_testing.h"
#include "platform/os/devices.h"
#include "platform/os/devices_posix_internal.h"
#include "platform/os/os_result_testing.h"

namespace platform {
namespace {

using testing::bytes_of;
using testing::file_text;

// Sets up a new pseudo-terminal pair for each test. The observer descriptor stays open throughout,
// so the settings can still be read after the line under test has closed.
class SerialLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    // The slave cannot be opened until grantpt and unlockpt have both succeeded, so these come
    // before the open below.
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    // ptsname returns a pointer to storage that a later call may overwrite; the string keeps a
    // copy.
    slave_path_ = ::ptsname(master_);
    // A second descriptor on the slave, to look at the settings the line
    // made (they belong to the device, not to a descriptor).
    observer_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(observer_, 0);
    // Taken before any line is opened, since opening already sets CLOCAL. The closing test
    // compares against these.
    ASSERT_EQ(::tcgetattr(observer_, &original_), 0);
  }
  void TearDown() override {
    ::close(observer_);
    ::close(master_);
  }

  // Gives nullptr after recording the failure, so a test must check the pointer before using it.
  std::unique_ptr<SerialLine> open_line() {
    Opened<SerialLine> opened = posix_devices().open_serial(slave_path_);
    if (!opened) {
      ADD_FAILURE() << opened.error().text();
      return nullptr;
    }
    return std::move(*opened);
  }
  termios settings() const {
    termios modes{};
    EXPECT_EQ(::tcgetattr(observer_, &modes), 0);
    return modes;
  }
  // What the modem end receives, waiting a bounded time for `size` bytes.
  std::string master_reads(std::size_t size) {
    std::string got;
    while (got.size() < size) {
      pollfd ready{master_, POLLIN, 0};
      // Waits up to 2 seconds for each chunk. On a timeout the loop ends with what it has, and the
      // caller's comparison then shows the missing bytes instead of the test hanging.
      if (::poll(&ready, 1, 2000) != 1) break;
      char buffer[256];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  // What the line has pending once `size` bytes arrived (bounded wait).
  std::string line_reads(SerialLine& line, std::size_t size) {
    std::string got;
    // read_pending does not wait, so this polls: 200 tries with a 10 ms sleep after each empty
    // one, about 2 seconds at most.
    for (int tries = 0; tries < 200 && got.size() < size; ++tries) {
      std::uint8_t buffer[64];
      const IoResult result = line.read_pending(buffer);
      EXPECT_TRUE(result.ok());
      got.append(buffer, buffer + result.done);
      if (result.done == 0) ::usleep(10000);
    }
    return got;
  }

  int master_ = -1;
  int observer_ = -1;
  std::string slave_path_;
  termios original_{};
};

TEST_F(SerialLineTest, APseudoTerminalIsATerminalAndAFileIsNot) {
  auto line = open_line();
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->is_terminal());
  // No configure() has run yet, so this CLOCAL comes from opening alone.
  EXPECT_TRUE(settings().c_cflag & CLOCAL);

  Opened<SerialLine> null_line = posix_devices().open_serial("/dev/null");
  ASSERT_TRUE(null_line);
  EXPECT_FALSE((*null_line)->is_terminal());
  // The default settings pass serial_settings_check, so the error can only come from the device
  // being no terminal.
  EXPECT_EQ(testing::error_number((*null_line)->configure({})), ENOTTY);
  EXPECT_EQ(posix_devices().open_serial("/dev/planifex-no-such-port").error().number, ENOENT);
}

// A pseudo terminal keeps the speed but always has 8 data bits and no
// parity, so the framing is checked on the settings configure() computes.
TEST(SerialLineModesTest, FramingFollowsTheSettingsOnARawLine) {
  struct Case {
    LineSettings line;
    speed_t speed;
    tcflag_t framing;  // CSIZE, CSTOPB, PARENB, PARODD and CMSPAR bits
  };
  // clang-format off
  const Case cases[] = {
      {{110,    8, 1, Parity::kNone},  B110,    CS8},
      {{1200,   7, 1, Parity::kEven},  B1200,   CS7 | PARENB},
      {{9600,   8, 2, Parity::kOdd},   B9600,   CS8 | CSTOPB | PARENB | PARODD},
      {{19200,  5, 1, Parity::kNone},  B19200,  CS5},
      {{115200, 6, 2, Parity::kMark},  B115200, CS6 | CSTOPB | PARENB | CMSPAR | PARODD},
      {{57600,  7, 1, Parity::kSpace}, B57600,  CS7 | PARENB | CMSPAR},
  };
  // clang-format on
  termios cooked{};
  // The starting modes have set what a raw line must not have, along with framing that differs
  // from the cases. A flag that serial_line_modes forgot to clear would therefore show up below.
  cooked.c_iflag = ICRNL | IXON | ISTRIP;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ICANON | ECHO | ISIG;
  cooked.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
  for (const Case& c : cases) {
    const termios modes = internal::serial_line_modes(cooked, c.line);
    EXPECT_EQ(::cfgetospeed(&modes), c.speed) << c.line.speed;
    EXPECT_EQ(::cfgetispeed(&modes), c.speed) << c.line.speed;
    // CRTSCTS is in the mask but in no expected value, so it must be off in every case. HUPCL is
    // left out of the mask, as the function does not touch it.
    EXPECT_EQ(modes.c_cflag & (CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS), c.framing)
        << c.line.speed;
    EXPECT_EQ(modes.c_cflag & (CLOCAL | CREAD), CLOCAL | CREAD);
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(modes.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
    EXPECT_EQ(modes.c_oflag & OPOST, 0u);
  }
}

TEST_F(SerialLineTest, ConfigureMakesTheLineRawAtTheSpeed) {
  auto line = open_line();
  ASSERT_TRUE(line);
  // The lowest speed, a middle one and the highest are set in turn on one open line, so each
  // configure() also has to replace the speed of the one before.
  const std::pair<std::uint32_t, speed_t> speeds[] = {
      {110, B110}, {2400, B2400}, {115200, B115200}};
  for (const auto& [speed, code] : speeds) {
    ASSERT_TRUE(line->configure({speed, 8, 1, Parity::kNone})) << speed;
    const termios modes = settings();
    EXPECT_EQ(::cfgetospeed(&modes), code) << speed;
    EXPECT_EQ(modes.c_cflag & CLOCAL, CLOCAL);
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(modes.c_oflag & OPOST, 0u);
  }
}

TEST_F(SerialLineTest, SettingsOutOfRangeAreRefusedAndChangeNothing) {
  auto line = open_line();
  ASSERT_TRUE(line);
  // A known starting point: after all the refusals the line must still be at 2400 with 8 data
  // bits.
  ASSERT_TRUE(line->configure({2400, 8, 1, Parity::kNone}));
  // clang-format off
  const LineSettings refused[] = {
      {1000,   8, 1, Parity::kNone},
      {230400, 8, 1, Parity::kNone},
      {2400,   4, 1, Parity::kNone},
      {2400,   9, 1, Parity::kNone},
      {2400,   8, 0, Parity::kNone},
      {2400,   8, 3, Parity::kNone},
  };
  // clang-format on
  for (const LineSettings& settings_asked : refused) {
    // Each entry breaks one rule. 1000 lies between supported speeds but is not in the table,
    // 230400 is above the highest, and the others are one step outside the data or stop bit range.
    EXPECT_EQ(testing::error_number(line->configure(settings_asked)), EINVAL)
        << settings_asked.speed;
  }
  const termios modes = settings();
  EXPECT_EQ(::cfgetospeed(&modes), B2400);
  EXPECT_EQ(modes.c_cflag & CSIZE, CS8);
}

TEST_F(SerialLineTest, BytesPassBothWaysUnchangedAndReadingNeverWaits) {
  auto line = open_line();
  ASSERT_TRUE(line);
  ASSERT_TRUE(line->configure({9600, 8, 1, Parity::kNone}));
  std::uint8_t buffer[16];
  // Nothing has been sent from the master yet, so a read that waited would hang here.
  const IoResult nothing = line->read_pending(buffer);
  EXPECT_TRUE(nothing.ok());
  EXPECT_EQ(nothing.done, 0u);

  // The line end checks that output is not translated: with ONLCR in force the newline would
  // become a carriage return and newline, and the modem end would see an extra byte.
  const std::string dial = "ATDT 555-1234\r\n";
  const IoResult sent = line->write(bytes_of(dial));
  EXPECT_TRUE(sent.ok());
  EXPECT_EQ(sent.done, dial.size());
  EXPECT_EQ(master_reads(dial.size()), dial);

  // The last two bytes are XOFF and XON. Software flow control would take them out of the input,
  // and the carriage returns would become newlines under ICRNL, so all 8 bytes arriving unchanged
  // shows both are off.
  const std::string answer = "\r\nOK\r\n\x13\x11";
  ASSERT_EQ(::write(master_, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  EXPECT_EQ(line_reads(*line, answer.size()), answer);
}

TEST_F(SerialLineTest, ClosingPutsBackTheSettingsFoundAtOpening) {
  auto line = open_line();
  ASSERT_TRUE(line);
  ASSERT_TRUE(line->configure({300, 7, 2, Parity::kEven}));
  EXPECT_TRUE(line->close());
  // The second close finds the descriptor already given up and succeeds without doing anything.
  EXPECT_TRUE(line->close());
  std::uint8_t buffer[4];
  EXPECT_EQ(line->read_pending(buffer).error, EBADF);
  EXPECT_EQ(line->write(bytes_of("AT")).error, EBADF);
  // Read through the observer, as the line's own descriptor is gone. The c_cflag comparison also
  // shows that the CLOCAL added at opening was taken back.
  const termios modes = settings();
  EXPECT_EQ(modes.c_cflag, original_.c_cflag);
  EXPECT_EQ(modes.c_lflag, original_.c_lflag);
  EXPECT_EQ(::cfgetospeed(&modes), ::cfgetospeed(&original_));
}

// The check runs in a child process because setsid changes the whole process. Its exit code tells
// the outcome: 0 when /dev/tty cannot be opened, so there is no controlling terminal; 1 when it
// can; 2 when setsid failed; 3 when the line did not open.
TEST_F(SerialLineTest, OpeningNeverMakesTheLineTheControllingTerminal) {
  // A session leader without a controlling terminal would take the first
  // terminal it opens without O_NOCTTY.
  EXPECT_EXIT(
      {
        if (::setsid() < 0) std::_Exit(2);
        Opened<SerialLine> opened = posix_devices().open_serial(slave_path_);
        if (!opened) std::_Exit(3);
        const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
        std::_Exit(tty < 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
