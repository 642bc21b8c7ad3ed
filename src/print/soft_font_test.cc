// The soft font download: a member of a font library built in the test goes
// out byte for byte between its variant's commands; a library or member that
// is not there is said in a window and sends nothing; Abort stops it.
#include "print/soft_font.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/os/fake_devices_testing.h"
#include "print/fontlib/font_library.h"
#include "print/print_testing.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using print_testing::PrintTest;

// A member with every byte value, the PCL commands' ESC and zeros among them.
Bytes member_bytes(std::uint8_t seed) {
  Bytes bytes;
  for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7 + seed));
  return bytes;
}

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class SoftFontTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    print_testing::font_library_write(directory,
                                      {{"phone.fnt", phone}, {"CALENDAR.FNT", calendar}});
  }

  const Bytes phone = member_bytes(1);
  const Bytes calendar = member_bytes(2);
};

TEST_F(SoftFontTest, EachVariantSendsTheMemberBetweenItsCommands) {
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kPhoneList);
  EXPECT_TRUE(soft_font_download(printer, "PHONE.FNT", SoftFontVariant::kPhone));
  printer.close();
  EXPECT_EQ(printed(), "\033*c0D" + text_of(phone) + "\033*c0D\033*c4F\033(0X");
  std::filesystem::remove(printer_file);

  printer = *printer_open("LPT1", "", PrinterUse::kCalendar);
  EXPECT_TRUE(soft_font_download(printer, "calendar.fnt", SoftFontVariant::kCalendar));
  printer.close();
  EXPECT_EQ(printed(), "\033E\033*c0D" + text_of(calendar) + "\033*c4F\033(52T\033(s0P");
  EXPECT_TRUE(shots.empty());
}

TEST_F(SoftFontTest, AMemberThatCannotBeLoadedIsSaidAndNothingIsSent) {
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kCalendar);
  console.idle().key(' ');
  EXPECT_FALSE(soft_font_download(printer, "OTHER.FNT", SoftFontVariant::kCalendar));
  std::filesystem::remove(directory / kFontLibraryFileName);
  console.idle().key(' ');
  EXPECT_FALSE(soft_font_download(printer, "CALENDAR.FNT", SoftFontVariant::kCalendar));
  printer.close();
  EXPECT_EQ(printed(), "");
  ASSERT_EQ(shots.size(), 2u);
  for (std::size_t shot = 0; shot < 2; ++shot) {
    EXPECT_TRUE(shot_shows(shot, "[ Error ]"));
    EXPECT_TRUE(shot_shows(shot, "Error reading library file"));
  }
  EXPECT_FALSE(printer.aborted());
}

TEST_F(SoftFontTest, AbortInTheMiddleSendsNoMore) {
  platform::testing::FakeDevices devices;
  os.use(devices);
  PrintJob printer = *printer_open("LPT1", "", PrinterUse::kCalendar);
  devices.fail_write_at(2, EIO);
  answer('a');
  EXPECT_FALSE(soft_font_download(printer, "CALENDAR.FNT", SoftFontVariant::kCalendar));
  printer.close();
  EXPECT_EQ(devices.outputs()[0].bytes, "\033E\033*c0D");
  EXPECT_TRUE(printer.aborted());
}

}  // namespace
