// The serial driver on recording devices: which device stands for a port
// address, the line set-up's answers and the settings it makes, the modem's
// entry, the receive ring, sending with '|' and '~', and the line closed on
// every way out.
#include "phone/serial_port.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/os/fake_devices_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/os.h"

namespace {

using platform::Parity;
using platform::testing::FakeDevices;
using platform::testing::FakeEnvironment;

// The same values as entry 1 of kSerialPortTable, so when serial_open copies them over that entry
// the port stays COM2 and a line already set up there is kept.
constexpr SerialPortEntry kCom2Modem{0x2F8, 0xF7, 0x0B};

// The ring is empty when the two indices meet, so one of its 4096 slots stays unused. The 4096th
// put wraps the write index to 0, where the read index stands, and the read index moves on to 1,
// leaving 4095 bytes.
TEST(ReceiveRingTest, AFullRingLosesItsOldestByte) {
  ReceiveRing ring;
  EXPECT_FALSE(ring.pending());
  for (std::size_t i = 0; i < kReceiveRingSize; ++i) ring.put(static_cast<std::uint8_t>(i % 251));
  EXPECT_EQ(ring.size(), kReceiveRingSize - 1);
  EXPECT_EQ(ring.take(), 1);  // byte 0 was pushed out by the last one
  // The take made room for one byte, so 7 fits and 8 pushes out byte 2, which leaves 3 as the
  // oldest.
  ring.put(7);
  ring.put(8);
  EXPECT_EQ(ring.size(), kReceiveRingSize - 1);
  EXPECT_EQ(ring.take(), 3);
  std::uint8_t last = 0;
  while (ring.pending()) last = ring.take();
  EXPECT_EQ(last, 8);
  EXPECT_EQ(ring.size(), 0u);
}

// Puts the fake devices, environment and clock in place for each test. os_ is declared after the
// two fakes it is given, so it is destroyed before them.
class SerialPortTest : public ::testing::Test {
 protected:
  SerialPortTest() {
    os_.use(devices_).use(environment_);
    platform::attach_clock(clock_);
  }
  // Runs before the members are destroyed, so the attached clock is detached while clock_ still
  // exists.
  ~SerialPortTest() override { platform::detach_clock(); }

  FakeDevices devices_;
  FakeEnvironment environment_;
  platform::ScopedOs os_;
  platform::ManualClock clock_;
};

TEST_F(SerialPortTest, EachComAddressNamesItsDeviceOrItsOverride) {
  environment_.set("PLANIFEX_COM3", "/dev/pts/9");
  // An override that is set but empty counts as not set, so COM4 keeps /dev/ttyS3.
  environment_.set("PLANIFEX_COM4", "");
  environment_.set("PLANIFEX_COM1", "|cu -l");
  const struct {
    std::uint16_t base;
    int port;
    std::optional<std::string> device;
  } cases[] = {
      {0x3F8, 1, std::nullopt},  // a command is no serial line
      {0x2F8, 2, "/dev/ttyS1"}, {0x3E8, 3, "/dev/pts/9"}, {0x2E8, 4, "/dev/ttyS3"},
      {0x378, 0, std::nullopt}, {0x000, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(serial_port_number(c.base), c.port) << std::hex << c.base;
    EXPECT_EQ(serial_port_device(c.base), c.device) << std::hex << c.base;
  }
}

// The port is tried before the settings are judged, so a missing device with a bad speed gives -1,
// not -2. Entry 4 is refused before a device is opened. serial_set_line itself checks just the
// upper limits of data and stop bits, so 4 data bits and 0 stop bits get as far as configure(),
// and their -2 comes from its EINVAL.
TEST_F(SerialPortTest, LineSetUpAnswersAndClosesWhatItRefuses) {
  struct Case {
    const char* name;
    int entry;
    std::uint32_t speed;
    int parity, data_bits, stop_bits;
    int refuse_open;  // errno of the device's open, 0 opens
    bool terminal;
    int result;
  };
  // clang-format off
  const Case cases[] = {
      {"good",                1, 1200,  0, 8, 1, 0,      true,  0},
      {"every speed's top",   1, 19200, 2, 7, 2, 0,      true,  0},
      {"lowest speed",        1, 300,   1, 5, 1, 0,      true,  0},
      {"no device",           1, 1200,  0, 8, 1, ENOENT, true,  -1},
      {"no terminal",         1, 1200,  0, 8, 1, 0,      false, -1},
      {"no device, bad speed",1, 600,   0, 8, 1, ENOENT, true,  -1},
      {"600",                 1, 600,   0, 8, 1, 0,      true,  -2},
      {"38400",               1, 38400, 0, 8, 1, 0,      true,  -2},
      {"parity 3",            1, 1200,  3, 8, 1, 0,      true,  -2},
      {"9 data bits",         1, 1200,  0, 9, 1, 0,      true,  -2},
      {"4 data bits",         1, 1200,  0, 4, 1, 0,      true,  -2},
      {"3 stop bits",         1, 1200,  0, 8, 3, 0,      true,  -2},
      {"0 stop bits",         1, 1200,  0, 8, 0, 0,      true,  -2},
      {"entry 4",             4, 1200,  0, 8, 1, 0,      true,  -2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake keeps its records from case to case, so the checks below start at the first one
    // this case added.
    const std::size_t opened_before = devices_.serials().size();
    devices_.serials_are_terminals(c.terminal);
    if (c.refuse_open != 0) devices_.refuse_next_open(c.refuse_open);
    SerialDriver driver(kCom2Modem);
    EXPECT_EQ(serial_set_line(driver, c.entry, c.speed, c.parity, c.data_bits, c.stop_bits),
              c.result);
    EXPECT_EQ(!driver.device().empty(), c.result == 0);
    for (std::size_t i = opened_before; i < devices_.serials().size(); ++i) {
      EXPECT_EQ(devices_.serials()[i].path, "/dev/ttyS1");
      // The driver is still alive here, so a closed line was closed by serial_set_line and not by
      // the destructor.
      EXPECT_EQ(devices_.serials()[i].closed, c.result != 0);
    }
    // Clears a refusal the case left unused, so that it cannot reach the next one.
    devices_.refuse_next_open(0);
  }
}

TEST_F(SerialPortTest, LineSetUpMakesTheSpeedAndFramingOfTheEntrysDevice) {
  environment_.set("PLANIFEX_COM3", "/dev/pts/7");
  const struct {
    int parity;
    Parity expected;
  } parities[] = {{0, Parity::kNone}, {1, Parity::kOdd}, {2, Parity::kEven}};
  for (const auto& p : parities) {
    // The modem's settings play no part here: without serial_open they never enter the table, and
    // entry 2 is COM3 already.
    SerialDriver driver({0x3E8, 0xEF, 0x0C});
    ASSERT_EQ(serial_set_line(driver, 2, 2400, p.parity, 7, 2), 0);
    const platform::testing::FakeSerialRecord& line = devices_.serials().back();
    EXPECT_EQ(line.path, "/dev/pts/7");
    ASSERT_TRUE(line.settings);
    EXPECT_EQ(line.settings->speed, 2400u);
    EXPECT_EQ(line.settings->data_bits, 7);
    EXPECT_EQ(line.settings->stop_bits, 2);
    EXPECT_EQ(line.settings->parity, p.expected);
  }
  // The driver closed each line when it went.
  for (const auto& line : devices_.serials()) EXPECT_TRUE(line.closed);
}

// attach compares device names, not entries. Entry 2 opens /dev/pts/7, and once entry 1 holds
// 0x3E8 it leads to the same device, so the open line and its settings stay. A second open would
// add a record.
TEST_F(SerialPortTest, OpenGivesEntryOneTheModemsSettingsAndKeepsTheSetUpLine) {
  environment_.set("PLANIFEX_COM3", "/dev/pts/7");
  SerialDriver driver({0x3E8, 0xEF, 0x0C});
  EXPECT_EQ(driver.table()[1].base, 0x2F8);
  ASSERT_EQ(serial_set_line(driver, 2, 1200, 0, 8, 1), 0);
  ASSERT_EQ(serial_open(driver, kModemEntry), 0);
  EXPECT_EQ(driver.table()[1].base, 0x3E8);
  EXPECT_EQ(driver.table()[1].mask, 0xEF);
  EXPECT_EQ(driver.table()[1].vector, 0x0C);
  EXPECT_EQ(driver.table()[0].base, 0x3F8);  // the others stay
  EXPECT_TRUE(driver.receiving());
  ASSERT_EQ(devices_.serials().size(), 1u);  // the line set up is the one opened
  serial_close(driver, kModemEntry);
  EXPECT_FALSE(driver.receiving());
  EXPECT_TRUE(devices_.serials()[0].closed);
  EXPECT_EQ(driver.device(), "");
}

TEST_F(SerialPortTest, OpenWithoutAPortMakesNoRingAndClosesTheLine) {
  // The set-up answers on COM2; the modem's address names no port.
  SerialDriver driver({0x1234, 0xF7, 0x0B});
  // Entry 1 still holds COM2's address here; serial_open replaces it with 0x1234, finds no device
  // for that and closes the line.
  ASSERT_EQ(serial_set_line(driver, 1, 1200, 0, 8, 1), 0);
  EXPECT_EQ(serial_open(driver, kModemEntry), -1);
  EXPECT_FALSE(driver.receiving());
  EXPECT_EQ(serial_pending(driver), 0);
  EXPECT_EQ(serial_get(driver), -1);
  ASSERT_EQ(devices_.serials().size(), 1u);
  EXPECT_TRUE(devices_.serials()[0].closed);
}

TEST_F(SerialPortTest, ReceivedBytesWaitInTheRingAndItsOldestAreLostWhenItOverflows) {
  SerialDriver driver(kCom2Modem);
  ASSERT_EQ(serial_set_line(driver, 1, 1200, 0, 8, 1), 0);
  // This reference stays good through serial_open, which keeps the same line and so adds no
  // record.
  auto& line = devices_.serials().back();
  line.input = "early";
  EXPECT_EQ(serial_pending(driver), 0);  // nothing is received before the open
  // What waited on the line before the open is dropped by it; what comes
  // after is received.
  ASSERT_EQ(serial_open(driver, kModemEntry), 0);
  EXPECT_EQ(line.input, "");
  EXPECT_EQ(serial_pending(driver), 0);
  line.input = "late";
  EXPECT_NE(serial_pending(driver), 0);
  std::string got;
  while (serial_pending(driver) != 0) got += static_cast<char>(serial_get(driver));
  EXPECT_EQ(got, "late");

  std::string flood;
  for (std::size_t i = 0; i < 5000; ++i) flood += static_cast<char>('a' + i % 26);
  line.input = flood;
  // A look takes no more than the ring holds; the next one takes the rest,
  // and the reader has not kept up.
  EXPECT_NE(serial_pending(driver), 0);
  // One call stops at 4095 bytes, which leaves 905 of the 5000 on the line.
  EXPECT_EQ(line.input.size(), flood.size() - (kReceiveRingSize - 1));
  // The remaining 905 bytes go into a full ring and push out the 905 oldest.
  serial_pending(driver);
  EXPECT_EQ(line.input, "");
  got.clear();
  // The size limit ends the loop even if the ring never ran empty.
  while (serial_pending(driver) != 0 && got.size() < 5000) {
    got += static_cast<char>(serial_get(driver));
  }
  EXPECT_EQ(got.size(), kReceiveRingSize - 1) << "the ring keeps the newest bytes";
  EXPECT_EQ(got, flood.substr(flood.size() - got.size()));
}

// A clock that records how much the line had been sent at each pause.
class SendingClock final : public platform::Clock {
 public:
  // Keeps a reference, not a copy, so each pause sees the length written up to that moment.
  explicit SendingClock(const std::string& written) : written_(written) {}
  platform::LocalDateTime now() const override { return {}; }
  std::uint32_t ticks() const override { return 0; }
  void sleep_ms(int milliseconds) override { pauses.push_back({written_.size(), milliseconds}); }
  std::vector<std::pair<std::size_t, int>> pauses;

 private:
  const std::string& written_;
};

// Text is gathered and written when a '~' or the end comes. The first '~' sends the 6 characters
// "ATDT 9" before pausing; the second has nothing to send and just pauses, so both pauses record
// 6. No serial_open is needed, since sending uses the line and not the ring.
TEST_F(SerialPortTest, SendingTurnsBarsIntoReturnsAndPausesAtTildes) {
  SerialDriver driver(kCom2Modem);
  ASSERT_EQ(serial_set_line(driver, 1, 1200, 0, 8, 1), 0);
  const std::string& written = devices_.serials().back().written;
  SendingClock clock(written);
  platform::attach_clock(clock);
  serial_send_string(driver, "ATDT 9~~555|ATH\r");
  // Puts the fixture's clock back before the local one goes out of scope.
  platform::attach_clock(clock_);
  EXPECT_EQ(written, "ATDT 9555\rATH\r");
  using Pause = std::pair<std::size_t, int>;
  EXPECT_EQ(clock.pauses, (std::vector<Pause>{{6, 1000}, {6, 1000}}));
}

TEST_F(SerialPortTest, APauseIsAboutASecond) {
  const std::uint32_t before = clock_.ticks();
  serial_pause();
  // 1000 ms * 182 / 10000 is 18.2, cut to 18 whole ticks.
  EXPECT_EQ(clock_.ticks() - before, 18u);
}

}  // namespace
