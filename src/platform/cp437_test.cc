// Code page 437 map: every code shows as one distinct printable character,
// the glyph of the standard table, the map inverts, and the fallback without
// UTF-8 uses line drawing where the PC draws lines.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>
#include <string_view>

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

// The standard code page 437 table, sixteen codes to a line, with the PC
// glyphs of the control range; 0x00 shows blank, 0xFF is the no-break space.
// clang-format off
constexpr std::u32string_view kCodePage437[16] = {
    U" \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C",
    U"\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC",
    U" !\"#$%&'()*+,-./",
    U"0123456789:;<=>?",
    U"@ABCDEFGHIJKLMNO",
    U"PQRSTUVWXYZ[\\]^_",
    U"`abcdefghijklmno",
    U"pqrstuvwxyz{|}~\u2302",
    U"ÇüéâäàåçêëèïîìÄÅ",
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",
    U"áíóúñÑªº¿⌐¬½¼¡«»",
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧",
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",
    U"αßΓπΣσµτΦΘΩδ∞φε∩",
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};
// clang-format on

TEST(Cp437Test, EveryCodeShowsItsGlyphOfTheStandardTable) {
  for (int code = 0; code < 256; ++code) {
    const std::u32string_view line = kCodePage437[code / 16];
    ASSERT_EQ(line.size(), 16u) << "line " << code / 16;
    EXPECT_EQ(static_cast<std::uint32_t>(cp437_to_unicode(static_cast<std::uint8_t>(code))),
              static_cast<std::uint32_t>(line[static_cast<std::size_t>(code % 16)]))
        << "code 0x" << std::hex << code;
  }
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
  // Every box-drawing code draws the line-drawing piece of its shape, single
  // and double lines alike: x │, q ─, the corners l ┌ m └ k ┐ j ┘, the tees
  // t ├ u ┤ v ┴ w ┬, and n ┼.
  const std::string_view box_pieces =
      "x"                 // B3 │
      "uuukkuxkjjjk"      // B4-BF ┤╡╢╖╕╣║╗╝╜╛┐
      "mvwtqnttmlvwtqnv"  // C0-CF └┴┬├─┼╞╟╚╔╩╦╠═╬╧
      "vwwmmllnnjl";      // D0-DA ╨╤╥╙╘╒╓╫╪┘┌
  for (std::size_t i = 0; i < box_pieces.size(); ++i) {
    const int code = 0xB3 + static_cast<int>(i);
    const Cp437Fallback f = cp437_fallback(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(f.line_drawing) << "code " << std::hex << code;
    EXPECT_EQ(f.character, box_pieces[i]) << "code " << std::hex << code;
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
