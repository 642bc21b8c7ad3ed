// Tests of the font library builder: what it packs loads back with
// font_library_load, and what the loader could not read is refused.
#include "fontlib/font_library_builder.h"

#include <gtest/gtest.h>

#include <random>

#include "lzhuf/lzhuf_fixtures_testing.h"
#include "print/fontlib/font_library.h"

namespace {

using print::testing::TempDir;
using print::testing::write_file;
using tools::FontLibraryMember;
using Bytes = std::vector<std::uint8_t>;

// Packs members into a library in memory, writes it to a temporary folder and asks
// font_library_load for them, so builder and loader are checked against each other and not against
// stored bytes. A second test passes member lists that each break one limit and expects the
// builder's result to hold a message, a string, in place of the bytes. The small helpers supply
// the member data, readable or noisy.
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The fixed seed makes every run use the same bytes, each the low eight bits of one draw; such
// noise hardly compresses.
Bytes random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

TEST(FontLibraryBuildTest, EveryMemberLoadsBack) {
  // RANDOM stays 535 bytes under 65,535 because noise grows a little when compressed; FULL may use
  // the whole length since its equal bytes shrink.
  const std::vector<FontLibraryMember> members = {
      {"PHONE.FNT", text("\x1b)s26W soft font header and glyphs")},
      {"calendar.fnt", Bytes(5000, ' ')},
      {"EMPTY", {}},
      {"RANDOM", random_bytes(65000, 1)},
      {"FULL", Bytes(65535, 0x41)},
      {std::string(32, 'N'), text("longest name")},
  };
  auto built = tools::font_library_build(members);
  // The message is evaluated only when the check fails, which is when the result holds a string
  // and std::get can return it.
  ASSERT_TRUE(std::holds_alternative<Bytes>(built)) << std::get<std::string>(built);
  TempDir dir;
  const auto lib = dir.path() / kFontLibraryFileName;
  write_file(lib, std::get<Bytes>(built));
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    // A member that is not found compares unequal even to empty data, so EMPTY must come back as
    // present with no bytes.
    EXPECT_EQ(font_library_load(lib, m.name), m.data);
  }
  // Stored in lower case and asked for in capitals: the lookup ignores case.
  EXPECT_EQ(font_library_load(lib, "CALENDAR.FNT"), members[1].data);
  EXPECT_FALSE(font_library_load(lib, "OTHER").has_value());
  EXPECT_FALSE(font_library_load(lib, "").has_value());
}

TEST(FontLibraryBuildTest, RefusesWhatTheLoaderCouldNotRead) {
  struct Case {
    const char* what;
    std::vector<FontLibraryMember> members;
  };
  // Names M0 to M8 are valid and distinct and the data is empty, which leaves the count as the
  // reason for refusal.
  std::vector<FontLibraryMember> nine;
  for (int i = 0; i < 9; ++i) nine.push_back({"M" + std::to_string(i), {}});
  // The NUL case passes its length of 3, since a string made from the bare literal would end
  // before the NUL and be the valid name "A".
  const std::vector<Case> cases = {
      {"nine members", nine},
      {"empty name", {{"", {}}}},
      {"name of 33 characters", {{std::string(33, 'N'), {}}}},
      {"name with a NUL", {{std::string("A\0B", 3), {}}}},
      {"the same name twice", {{"PHONE.FNT", {}}, {"phone.FNT", {}}}},
      {"member over 65,535 bytes", {{"BIG", Bytes(65536, ' ')}}},
      {"member that compresses to over 65,535 bytes", {{"NOISE", random_bytes(65535, 2)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto built = tools::font_library_build(c.members);
    ASSERT_TRUE(std::holds_alternative<std::string>(built));
    EXPECT_FALSE(std::get<std::string>(built).empty());
  }
  // Without M8 eight members remain and must build, which pins the limit between eight and nine.
  nine.pop_back();
  EXPECT_TRUE(std::holds_alternative<Bytes>(tools::font_library_build(nine)));
}

}  // namespace
