// The UTF-8 coder at the edges of its table: the last and first code point
// of each length, overlong forms, surrogates, U+10FFFF and U+110000, lone
// continuation bytes and sequences cut short, each with the exact steps a
// decoder takes through it.
#include "platform/os/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {
namespace {

// The steps through bytes: "U+XXXX/n" for a character of n bytes, "bad/n"
// for an ill-formed sequence skipped by n bytes.
std::string steps_of(std::string_view bytes) {
  std::string out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Each call sees only the rest of the string, so a step's result cannot depend on the bytes
    // before it. The loop ends because a step takes at least one byte, even on ill-formed input.
    const Utf8Step step = utf8_step(bytes.substr(at));
    char text[32];
    if (step.character) {
      // %04X pads to four digits but does not cut longer values, so 0x41 prints as U+0041 and the
      // highest code point as U+10FFFF.
      std::snprintf(text, sizeof text, "U+%04X/%zu", static_cast<unsigned>(*step.character),
                    step.length);
    } else {
      std::snprintf(text, sizeof text, "bad/%zu", step.length);
    }
    if (!out.empty()) out += ' ';
    out += text;
    at += step.length;
  }
  return out;
}

// One input and the exact steps expected through it; what names the case in a failure message. The
// bytes are a view because a plain literal would end at its first NUL, so the NUL case gives its
// length explicitly.
struct DecodeCase {
  const char* what;
  std::string_view bytes;
  const char* steps;
};

TEST(Utf8Test, DecodesEachEdgeOfTheTableExactly) {
  // The steps pin down how far each bad sequence is skipped, not just that it is refused. F0 9F C3
  // A9 is bad/2 and then U+00E9/2: the two bytes that fitted go together, and C3 starts a new
  // character.
  const DecodeCase cases[] = {
      {"ASCII and the last one-byte", "A\x7F", "U+0041/1 U+007F/1"},
      {"NUL is a character", std::string_view("\0", 1), "U+0000/1"},
      {"first two-byte", "\xC2\x80", "U+0080/2"},
      {"last two-byte", "\xDF\xBF", "U+07FF/2"},
      {"first three-byte", "\xE0\xA0\x80", "U+0800/3"},
      {"last before surrogates", "\xED\x9F\xBF", "U+D7FF/3"},
      {"first after surrogates", "\xEE\x80\x80", "U+E000/3"},
      {"byte order mark", "\xEF\xBB\xBF", "U+FEFF/3"},
      {"last three-byte", "\xEF\xBF\xBF", "U+FFFF/3"},
      {"first four-byte", "\xF0\x90\x80\x80", "U+10000/4"},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", "U+10FFFF/4"},
      {"U+110000 refused", "\xF4\x90\x80\x80", "bad/1 bad/1 bad/1 bad/1"},
      {"F5 lead refused", "\xF5\x80\x80\x80", "bad/1 bad/1 bad/1 bad/1"},
      {"FF refused", "\xFF", "bad/1"},
      {"overlong NUL", "\xC0\x80", "bad/1 bad/1"},
      {"overlong slash", "\xC1\xAF", "bad/1 bad/1"},
      {"overlong three-byte", "\xE0\x80\xAF", "bad/1 bad/1 bad/1"},
      {"overlong U+07FF", "\xE0\x9F\xBF", "bad/1 bad/1 bad/1"},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", "bad/1 bad/1 bad/1 bad/1"},
      {"high surrogate", "\xED\xA0\x80", "bad/1 bad/1 bad/1"},
      {"low surrogate", "\xED\xBF\xBF", "bad/1 bad/1 bad/1"},
      {"surrogate pair (CESU-8)", "\xED\xA0\xBD\xED\xB8\x80",
       "bad/1 bad/1 bad/1 bad/1 bad/1 bad/1"},
      {"lone continuation", "\x80" "A", "bad/1 U+0041/1"},
      {"two-byte cut by its end", "\xC3", "bad/1"},
      {"three-byte cut by its end", "\xE2\x82", "bad/2"},
      {"four-byte cut by its end", "\xF0\x9F\x98", "bad/3"},
      {"cut by an ASCII byte", "\xE2\x82" "A", "bad/2 U+0041/1"},
      {"cut by a new lead", "\xF0\x9F\xC3\xA9", "bad/2 U+00E9/2"},
      {"good after bad", "\xC0\xE2\x82\xAC", "bad/1 U+20AC/3"},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(steps_of(c.bytes), c.steps) << c.what;
    // The expectation for utf8_decode is derived from the same row: one bad step anywhere means
    // the whole string must give nothing, and otherwise it must decode.
    const bool well_formed = std::string_view(c.steps).find("bad") == std::string_view::npos;
    EXPECT_EQ(utf8_decode(c.bytes).has_value(), well_formed) << c.what;
  }
}

TEST(Utf8Test, DecodesAWholeStringOrNothing) {
  // One character of each length, from one byte to four, so the position has to advance by a
  // different amount each time.
  EXPECT_EQ(utf8_decode(std::string_view("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")),
            std::u32string({U'a', 0xE9, 0x20AC, 0x1F600}));
  EXPECT_EQ(utf8_decode(std::string_view("")), std::u32string());
  // The three good letters before the surrogate are not returned either. The empty string above,
  // by contrast, is a success with no characters.
  EXPECT_EQ(utf8_decode(std::string_view("abc\xED\xA0\x80")), std::nullopt);
}

// A value and the exact bytes it must be written as. Values that are no scalars expect EF BF BD.
struct EncodeCase {
  char32_t c;
  std::string_view bytes;
};

TEST(Utf8Test, EncodesTheShortestFormAndNonScalarsAsReplacement) {
  // The pairs on either side of a length change, such as 0x7F and 0x80 or 0x7FF and 0x800, would
  // catch a boundary that is off by one.
  const EncodeCase cases[] = {
      {0x00, std::string_view("\0", 1)},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2591, "\xE2\x96\x91"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const EncodeCase& c : cases) {
    // Comparing the view checks the size as well as the bytes, so a stray trailing zero from the
    // four-byte array would fail.
    EXPECT_EQ(utf8_encode(c.c).view(), c.bytes) << static_cast<unsigned>(c.c);
    // Starting from a non-empty string shows that utf8_append adds to what is there and does not
    // replace it.
    std::string appended = "x";
    utf8_append(appended, c.c);
    EXPECT_EQ(appended, "x" + std::string(c.bytes)) << static_cast<unsigned>(c.c);
  }
}

}  // namespace
}  // namespace platform
