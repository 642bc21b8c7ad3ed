// Text files: code page 437 written as UTF-8 reads back unchanged; reading
// keeps to the DOS text mode's line ends and Ctrl-Z, decodes UTF-8 and takes
// anything else as code page 437 bytes.
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/bytes_testing.h"

namespace platform {
namespace {

using platform::testing::bytes_of;

// Feeds tables of short inputs to utf8_from_cp437 and text_file_decode and compares the resulting
// bytes, lines and flags. Writing and reading are first tested apart, then joined in a round trip
// over the nonzero codes. Each decoding case goes through bytes_of, because the decoder takes raw
// bytes and decides for itself whether they are UTF-8.
TEST(TextFileTest, Cp437IsWrittenAsTheCharactersTheScreenShows) {
  // clang-format off
  const struct Case {
    // A std::string carries its own length, which the case with a zero byte in the middle needs.
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"plain text",                "plain text"},
      {"Caf\x82 na\x8Bve",          "Caf\u00E9 na\u00EFve"},
      {"\xC9\xCD\xBB \xB3 \xC0\xC4", "\u2554\u2550\u2557 \u2502 \u2514\u2500"},
      // Control codes are glyphs on the PC screen, never control characters.
      {"\x0D\x0A\x09\x1A\x7F",      "\u266A\u25D9\u25CB\u2192\u2302"},
      {std::string("a\0b", 3),      "a b"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(utf8_from_cp437(c.cp437), c.utf8) << c.cp437;
}

TEST(TextFileTest, LinesFollowTheDosTextMode) {
  using Lines = std::vector<std::string>;
  // clang-format off
  const struct Case {
    const char* name;
    std::string file;
    Lines lines;
    // False when characters follow the last line feed, whether the file stops there or Ctrl-Z cuts
    // it off; text with no characters at all counts as ended.
    bool ended;
  } cases[] = {
      {"line feeds",                  "one\ntwo\n",            {"one", "two"},        true},
      {"no final line feed",          "one\ntwo",              {"one", "two"},        false},
      {"empty file",                  "",                      {},                    true},
      {"empty lines",                 "\n\none\n",             {"", "", "one"},       true},
      {"CR LF",                       "one\r\ntwo\r\n",        {"one", "two"},        true},
      {"a CR alone stays",            "one\rtwo\n",            {"one\rtwo"},          true},
      {"only the CR next to the LF",  "one\r\r\n",             {"one\r"},             true},
      {"a CR at the very end stays",  "one\r",                 {"one\r"},             false},
      {"Ctrl-Z ends the text",        "one\ntwo\x1Athree\n",   {"one", "two"},        false},
      {"Ctrl-Z after a line end",     "one\r\n\x1A",           {"one"},               true},
      {"Ctrl-Z first",                "\x1Aone\n",             {},                    true},
      {"a tab is one blank",          "a\tb\n",                {"a b"},               true},
  };
  // clang-format on
  for (const Case& c : cases) {
    // In "one\r\r\n" the second carriage return pushes the first into the line, and the line feed
    // then drops the second, leaving "one\r".
    const TextFileLines read = text_file_decode(bytes_of(c.file));
    EXPECT_EQ(read.lines, c.lines) << c.name;
    EXPECT_EQ(read.last_line_ended, c.ended) << c.name;
  }
}

// The choice is made for the text as a whole: a single ill-formed sequence turns all of it into
// code page 437 bytes, so the expected line then repeats the input bytes, apart from tabs.
TEST(TextFileTest, Utf8IsDecodedAndAnythingElseIsCodePage437) {
  // clang-format off
  const struct Case {
    const char* name;
    std::string file;
    // Lines are split on decoded characters before these become code page bytes. U+25D9 therefore
    // puts a 0x0A inside the line without ending it.
    std::string line;
    bool utf8;
  } cases[] = {
      {"accents and box drawing",   "Caf\u00E9 \u2554\u2550\u2557\n",  "Caf\x82 \xC9\xCD\xBB", true},
      {"outside the code page",     "5 \u20AC, \u00E3\n",             "5 ?, ?",              true},
      {"a four-byte character",     "a\U0001F600b\n",                 "a?b",                 true},
      {"byte order mark dropped",   "\uFEFFtext\n",                   "text",                true},
      {"a glyph that is a line feed byte", "a\u25D9b\n",             "a\x0A" "b",           true},
      {"code page 437 bytes",       "Caf\x82 \xC9\xCD\xBB\n",         "Caf\x82 \xC9\xCD\xBB", false},
      {"a tab among them",          "\x82\tx\n",                      "\x82 x",              false},
      {"an overlong form",          "a\xC0\xAF\n",                    "a\xC0\xAF",           false},
      {"a surrogate",               "a\xED\xA0\x80\n",                "a\xED\xA0\x80",       false},
      {"above U+10FFFF",            "a\xF4\x90\x80\x80\n",            "a\xF4\x90\x80\x80",   false},
      {"cut short at the end",      "a\xE2\x94",                      "a\xE2\x94",           false},
      {"a lone continuation byte",  "\xB3 line\n",                    "\xB3 line",           false},
  };
  // clang-format on
  for (const Case& c : cases) {
    const TextFileLines read = text_file_decode(bytes_of(c.file));
    // Stops the test here when there is no line, since lines[0] below would then read past the
    // end.
    ASSERT_EQ(read.lines.size(), 1u) << c.name;
    EXPECT_EQ(read.lines[0], c.line) << c.name;
    EXPECT_EQ(read.utf8, c.utf8) << c.name;
  }
}

TEST(TextFileTest, EveryCodeReadsBackFromItsUtf8) {
  std::string line;
  // Starts at 1 because a zero byte is written as a blank and would come back as 0x20.
  for (int code = 1; code < 256; ++code) line += static_cast<char>(code);
  // The codes 0x0A, 0x0D and 0x1A leave as glyphs, so the line feed added here is the only control
  // character in the file and the result is one line.
  const std::string file = utf8_from_cp437(line) + "\n";
  const TextFileLines read = text_file_decode(bytes_of(file));
  EXPECT_TRUE(read.utf8);
  ASSERT_EQ(read.lines.size(), 1u);
  EXPECT_EQ(read.lines[0], line);
}

}  // namespace
}  // namespace platform
