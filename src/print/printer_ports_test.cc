// Port names to devices: the overrides of the environment, the print queue
// when lp is on the PATH, the device files without a print system, the
// serial lines, and names that stand for nothing.
#include "print/printer_ports.h"

#include <gtest/gtest.h>

#include "platform/os/fake_environment_testing.h"
#include "platform/os/memory_file_system_testing.h"
#include "platform/os/os.h"

namespace {

using Kind = PrinterTarget::Kind;

// Each test gets its own in-memory files and environment, so neither the machine's real devices
// nor its variables decide the result.
class PrinterPortsTest : public ::testing::Test {
 protected:
  // The os member is declared after the two fakes it is given, so both exist when this body runs,
  // and os is destroyed before them.
  PrinterPortsTest() { os.use(files).use(environment); }

  platform::testing::MemoryFileSystem files;
  // The lp added by the tests lies in the second of these directories, so finding it takes a
  // search past the first PATH entry.
  platform::testing::FakeEnvironment environment{{{"PATH", "/usr/local/bin:/usr/bin"}}};
  platform::ScopedOs os;
};

TEST_F(PrinterPortsTest, OwnDevicesWithoutAPrintSystem) {
  // The only device file there is. LPT2 finds it, while LPT1 falls through to /dev/lp0, which is
  // the answer even though that file does not exist either.
  files.add_file("/dev/usb/lp1", "");
  struct Case {
    const char* port;
    Kind kind;
    const char* target;
  };
  // clang-format off
  const Case cases[] = {
      {"LPT1", Kind::kOutput, "/dev/lp0"},
      {"prn",  Kind::kOutput, "/dev/lp0"},
      {"LPT2", Kind::kOutput, "/dev/usb/lp1"},
      {"COM1", Kind::kSerial, "/dev/ttyS0"},
      {"com4", Kind::kSerial, "/dev/ttyS3"},
      {"COM5", Kind::kNone,   ""},
      {"LPT3", Kind::kNone,   ""},
      {"",     Kind::kNone,   ""},
      {"FILE", Kind::kNone,   ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Names the port in a failure message, as the expectations are shared by all rows.
    SCOPED_TRACE(c.port);
    const PrinterTarget target = printer_target(c.port);
    EXPECT_EQ(target.kind, c.kind);
    EXPECT_EQ(target.target, c.target);
    EXPECT_FALSE(target.from_override);
  }
}

TEST_F(PrinterPortsTest, FirstPrinterIsTheDefaultQueueWhenLpIsOnThePath) {
  files.add_file("/dev/usb/lp0", "");
  // Asked once before lp exists and again after, which shows that the target is worked out anew at
  // each call and that the queue goes ahead of a USB device present.
  EXPECT_EQ(printer_target("LPT1").target, "/dev/usb/lp0");
  files.add_file("/usr/bin/lp", "");
  EXPECT_EQ(printer_target("LPT1").target, "|lp -o raw");
  EXPECT_EQ(printer_target("PRN").target, "|lp -o raw");
  // The queue stands for the first printer only; without /dev/usb/lp1, LPT2 ends at its last
  // choice.
  EXPECT_EQ(printer_target("LPT2").target, "/dev/lp1");
}

TEST_F(PrinterPortsTest, OverridesWin) {
  // With lp present, LPT1 would go to the queue, so the rows below show the override going ahead
  // of it.
  files.add_file("/usr/bin/lp", "");
  environment.set("PLANIFEX_LPT1", "/tmp/first.prn");
  environment.set("PLANIFEX_LPT2", "|cat");
  environment.set("PLANIFEX_COM2", "/tmp/serial.out");
  environment.set("PLANIFEX_COM3", "|tee /tmp/x");
  environment.set("PLANIFEX_COM4", "");
  struct Case {
    const char* port;
    Kind kind;
    const char* target;
    bool from_override;
  };
  // clang-format off
  const Case cases[] = {
      {"LPT1", Kind::kOutput, "/tmp/first.prn",  true},
      {"PRN",  Kind::kOutput, "/tmp/first.prn",  true},
      {"LPT2", Kind::kOutput, "|cat",            true},
      {"COM2", Kind::kSerial, "/tmp/serial.out", true},
      {"COM3", Kind::kOutput, "|tee /tmp/x",     true},
      {"COM4", Kind::kSerial, "/dev/ttyS3",      false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    const PrinterTarget target = printer_target(c.port);
    EXPECT_EQ(target.kind, c.kind);
    EXPECT_EQ(target.target, c.target);
    // COM4 is the row expecting false: its variable is set but empty, so the port keeps its own
    // device.
    EXPECT_EQ(target.from_override, c.from_override);
  }
  // Set only after the loop, whose PRN row needs the variable missing to reach LPT1's override.
  // The second check shows that PRN's override does not work backwards on LPT1.
  environment.set("PLANIFEX_PRN", "/tmp/prn.out");
  EXPECT_EQ(printer_target("PRN").target, "/tmp/prn.out");
  EXPECT_EQ(printer_target("LPT1").target, "/tmp/first.prn");
}

}  // namespace
