// Tests of font_library_load on small library files written here entry by
// entry: finding members, and every way of getting nothing.
#include "print/fontlib/font_library.h"

#include <gtest/gtest.h>

#include <functional>

#include "lzhuf/lzhuf_fixtures_testing.h"
#include "platform/os/memory_file_system_testing.h"
#include "platform/os/os.h"

namespace {

using print::testing::read_file;
using print::testing::TempDir;
using print::testing::write_file;
using Bytes = std::vector<std::uint8_t>;

// A member made of zero bits only: all 'expanded' bytes come out the same
// known way, and its length is exactly its header.
Bytes header_only(std::uint32_t expanded) {
  // Splits the length low byte first, the order read_u32 puts it back in: 65536 (0x00010000)
  // becomes 0, 0, 1, 0. Nothing follows these 4 bytes, so the member has no code bytes of its own.
  return {static_cast<std::uint8_t>(expanded), static_cast<std::uint8_t>(expanded >> 8),
          static_cast<std::uint8_t>(expanded >> 16), static_cast<std::uint8_t>(expanded >> 24)};
}

// The data is the member as stored, its 4-byte expanded length included, so data.size() is also
// the length the directory entry needs.
struct Member {
  std::string name;
  Bytes data;
};

// Directory first, members packed behind it; `fix` may alter entries before
// they are written.
Bytes make_library(const std::vector<Member>& members,
                   const std::function<void(int, FontLibraryEntry&)>& fix = nullptr) {
  // Starting with 328 zero bytes gives every entry that is not filled later an empty name, and
  // puts the first member at offset 328.
  Bytes image(kFontLibraryDirectorySize, 0);
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The offset is the image's size before this member is appended, so the entry has to be built
    // ahead of the insert below. With 4-byte members the first lies at 328 and the second at 332.
    FontLibraryEntry entry{members[i].name, static_cast<std::uint32_t>(members[i].data.size()),
                           static_cast<std::uint32_t>(image.size())};
    // Called once the true length and offset are set, so a test can bend either one while the
    // member's bytes stay as they are.
    if (fix) fix(static_cast<int>(i), entry);
    // A ninth member gets its data but no entry: entry 8 would start at 8 * 41 = 328 and overwrite
    // the first member.
    if (i < kFontLibraryEntries) {
      // The address is taken afresh in each round because the insert below may move the image's
      // storage.
      print::font_library_entry_write(
          entry, std::span<std::uint8_t, kFontLibraryEntrySize>(
                     image.data() + i * kFontLibraryEntrySize, kFontLibraryEntrySize));
    }
    // Appended even when no entry was written, so the image still holds the data of a member that
    // the directory does not list.
    image.insert(image.end(), members[i].data.begin(), members[i].data.end());
  }
  return image;
}

TEST(FontLibraryEntryTest, WritesAndReadsFieldsLittleEndian) {
  std::array<std::uint8_t, kFontLibraryEntrySize> bytes{};
  print::font_library_entry_write({"PHONE.FNT", 0x01020304, 0xA0B0C0D0}, bytes);
  // Reading the bytes as a C string works because the writer zeroes the whole entry first, which
  // leaves a NUL behind the 9 characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "PHONE.FNT");
  // The length fills bytes 33 to 36 and the offset bytes 37 to 40, so checking the first and last
  // byte of each pins both position and byte order.
  EXPECT_EQ(bytes[33], 0x04);
  EXPECT_EQ(bytes[36], 0x01);
  EXPECT_EQ(bytes[37], 0xD0);
  EXPECT_EQ(bytes[40], 0xA0);
  const auto back = print::font_library_entry_read(bytes);
  EXPECT_EQ(back.name, "PHONE.FNT");
  EXPECT_EQ(back.length, 0x01020304u);
  EXPECT_EQ(back.offset, 0xA0B0C0D0u);

  // Long names keep 32 characters and their NUL; a stored name without a
  // NUL ends with the field.
  print::font_library_entry_write({std::string(40, 'X'), 0, 0}, bytes);
  // The 32 characters kept take bytes 0 to 31, and byte 32 remains the zero the writer filled in.
  EXPECT_EQ(bytes[32], 0);
  EXPECT_EQ(print::font_library_entry_read(bytes).name, std::string(32, 'X'));
  // Overwrites the name field to its last byte, NUL included. The reader then has to stop by its
  // count of 33 and not run on into the length.
  std::fill(bytes.begin(), bytes.begin() + 33, 'Y');
  EXPECT_EQ(print::font_library_entry_read(bytes).name, std::string(33, 'Y'));
}

TEST(FontLibraryTest, FindsMembersWithoutRegardToCase) {
  PLANIFEX_REQUIRE_LZHUF_FIXTURES(fixtures);
  const auto text = read_file(fixtures / "keytable.txt");
  const auto blanks = read_file(fixtures / "blanks.txt");
  TempDir dir;
  const auto lib = dir.path() / "PLANIFEX.FNT";
  // The .lzh fixtures go in unchanged as whole members. EMPTY.FNT comes last on purpose: its
  // 4-byte header ends exactly at the end of the file.
  write_file(lib, make_library({{"phone.fnt", read_file(fixtures / "keytable.txt.lzh")},
                                {"CALENDAR.FNT", read_file(fixtures / "blanks.txt.lzh")},
                                {"EMPTY.FNT", header_only(0)}}));
  EXPECT_EQ(font_library_load(lib, "PHONE.FNT"), text);
  EXPECT_EQ(font_library_load(lib, "Calendar.fnt"), blanks);
  EXPECT_EQ(font_library_load(lib, "CALENDAR.FNT"), blanks);  // again: same bytes
  // An empty member as the last thing in the file.
  const auto empty = font_library_load(lib, "EMPTY.FNT");
  // An empty member must give an empty block, which is distinct from no block at all.
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(FontLibraryTest, LoadsFromTheCurrentDirectory) {
  TempDir dir;
  write_file(dir.path() / kFontLibraryFileName, make_library({{"PHONE.FNT", header_only(5)}}));
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const auto loaded = font_library_load("phone.fnt");
  const auto missing = font_library_load("CALENDAR.FNT");
  // The current directory belongs to the whole process. It is put back before the assertions
  // because a failing ASSERT leaves the test at once and would skip this line.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->size(), 5u);
  EXPECT_FALSE(missing.has_value());
}

TEST(FontLibraryTest, ReadsThroughTheFilesOfTheOperatingSystemInUse) {
  // A member of zero bits only expands to "ttt".
  const Bytes image = make_library({{"PHONE.FNT", header_only(3)}});
  platform::testing::MemoryFileSystem files("/home/user");
  files.add_file("/home/user/" + std::string(kFontLibraryFileName),
                 std::string(image.begin(), image.end()));
  files.add_file("/fonts/other.fnt", std::string(image.begin(), image.end()));
  platform::ScopedOs os;
  // font_library_load gets its files through platform::os() at each call, so the replacement must
  // be in place before the first load. The bare library name is then expected under /home/user.
  os.use(files);
  EXPECT_EQ(font_library_load("phone.fnt"), (Bytes{0x74, 0x74, 0x74}));
  EXPECT_EQ(font_library_load(std::filesystem::path("/fonts/other.fnt"), "PHONE.FNT"),
            (Bytes{0x74, 0x74, 0x74}));
  EXPECT_FALSE(font_library_load(std::filesystem::path("/fonts/missing.fnt"), "PHONE.FNT"));
}

TEST(FontLibraryTest, UsesOnlyTheLow16BitsOfTheMemberLength) {
  PLANIFEX_REQUIRE_LZHUF_FIXTURES(fixtures);
  TempDir dir;
  const auto lib = dir.path() / "PLANIFEX.FNT";
  // Adding 0x30000 changes only bits above the low 16: a length of 1000 would be stored as 197608,
  // and 197608 & 0xFFFF is 1000 again.
  write_file(lib, make_library({{"A", read_file(fixtures / "text.txt.lzh")}},
                               [](int, FontLibraryEntry& e) { e.length += 0x30000; }));
  EXPECT_EQ(font_library_load(lib, "A"), read_file(fixtures / "text.txt"));
}

TEST(FontLibraryTest, GivesNothingWhenTheMemberCannotBeLoaded) {
  struct Case {
    const char* what;
    Bytes image;
    const char* request;
  };
  // M0 to M7 fill the directory, while M8 has data in the image but no entry.
  std::vector<Member> nine;
  for (int i = 0; i < 9; ++i) nine.push_back({"M" + std::to_string(i), header_only(1)});
  auto full = make_library({{"A", header_only(3)}});
  // The sound image is 328 + 4 = 332 bytes. Cutting it to 300 breaks the directory, and dropping
  // the last byte leaves 3 of the 4 header bytes. Offset 5000 lies past the end, a length of 9
  // would need bytes up to 337, and 0x10002 keeps only 2 in its low 16 bits, less than a header.
  const std::vector<Case> cases = {
      {"directory cut short", Bytes(full.begin(), full.begin() + 300), "A"},
      {"name not there", full, "B"},
      {"unused entries match nothing, not even the empty name", full, ""},
      {"only eight entries are searched", make_library(nine), "M8"},
      {"header beyond the end of the file",
       make_library({{"A", header_only(3)}}, [](int, FontLibraryEntry& e) { e.offset = 5000; }),
       "A"},
      {"header cut short", Bytes(full.begin(), full.end() - 1), "A"},
      {"expanded length over 65,535", make_library({{"A", header_only(65536)}}), "A"},
      {"member longer than the file",
       make_library({{"A", header_only(3)}}, [](int, FontLibraryEntry& e) { e.length = 9; }), "A"},
      {"member length shorter than its header",
       make_library({{"A", header_only(3)}}, [](int, FontLibraryEntry& e) { e.length = 0x10002; }),
       "A"},
  };
  TempDir dir;
  EXPECT_FALSE(font_library_load(dir.path() / "missing.fnt", "A").has_value());
  for (const auto& c : cases) {
    // Names the case in a failure message, since all cases share the same assertion.
    SCOPED_TRACE(c.what);
    const auto lib = dir.path() / "lib.fnt";
    write_file(lib, c.image);
    EXPECT_FALSE(font_library_load(lib, c.request).has_value());
  }
  // The same library with a good request loads: the cases above fail for
  // their own reason.
  write_file(dir.path() / "lib.fnt", full);
  EXPECT_EQ(font_library_load(dir.path() / "lib.fnt", "a")->size(), 3u);
  write_file(dir.path() / "lib.fnt", make_library(nine));
  // M7 sits in the last entry searched, so M8 failing on this same library comes from the limit of
  // eight and not from a bad image.
  EXPECT_TRUE(font_library_load(dir.path() / "lib.fnt", "M7").has_value());
}

TEST(FontLibraryTest, TruncatedMemberExpandsToItsLengthFromZeroBits) {
  PLANIFEX_REQUIRE_LZHUF_FIXTURES(fixtures);
  const auto expected = read_file(fixtures / "big.bin");
  TempDir dir;
  const auto lib = dir.path() / "PLANIFEX.FNT";
  // Only the directory's length shrinks; the file keeps the whole member. The loader therefore
  // reads 2000 bytes, 4 of header and 1996 of code, while the header still asks for the full
  // expanded length.
  write_file(lib, make_library({{"BIG", read_file(fixtures / "big.bin.lzh")}},
                               [](int, FontLibraryEntry& e) { e.length = 2000; }));
  const auto out = font_library_load(lib, "BIG");
  ASSERT_TRUE(out.has_value());
  ASSERT_EQ(out->size(), expected.size());
  // What the kept bytes code comes out right.
  EXPECT_TRUE(std::equal(out->begin(), out->begin() + 1000, expected.begin()));
}

}  // namespace
