// Typing, word wrap, New line, Tab, Backspace, deletions, the reflow check and
// paragraph format, driven through editor_run with keys on the scripted
// console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_testing.h"

namespace {

using namespace editor_testing;
namespace k = platform::keys;

std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a,
                                     const std::vector<std::uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct EditCase {
  const char* name;
  std::vector<std::string> initial;  // rows from row 0
  std::vector<std::uint16_t> keys;   // Esc is added
  std::vector<std::string> want;     // rows from row 0
  int want_row;                      // cursor: screen row, column
  int want_col;
  char auto_format = 'N';
  bool scroll_lock = false;
  int first_row = 0;  // grid row of the first initial and wanted row
  int top = 0;        // grid row shown on screen row 0 at the end
};

class EditorTypingTest : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

const std::string k68a(68, 'a');
const std::string k74x(74, 'x');
const std::string k60a(60, 'a');
const std::string k70a(70, 'a');
const std::string k36a(36, 'a'), k37b(37, 'b'), k36c(36, 'c'), k36d(36, 'd');
// To screen row 16 of the grid's last page: grid row 156, two rows above
// the last.
const std::vector<std::uint16_t> kToRow156 =
    std::vector<std::uint16_t>(9, k::PgDn) + std::vector<std::uint16_t>{k::ctrl('b'), k::Up, k::Up};

// clang-format off
const EditCase kCases[] = {
    {"TypeOnEmptyGrid", {}, typing("hello"), {"hello", ""}, 0, 5},
    {"OverwriteReplaces", {"abcdef"}, typing("XY"), {"XYcdef"}, 0, 2},
    {"InsertPushesRight", {"abcdef"}, std::vector<std::uint16_t>{k::Ins} + typing("XY"), {"XYabcdef"}, 0, 2},
    {"ParagraphWrapsAtWords", {},
     typing("Meeting with the architects about the new library wing, bring the drawings and the budget sheets for March"),
     {"Meeting with the architects about the new library wing, bring the", "drawings and the budget sheets for March", ""},
     1, 40},
    {"ParagraphWrapsTheSameWithAutoFormat", {},
     typing("Meeting with the architects about the new library wing, bring the drawings and the budget sheets for March"),
     {"Meeting with the architects about the new library wing, bring the", "drawings and the budget sheets for March", ""},
     1, 40, 'Y'},
    // Overwrite typing at column 73 wraps the word that ends there.
    {"OverwriteAtColumn73Wraps", {k68a + " word"}, std::vector<std::uint16_t>{k::End} + typing("x"),
     {k68a, "wordx", ""}, 1, 5},
    // Inserting before a full row: the last word moves down; without
    // automatic format the following row keeps the blank the wrap put there.
    {"InsertWrapWithoutAutoFormat", {k60a + " bbbbbbb cc", "dd ee"}, std::vector<std::uint16_t>{k::Ins} + typing("zz "),
     {"zz " + k60a + " bbbbbbb", "cc", " dd ee", ""}, 0, 3},
    {"InsertWrapWithAutoFormat", {k60a + " bbbbbbb cc", "dd ee"}, std::vector<std::uint16_t>{k::Ins} + typing("zz "),
     {"zz " + k60a + " bbbbbbb", "cc dd ee", ""}, 0, 3, 'Y'},
    {"NewLineOverwriteOnlyMoves", {"abcdef", "next"}, {k::Right, k::Right, k::Enter}, {"abcdef", "next"}, 1, 0},
    {"NewLineInsertSplits", {"abcdef", "next"}, {k::Ins, k::Right, k::Right, k::Enter}, {"ab", "cdef", "next"}, 1, 0},
    {"NewLineInsertReflowsWithAutoFormat", {"abcdef gh", "next"}, {k::Ins, k::End, k::Left, k::Left, k::Enter},
     {"abcdef", "gh next", ""}, 1, 0, 'Y'},
    // Tab: to the next multiple of 4; at 70 to 72, at 72 as Enter.
    {"TabOverwriteAt70", {std::string(70, 'a')}, {k::End, k::Tab}, {std::string(70, 'a')}, 0, 72},
    {"TabOverwriteAt72", {std::string(72, 'a')}, {k::End, k::Tab}, {std::string(72, 'a'), ""}, 1, 0},
    {"TabInsertTypesPendingBlanks", {"ab"}, {k::Ins, k::Right, k::Tab}, {"a   b"}, 0, 4},
    // Back tab: to the previous multiple of 4; below 4 up a row to column 72.
    {"BackTabToPreviousStop", {"abcdefghij"}, {k::End, k::ShiftTab, k::ShiftTab}, {"abcdefghij"}, 0, 4},
    {"BackTabAtColumn2OfFirstRow", {"abc"}, {k::Right, k::Right, k::ShiftTab}, {"abc"}, 0, 72},
    {"BackTabBelowColumn4GoesUp", {"abc", "def"}, {k::Down, k::Right, k::ShiftTab}, {"abc", "def"}, 0, 72},
    // Backspace at column 0 after a full row deletes that row's last character.
    {"BackspaceAfterFullRow", {k74x, "next"}, {k::Down, k::Backspace}, {std::string(73, 'x'), "next"}, 0, 73},
    {"BackspaceJoinsWithAutoFormat", {"hello world", "next one"}, {k::Down, k::Backspace},
     {"hello world next one", ""}, 0, 11, 'Y'},
    {"BackspaceDoesNotJoinWithoutAutoFormat", {"hello world", "next one"}, {k::Down, k::Backspace},
     {"hello world", "next one"}, 0, 11},
    {"LeftAtColumn0GoesToEndOfPreviousRow", {"hello", "x"}, {k::Down, k::Left}, {"hello", "x"}, 0, 5},
    {"DelPullsTheNextWordsUp", {"abc", "de fg"}, {k::Del}, {"bc de fg", ""}, 0, 0, 'Y'},
    // The reflow check formats when the blanks ending the row outnumber the
    // next row's first word (counted up to column 72), not when they equal it.
    {"ReflowWhenTrailingBlanksExceedTheNextWord", {k70a, "dddd", "ff"}, {k::Del},
     {std::string(69, 'a'), "dddd ff", ""}, 0, 0, 'Y'},
    {"NoReflowWhenTrailingBlanksEqualTheNextWord", {k70a, "ddddd", "ff"}, {k::Del},
     {std::string(69, 'a'), "ddddd", "ff"}, 0, 0, 'Y'},
    {"NoReflowWhenTheNextWordFillsItsRow", {"ab", k74x, "ff"}, {k::Del}, {"b", k74x, "ff"}, 0, 0, 'Y'},
    {"ReflowCountsTheNextWordOnlyUpToColumn72", {"ab", " " + std::string(73, 'x'), " ff"}, {k::Del},
     {"b", std::string(73, 'x'), "ff", ""}, 0, 0, 'Y'},
    // Scroll Lock stops the reflow.
    {"ScrollLockStopsReflowOnDelete", {"abc", "de fg"}, {k::Del}, {"bc", "de fg"}, 0, 0, 'Y', true},
    {"ScrollLockStopsReflowOnBackspace", {"hello world", "next one"}, {k::Down, k::Backspace},
     {"hello world", "next one"}, 0, 11, 'Y', true},
    // A deletion inside the first word keeps the blank before the next word.
    {"DelInsideWordKeepsWordsApart", {"The quick", "brown"}, {k::Right, k::Del}, {"Te quick brown", ""}, 0, 1, 'Y'},
    {"DeleteWord", {"abc def ghi"}, {k::Right, k::Right, k::Right, k::Right, k::ctrl('d')}, {"abc ghi"}, 0, 4},
    {"DeleteWordOnBlanks", {"abc   def"}, {k::Right, k::Right, k::Right, k::ctrl('d')}, {"abcdef"}, 0, 3},
    {"DeleteLine", {"one", "two", "three"}, {k::Down, k::ctrl('y')}, {"one", "three", ""}, 1, 0},
    {"DeleteLineAfterTheTextDoesNothing", {"one"}, {k::Down, k::Down, k::ctrl('y')}, {"one", "", ""}, 2, 0},
    // Format paragraph works with automatic format off, stops at a blank row.
    {"FormatParagraph", {"aaa bbb", "ccc", "ddd   eee", "", "fff"}, {k::F4},
     {"aaa bbb ccc ddd eee", "", "fff", "", ""}, 0, 0},
    {"FormatParagraphKeepsTextBeforeTheCursor", {"abc  def", "ghi"}, {k::Right, k::Right, k::Right, k::Right, k::F4},
     {"abc def ghi", ""}, 0, 4},
    // With only a start mark the block runs to the grid's end: its
    // paragraphs are laid out as one.
    {"FormatFromBeginBlockToTheGridsEnd", {"a", "", "b"}, {k::F5, k::F4}, {"a b", "", ""}, 0, 0},
    {"FormatParagraphOnABlankRowDoesNothing", {"", "aaa", "bbb"}, {k::F4}, {"", "aaa", "bbb"}, 0, 0},
    // A word running from one row's last column into the next row is one
    // word; longer than a row, it is cut.
    {"FormatCutsALongWord", {k74x, "yy"}, {k::F4}, {std::string(73, 'x'), "xyy", ""}, 0, 0},
    // Near the grid's end: the paragraph stops before the grid's last row,
    // and may grow into it when that row is blank.
    {"FormatParagraphStopsBeforeTheGridsLastRow", {"aaa", "bbb", "ccc"}, kToRow156 + std::vector<std::uint16_t>{k::F4},
     {"aaa bbb", "ccc", ""}, 16, 0, 'N', false, kRows - 3, kRows - 19},
    {"FormatParagraphGrowsIntoTheGridsLastRow", {k36a + " " + k37b, " " + k36c + " " + k36d},
     kToRow156 + std::vector<std::uint16_t>{k::F4}, {k36a, k37b, k36c + " " + k36d}, 16, 0, 'N', false, kRows - 3,
     kRows - 19},
    {"FormatParagraphSplitsLongRows",
     {"one two three four five six seven eight nine ten eleven twelve", "thirteen fourteen"},
     {k::F4}, {"one two three four five six seven eight nine ten eleven twelve thirteen", "fourteen", ""}, 0, 0},
};
// clang-format on

TEST_P(EditorTypingTest, KeysGiveTheGrid) {
  const EditCase& c = GetParam();
  for (std::size_t r = 0; r < c.initial.size(); ++r)
    load({c.initial[r]}, c.first_row + static_cast<int>(r));
  session.auto_paragraph = c.auto_format;
  console.set_scroll_lock(c.scroll_lock);
  run(c.keys);
  EXPECT_EQ(rows(c.first_row, static_cast<int>(c.want.size())), c.want);
  EXPECT_EQ(cursor_screen_row(), c.want_row);
  EXPECT_EQ(cursor_col(), c.want_col);
  for (std::size_t r = 0; r < c.want.size(); ++r) {
    const int screen_row = c.first_row + static_cast<int>(r) - c.top;
    if (screen_row >= 0 && screen_row < 19) {
      EXPECT_EQ(shown(screen_row), c.want[r]) << "screen row " << screen_row;
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, EditorTypingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(EditorTest, TypingSetsChangedAndMovesCursorOnlyThenNot) {
  load({"abc"});
  run({k::Right, k::Down, k::Up});
  EXPECT_FALSE(session.changed);
  run(typing("x"));
  EXPECT_TRUE(session.changed);
}

TEST_F(EditorTest, TypingOnTheGridsLastCellIsRefused) {
  load({std::string(73, 'z')}, kRows - 1);
  // To the last row, then to its column 73.
  std::vector<std::uint16_t> keys(9, k::PgDn);
  keys.push_back(k::ctrl('b'));
  keys.push_back(k::End);
  keys.push_back(key('q'));
  for (std::uint16_t kc : keys) console.key(kc);
  console.idle();
  // While the error shows, look at it; the next key closes it.
  bool seen = false;
  session.hooks.clock_show = [&] {
    if (screen_testing::row_text(23, 50, 17) == "\xB3 End of Buffer \xB3") seen = true;
  };
  console.key(k::Esc);
  run_queued();
  EXPECT_TRUE(seen);
  EXPECT_EQ(row(kRows - 1), std::string(73, 'z'));
  EXPECT_EQ(console.beeps(), 1);
  EXPECT_FALSE(ewin_error_shown());
}

TEST_F(EditorTest, InsertOnLastRowWithColumn72TakenIsRefused) {
  load({std::string(73, 'z')}, kRows - 1);
  std::vector<std::uint16_t> keys(9, k::PgDn);
  keys.insert(keys.end(), {k::ctrl('b'), k::Ins, key('q')});
  run(keys);
  EXPECT_EQ(row(kRows - 1), std::string(73, 'z'));
  EXPECT_EQ(console.beeps(), 1);
}

// Row insertions never push text past the grid's end: with text on the
// grid's last row they are refused and nothing changes.
TEST_F(EditorTest, InsertionsThatWouldLoseTheLastRowAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> top_rows;
    std::vector<std::uint16_t> keys;
  };
  const Case cases[] = {
      {"NewLine", {"abcdef"}, {k::Ins, k::Right, k::Enter}},
      {"Wrap", {k68a + " word"}, std::vector<std::uint16_t>{k::End} + typing("x")},
      {"TabAsNewLine", {std::string(72, 'a')}, {k::Ins, k::End, k::Tab}},
      {"CopyBlock", {"one", "two", "three"}, {k::F5, k::F6, k::Down, k::Down, k::F8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text.assign(kCapacity, ' ');
    for (std::size_t r = 0; r < c.top_rows.size(); ++r) load({c.top_rows[r]}, static_cast<int>(r));
    load({"the last row"}, kRows - 1);
    const std::vector<char> before = text;
    const int beeps = console.beeps();
    run(c.keys);
    EXPECT_TRUE(text == before) << row(0) << "|" << row(1) << "|" << row(kRows - 1);
    EXPECT_EQ(console.beeps(), beeps + 1);
    editor::ewin_reset();
  }
}

TEST_F(EditorTest, WrapOnTheGridsLastRowsDoesNotSplit) {
  load({k68a + " word"}, kRows - 2);
  std::vector<std::uint16_t> keys(9, k::PgDn);
  keys.insert(keys.end(), {k::ctrl('b'), k::Up, k::End, key('x')});
  run(keys);
  EXPECT_EQ(row(kRows - 2), k68a + " wordx");
  EXPECT_EQ(row(kRows - 1), "");
  EXPECT_EQ(cursor_screen_row(), 18);
  EXPECT_EQ(cursor_col(), 0);
}

TEST_F(EditorTest, FormatWithABlockReflowsTheBlockAndClearsMarks) {
  load({"a", "b", "", "c", "d", "", "e"});
  // Mark rows 4-5, go back to row 1 and format.
  run({k::Down, k::Down, k::Down, k::F5, k::Down, k::F6, k::ctrl('t'), k::F4});
  EXPECT_EQ(rows(0, 7), (std::vector<std::string>{"a", "b", "", "c d", "", "e", ""}));
  EXPECT_EQ(screen_testing::attr_at(kTextTop + 3, kTextLeft), kTextColour);
  EXPECT_EQ(screen_testing::attr_at(kTextTop + 4, kTextLeft), kTextColour);
  EXPECT_TRUE(session.changed);
}

TEST_F(EditorTest, FormatNeedingMoreRowsInsertsRows) {
  const std::string a(36, 'a'), b(37, 'b'), c(36, 'c'), d(36, 'd');
  load({a + " " + b, " " + c + " " + d, "", "zz"});  // rows full to column 73
  run({k::F4});
  EXPECT_EQ(rows(0, 6), (std::vector<std::string>{a, b, c + " " + d, "", "zz", ""}));
}

TEST_F(EditorTest, FormatNeedingMoreRowsThanTheGridHasChangesNothing) {
  const std::string a(36, 'a'), b(37, 'b'), c(36, 'c'), d(36, 'd');
  load({a + " " + b, " " + c + " " + d, "", "zz"});
  load({"last"}, kRows - 1);
  const std::vector<char> before(text.begin(), text.begin() + kRows * kWidth);
  run({k::F4});
  EXPECT_TRUE(std::equal(before.begin(), before.end(), text.begin()));
  EXPECT_EQ(console.beeps(), 1);
}

TEST_F(EditorTest, ZeroBytesAfterTheTextBecomeBlanks) {
  load({"abc"});
  text[74] = '\0';
  run({});
  EXPECT_EQ(std::string(text.begin() + 3, text.begin() + kRows * kWidth),
            std::string(kRows * kWidth - 3, ' '));
  EXPECT_EQ(text[kRows * kWidth], '\0');  // the 40 characters after the grid stay untouched
  EXPECT_FALSE(session.changed);
}

}  // namespace
