// Code page 437 map: every code shows as one distinct printable character,
// the map inverts, and the fallback without UTF-8 uses line drawing where
// the PC draws lines.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

namespace platform {
namespace {

TEST(Cp437Test, EveryCodeIsADistinctOneColumnCharacter) {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(c).second)
        << "code " << code << " repeats U+" << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(c)), 1) << "code " << code;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  EXPECT_EQ(cp437_to_unicode(0), U' ');
}

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    std::uint8_t code;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x01, U'\u263A'}, {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x11, U'\u25C4'}, {0x1A, U'\u2192'},
      {0x41, U'A'},      {0x7F, U'\u2302'}, {0x82, U'\u00E9'}, {0x9C, U'\u00A3'}, {0xB0, U'\u2591'},
      {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp437_to_unicode(c.code), c.unicode) << "code " << int{c.code};
}

TEST(Cp437Test, UnicodeMapsBackToEveryCode) {
  for (int code = 1; code < 256; ++code) {
    const auto back = unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_FALSE(unicode_to_cp437(U'\u20AC').has_value());  // the euro sign is not in the code page
  EXPECT_FALSE(unicode_to_cp437(U'\u00E3').has_value());
}

TEST(Cp437Test, FallbackDrawsLinesWithTheLineDrawingSet) {
  const std::string acs_letters = "lmkjtuvwqxna0`fg~,+.-hiosyz{|}";
  struct Case {
    std::uint8_t code;
    bool line_drawing;
    char character;
  };
  const Case cases[] = {
      {0xDA, true, 'l'},  {0xC9, true, 'l'},  // single and double corners alike
      {0xC4, true, 'q'},  {0xCD, true, 'q'},  {0xB3, true, 'x'},  {0xBA, true, 'x'},
      {0xC5, true, 'n'},  {0xCE, true, 'n'},  {0xBC, true, 'j'},  {0xB0, true, 'a'},
      {0xB2, true, 'a'},  {0xDB, true, '0'},  {0x10, true, '+'},  {0x1B, true, ','},
      {0x82, false, 'e'}, {0x41, false, 'A'}, {0x00, false, ' '}, {0xFF, false, ' '},
  };
  for (const Case& c : cases) {
    const Cp437Fallback f = cp437_fallback(c.code);
    EXPECT_EQ(f.line_drawing, c.line_drawing) << "code " << int{c.code};
    EXPECT_EQ(f.character, c.character) << "code " << int{c.code};
  }
  for (int code = 0; code < 256; ++code) {
    const Cp437Fallback f = cp437_fallback(static_cast<std::uint8_t>(code));
    if (f.line_drawing) {
      EXPECT_NE(acs_letters.find(f.character), std::string::npos) << "code " << code;
    } else {
      EXPECT_TRUE(f.character >= 0x20 && f.character < 0x7F) << "code " << code;
    }
  }
}

}  // namespace
}  // namespace platform
