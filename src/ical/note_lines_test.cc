// Lines of UTF-8 text as note rows, and a note's rows as lines.
#include "ical/note_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/note_record.h"
#include "records/records_testing.h"

namespace ical {
namespace {

// Checks the way from UTF-8 lines to note rows and back: wrapping and line ends first, then
// refused characters with their place, then the round trip through stored text. The row helper
// makes one stored row, and tests join several to form a whole note.
std::string row(std::string_view text) { return records_testing::note_row(text); }

TEST(NoteLinesTest, LinesBecomeRowsWrappedAtTheRowWidth) {
  // Exactly one row's width: this length stays whole, and two characters more start a second row.
  const std::string seventy_four(74, 'a');
  struct Case {
    const char* name;
    std::string lines;
    std::vector<std::string> rows;
  };
  // In the wrapped case the line has 76 characters and its last usable blank at index 73; that
  // blank is dropped, leaving 73 characters and "zz". The cut without a blank drops nothing. A
  // last line feed adds no row, while an empty line between others does.
  const Case cases[] = {
      {"plain", "one\ntwo", {"one", "two"}},
      {"CR LF and a last line feed", "one\r\ntwo\n", {"one", "two"}},
      {"a carriage return ending the text", "one\ntwo\r", {"one", "two"}},
      {"nothing", "", {}},
      {"a blank line kept", "one\n\ntwo", {"one", "", "two"}},
      {"a tab is a blank", "a\tb", {"a b"}},
      {"exactly a row", seventy_four, {seventy_four}},
      {"wrapped after the last blank",
       std::string(68, 'x') + " yyyy zz",
       {std::string(68, 'x') + " yyyy", "zz"}},
      {"cut without a blank", seventy_four + "bc", {seventy_four, "bc"}},
      {"line drawing and a symbol", "\u2500\u2502 \u263A \u00E9", {"\xC4\xB3 \x01 \x82"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rows = note_rows(c.lines);
    // ASSERT leaves the test here, before *rows is read from a failed result.
    ASSERT_TRUE(rows.ok()) << rows.error().text();
    EXPECT_EQ(*rows, c.rows);
  }
}

TEST(NoteLinesTest, ACharacterWithoutACodePageFormIsRefusedWhereItStands) {
  struct Case {
    std::string lines;
    std::size_t line, column;
    char32_t character;
    const char* text;
  };
  // Columns count characters, not bytes. U+0001 is refused although the byte 0x01 is a valid row
  // character, reached from U+263A. The zero case passes its length because a plain literal would
  // end at the zero. C0 AF is an overlong form, which UTF-8 forbids.
  const Case cases[] = {
      {"ok\nprice 5\u20AC", 2, 8, 0x20AC, "line 2, column 8: U+20AC has no code page 437 form"},
      {"\U0001F600", 1, 1, 0x1F600, "line 1, column 1: U+1F600 has no code page 437 form"},
      {"a\x01", 1, 2, 0x01, "line 1, column 2: U+0001 has no code page 437 form"},
      {std::string("a\0b", 3), 1, 2, 0, "line 1, column 2: U+0000 has no code page 437 form"},
      {"ab\xC0\xAF", 1, 3, 0xFFFD, "line 1, column 3: the bytes are not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto rows = note_rows(c.lines);
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.error().line, c.line);
    EXPECT_EQ(rows.error().column, c.column);
    EXPECT_EQ(rows.error().character, c.character);
    EXPECT_EQ(rows.error().text(), c.text);
  }
}

TEST(NoteLinesTest, ANoteReadOutAsLinesAndWrittenBackIsTheNoteItWas) {
  // The bytes 0x0D and 0x10 are symbols in a stored row. They come out as U+266A and U+25BA, so
  // the first is not taken for a carriage return on the way back.
  const std::string stored = row("") + row("  indented, then blanks   ") + row("\xC4\xC4\xB3\x0D\x10") +
                             row("") + row(std::string(74, 'z'));
  EXPECT_EQ(note_lines(stored),
            "\n  indented, then blanks\n\u2500\u2500\u2502\u266A\u25BA\n\n" +
                std::string(74, 'z'));
  const auto rows = note_rows(note_lines(stored));
  ASSERT_TRUE(rows.ok()) << rows.error().text();
  // Trailing blanks were lost in the lines; note_rows_text pads each row again, which makes the
  // texts equal.
  EXPECT_EQ(note_rows_text(*rows), stored);
}

TEST(NoteLinesTest, RowsAfterTheLastNonBlankOneAreNotPartOfTheNote) {
  // Blank rows are dropped only after the last row with text; the round trip above keeps those in
  // between.
  EXPECT_EQ(note_lines(row("a") + row("") + row("  ")), "a");
  EXPECT_EQ(note_rows_text({"a", "", ""}), row("a"));
  EXPECT_EQ(note_rows_text({}), "");
  EXPECT_TRUE(stored_rows(row("")).empty());
}

}  // namespace
}  // namespace ical
