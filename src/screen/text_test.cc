// Blank-padded text helpers.
#include "screen/text.h"

#include <gtest/gtest.h>

namespace {

// Runs the helpers on short strings and compares the whole text afterwards, so a wrong length
// fails as well as a wrong character.
TEST(TextTest, TrimAndSetLength) {
  std::string s = "abc   ";
  EXPECT_EQ(text_trim(s), 3);
  EXPECT_EQ(s, "abc");
  std::string blanks = "    ";
  EXPECT_EQ(text_trim(blanks), 0);
  // Here s is still the trimmed "abc", so 5 pads it and the later 2 cuts it.
  text_set_length(s, 5);
  EXPECT_EQ(s, "abc  ");
  text_set_length(s, 2);
  EXPECT_EQ(s, "ab");
}

TEST(TextTest, ShiftsKeepTheLength) {
  struct Case {
    const char* before;
    int pos;
    bool left;
    const char* after;
  };
  // Position 4 is just past the end of "abcd" and -1 just before its start, so both leave it
  // unchanged.
  const Case cases[] = {
      {"abcd", 1, true, "acd "},  {"abcd", 3, true, "abc "},  {"abcd", 4, true, "abcd"},
      {"abcd", 1, false, "a bc"}, {"abcd", 0, false, " abc"}, {"abcd", -1, false, "abcd"},
  };
  for (const Case& c : cases) {
    std::string s = c.before;
    if (c.left) {
      text_shift_left(s, c.pos);
    } else {
      text_shift_right(s, c.pos);
    }
    EXPECT_EQ(s, c.after) << c.before << " " << c.pos;
  }
}

TEST(TextTest, BlankAndReplace) {
  EXPECT_TRUE(text_is_blank(""));
  EXPECT_TRUE(text_is_blank("   "));
  EXPECT_FALSE(text_is_blank("  x "));
  std::string s = "a_b_c";
  EXPECT_EQ(text_replace_char(s, '_', ' '), 2);
  EXPECT_EQ(s, "a b c");
}

}  // namespace
