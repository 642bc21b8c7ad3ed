// Screen files: the byte layout, loading back, refusing bad files and never
// writing through a symbolic link.
#include "screen/screen_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/os/temp_directory_testing.h"
#include "platform/video_memory.h"
#include "screen/screen_testing.h"

namespace {

namespace fs = std::filesystem;

// Checks the save and load functions against real files in a temporary directory: cells go into
// video memory, a save writes them out, and the raw bytes or the reloaded cells are compared with
// what was expected. The base fixture resets the program's state around every test, so cells a
// test does not set have a known value.
class ScreenFileTest : public screen_testing::KitTest {
 protected:
  std::vector<unsigned char> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  platform::testing::TempDirectory temp_;
  // Refers into temp_, so it must stay declared after it: members are initialised in declaration
  // order.
  const fs::path& dir_ = temp_.path();
};

TEST_F(ScreenFileTest, RegionFileHoldsTheRectangleThenCharacterAttributePairs) {
  platform::video_memory().set_cell(1, 0, 0x1E41);
  platform::video_memory().set_cell(1, 1, 0x7042);
  platform::video_memory().set_cell(2, 0, 0x0743);
  const fs::path file = dir_ / "ctf!@#$%.(_)";
  ASSERT_EQ(scr_save_region(1, 0, 2, 1, file.c_str()), 0);
  const std::vector<unsigned char> bytes = read_bytes(file);
  // A cell keeps its attribute in the high byte, but the file puts the character first, so 0x1E41
  // becomes 0x41, 0x1E. Cell (2,1) was never set and is expected as a blank with attribute 0x07.
  const std::vector<unsigned char> expected = {1,    0,    2,    1,    0x41, 0x1E,
                                               0x42, 0x70, 0x43, 0x07, 0x20, 0x07};
  EXPECT_EQ(bytes, expected);
}

TEST_F(ScreenFileTest, CalendarRegionHasTheExpectedSize) {
  const fs::path file = dir_ / "page";
  // Both corners are inclusive: rows 1 to 24 are 24 rows and columns 0 to 78 are 79 columns.
  ASSERT_EQ(scr_save_region(1, 0, 24, 78, file.c_str()), 0);
  EXPECT_EQ(fs::file_size(file), 4u + 2u * 24u * 79u);
}

TEST_F(ScreenFileTest, WholeScreenComesBackExactly) {
  for (int i = 0; i < platform::kScreenCells; ++i) {
    // Since 37 is odd, the values stay distinct after the cast to 16 bits (1999 * 37 = 73963
    // becomes 8427), so a misplaced cell shows up.
    platform::video_memory().set_cell(i / 80, i % 80, static_cast<std::uint16_t>(i * 37));
  }
  const auto before = screen_testing::screen_cells();
  const fs::path file = dir_ / "calscrn.cal";
  ASSERT_EQ(scr_save_file(file.c_str()), 0);
  // Wipes the screen so that a load that does nothing cannot pass.
  platform::video_memory().fill(0x0720);
  ASSERT_EQ(scr_load_file(file.c_str()), 0);
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

TEST_F(ScreenFileTest, ASymbolicLinkIsReplacedNotFollowed) {
  const fs::path target = dir_ / "victim";
  { std::ofstream(target) << "keep me"; }
  const fs::path link = dir_ / "calscrn.cal";
  fs::create_symlink(target, link);
  ASSERT_EQ(scr_save_file(link.c_str()), 0);
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(read_bytes(target).size(), 7u);
  EXPECT_EQ(fs::file_size(link), 4u + 4000u);
  // The screen is private to its owner.
  EXPECT_EQ(fs::status(link).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Nor is a screen loaded through a link.
  const fs::path loaded_link = dir_ / "planted";
  // By now link is a regular file holding a valid screen, so only the symbolic link can explain
  // the refusal; loading it directly then succeeds.
  fs::create_symlink(link, loaded_link);
  EXPECT_EQ(scr_load_file(loaded_link.c_str()), 1);
  EXPECT_EQ(scr_load_file(link.c_str()), 0);
}

TEST_F(ScreenFileTest, FailuresAreReported) {
  EXPECT_EQ(scr_save_file((dir_ / "missing" / "f").c_str()), 1);
  EXPECT_EQ(scr_save_region(5, 5, 4, 10, (dir_ / "f").c_str()), 1);
  EXPECT_EQ(scr_load_file((dir_ / "absent").c_str()), 1);
  const fs::path bad = dir_ / "bad";
  {
    // The header 0,0,0,5 promises six cells, or 12 bytes, but two follow. The explicit length
    // keeps the zero bytes, and the split literal stops the hex escape from swallowing "ab".
    std::ofstream(bad, std::ios::binary) << std::string(
        "\x00\x00\x00\x05"
        "ab",
        6);
  }  // too short
  const auto before = screen_testing::screen_cells();
  EXPECT_EQ(scr_load_file(bad.c_str()), 1);
  const fs::path off_screen = dir_ / "off";
  {
    // Bottom row 0x1E is 30, beyond the last screen row, 24.
    std::ofstream(off_screen, std::ios::binary) << std::string(
        "\x00\x00\x1E\x00"
        "abcd",
        8);
  }
  EXPECT_EQ(scr_load_file(off_screen.c_str()), 1);
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

}  // namespace
