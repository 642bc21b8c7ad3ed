// The setup-string notation both ways, and what a round trip keeps.
#include "print/setup_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the notation both ways over tables of cases, then takes every byte from 1 to 255 to text
// and back on its own. The helper builds strings from numbers, so that control bytes and a zero in
// the middle can be listed; a string made from a plain literal would end at that zero.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += static_cast<char>(v);
  return out;
}

TEST(SetupStringTest, TextBecomesBytes) {
  // In "<<27>>" the first "<" has no digit after it and stands for itself, "<27>" then gives one
  // byte, and the last ">" is plain again: three bytes in all.
  struct Case {
    const char* text;
    std::string expected;
  };
  // clang-format off
  const Case cases[] = {
      {"<esc>E<12>",      bytes({27, 69, 12})},
      {"<ESC>(s16.6H",    bytes({27, 40, 115, 49, 54, 46, 54, 72})},
      {"<Esc>",           bytes({27})},
      {"<300>",           bytes({44})},
      {"<015>",           bytes({15})},
      {"<ABC>",           "<ABC>"},
      {"<>",              "<>"},
      {"<12",             "<12"},
      {"<1 2>",           "<1 2>"},
      {"<ES>",            "<ES>"},
      {"a<0>b",           "a"},
      {"x<256>y",         "x"},
      {"<<27>>",          bytes({'<', 27, '>'})},
      {"<Download Font>", "<Download Font>"},
      {"",                ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(setup_text_to_string(c.text), c.expected);
  }
}

TEST(SetupStringTest, BytesBecomeText) {
  // The values sit on both sides of the plain range: 31 and 123 are written as numbers, 32 and 122
  // as characters.
  struct Case {
    std::string bytes;
    const char* expected;
  };
  // clang-format off
  const Case cases[] = {
      {bytes({27, 40, 115, 49, 54, 46, 54, 72}), "<ESC>(s16.6H"},
      {bytes({15}),                              "<15>"},
      {bytes({' ', 'z', '{', 127, 200}),         " z<123><127><200>"},
      {bytes({31, 32}),                          "<31> "},
      {bytes({'a', 0, 'b'}),                     "a"},
      {"",                                       ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(setup_string_to_text(c.bytes), c.expected);
  }
}

TEST(SetupStringTest, EveryByteButZeroComesBackFromItsText) {
  // Starts at 1 because a zero byte ends the string and would come back as an empty one.
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(setup_text_to_string(setup_string_to_text(one)), one) << b;
  }
}

}  // namespace
