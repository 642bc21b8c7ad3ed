// Alarm messages: what may be kept (UTF-8 text of up to 40 characters
// without control characters) and the blanks trimmed at both ends.
#include "tocsin/alarm_message.h"

#include <gtest/gtest.h>

#include <string>

namespace tocsin {
namespace {

// Runs message_check over a table of texts, each paired with the exact reason expected, where an
// empty reason means that the text may be kept, and runs message_trim over texts with blanks. The
// two functions are tested apart: nothing here trims a text before it is checked. Bytes outside
// ASCII are written as hex escapes, so the cases do not depend on the encoding of the source file.
TEST(AlarmMessageTest, TextOfUpToFortyCharactersWithoutControlsIsKept) {
  // A limit that counted bytes would refuse this text; with one x added it has 41 characters and
  // must be refused.
  std::string forty_e_acute;
  for (int i = 0; i < 40; ++i) forty_e_acute += "\xC3\xA9";
  struct Case {
    // A std::string rather than a C string, so that the row built with length 5 keeps its NUL and
    // the x behind it.
    std::string text;
    const char* wrong;
  };
  // clang-format off
  const Case cases[] = {
      {"Call the dentist",           ""},
      {"",                           ""},
      {std::string(40, 'x'),         ""},
      {forty_e_acute,                ""},  // 80 bytes, 40 characters
      {"Caf\xC3\xA9 \xE2\x82\xAC 5 \xF0\x9F\x94\x94", ""},
      {std::string(41, 'x'),         "is longer than 40 characters"},
      {forty_e_acute + "x",          "is longer than 40 characters"},
      {"bell\a",                     "contains a control character"},
      {"tab\there",                  "contains a control character"},
      {"line\nfeed",                 "contains a control character"},
      {"\x1b[2Jclear",               "contains a control character"},
      {"del\x7f",                    "contains a control character"},
      {"csi\xC2\x9B" "2J",           "contains a control character"},
      {"latin1 caf\xE9",             "is not UTF-8 text"},
      {"\xFF",                       "is not UTF-8 text"},
      {"overlong \xC0\xAF",          "is not UTF-8 text"},
      {"overlong \xE0\x80\xAF",      "is not UTF-8 text"},
      {"surrogate \xED\xA0\x80",     "is not UTF-8 text"},
      {"too high \xF4\x90\x80\x80",  "is not UTF-8 text"},
      {"cut \xE2\x82",               "is not UTF-8 text"},
      {std::string("nul\0x", 5),     "contains a control character"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(message_check(c.text), c.wrong) << c.text;
}

TEST(AlarmMessageTest, BlanksAtBothEndsGo) {
  EXPECT_EQ(message_trim("  Call home   "), "Call home");
  EXPECT_EQ(message_trim(std::string(40, ' ')), "");
  // Blanks inside the text are the user's own and stay as they are, both of them.
  EXPECT_EQ(message_trim("a  b"), "a  b");
}

}  // namespace
}  // namespace tocsin
