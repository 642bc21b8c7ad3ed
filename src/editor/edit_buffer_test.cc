// The text grid's row operations and marked-row rule, without a window.
#include "editor/edit_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kW = 6;

// Owns the character area that a buffer works on. The '#' characters after the last row show
// whether an operation wrote past the grid. EditBuffer keeps only a pointer into `text`, so the
// Grid has to outlive the buffers made from it.
struct Grid {
  explicit Grid(std::vector<std::string> rows, std::size_t extra = 3)
      : text(rows.size() * kW + extra, '#') {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::string row = rows[r];
      row.resize(kW, ' ');
      row.copy(text.data() + r * kW, kW);
    }
  }
  EditBuffer buffer() { return EditBuffer(std::span<char>(text.data(), text.size()), kW, 2); }
  std::vector<std::string> rows(const EditBuffer& b) const {
    std::vector<std::string> out;
    for (int r = 0; r < b.rows; ++r) {
      std::string s(b.row_view(r));
      // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
      // is erased.
      s.erase(s.find_last_not_of(' ') + 1);
      out.push_back(s);
    }
    return out;
  }
  std::vector<char> text;
};

TEST(EditBufferTest, GridIsTheWholeRowsOfTheArea) {
  // The area has 3 * 6 + 5 = 23 characters: three whole rows, with the five left over not counted
  // in limit().
  Grid g({"a", "b", "c"}, 5);
  EditBuffer b = g.buffer();
  EXPECT_EQ(b.rows, 3);
  EXPECT_EQ(b.limit(), 18u);
  std::vector<char> big(11806);
  EditBuffer full(std::span<char>(big.data(), big.size()), 74, 19);
  EXPECT_EQ(full.rows, 159);
}

TEST(EditBufferTest, InsertAndRemoveRows) {
  struct Case {
    const char* name;
    std::vector<std::string> initial;
    int at, count;
    bool insert;
    bool ok;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"InsertMovesDown", {"a", "b", "", ""}, 1, 2, true, true, {"a", "", "", "b"}},
      {"InsertAtEnd", {"a", "b", ""}, 2, 1, true, true, {"a", "b", ""}},
      {"InsertRefusedWhenLastRowHoldsText", {"a", "", "c"}, 0, 1, true, false, {"a", "", "c"}},
      {"InsertRefusedPastTheEnd", {"a", "", ""}, 2, 2, true, false, {"a", "", ""}},
      {"RemoveMovesUpAndBlanksTheEnd", {"a", "b", "c", "d"}, 1, 2, false, true, {"a", "d", "", ""}},
      {"RemoveCutAtTheEnd", {"a", "b", "c"}, 2, 5, false, true, {"a", "b", ""}},
  };
  for (const Case& c : cases) {
    Grid g(c.initial);
    EditBuffer b = g.buffer();
    // remove_rows returns nothing, so `ok` is checked for the insertions only.
    if (c.insert) {
      EXPECT_EQ(b.insert_rows(c.at, c.count), c.ok) << c.name;
    } else {
      b.remove_rows(c.at, c.count);
    }
    EXPECT_EQ(g.rows(b), c.want) << c.name;
    EXPECT_EQ(g.text.back(), '#') << c.name;  // nothing after the grid is touched
  }
}

TEST(EditBufferTest, EndOfLineAndTrailingBlanks) {
  Grid g({"", "ab  c", "abcdef"});
  EditBuffer b = g.buffer();
  EXPECT_EQ(b.end_of_line(0), 0);
  // The blanks between "ab" and "c" do not end the line: the scan runs from the right and stops at
  // "c" in column 4, giving 5.
  EXPECT_EQ(b.end_of_line(1), 5);
  EXPECT_EQ(b.end_of_line(2), 5);  // last column occupied
  EXPECT_EQ(b.trailing_blanks(0), 6);
  EXPECT_EQ(b.trailing_blanks(1), 1);
  EXPECT_EQ(b.trailing_blanks(2), 0);
}

TEST(EditBufferTest, EndOfTextTurnsTrailingZerosIntoBlanks) {
  Grid g({"ab", "", ""});
  g.text[1 * kW + 2] = '\0';
  g.text[0 * kW + 5] = '\0';
  g.text[0 * kW + 1] = '\0';  // inside the text: kept
  EditBuffer b = g.buffer();
  b.compute_end_of_text();
  // The scan runs down from index 17, takes the zeros at 8, 5 and 1 as blanks, and stops at the
  // 'a' in index 0, so the end is 1.
  EXPECT_EQ(b.end, 1u);
  EXPECT_EQ(g.text[5], ' ');
  EXPECT_EQ(g.text[8], ' ');
  Grid empty({"", ""});
  EditBuffer e = empty.buffer();
  e.compute_end_of_text();
  EXPECT_EQ(e.end, 0u);
}

TEST(EditBufferTest, MarkedRows) {
  struct Case {
    BlockMarks marks;
    std::string want;  // rows 1-5: M marked
  };
  // An end mark may lie past the grid: 3-159 marks rows 3 to 5 here. A lone end marks from row 1,
  // a lone start marks nothing.
  const Case cases[] = {
      {{0, 0}, "....."}, {{2, 3}, ".MM.."},   {{0, 2}, "MM..."},
      {{4, 0}, "....."}, {{3, 159}, "..MMM"},
  };
  Grid g({"a", "b", "c", "d", "e"});
  for (const Case& c : cases) {
    EditBuffer b = g.buffer();
    b.marks = c.marks;
    std::string got;
    for (int r = 0; r < 5; ++r) got += b.row_marked(r) ? 'M' : '.';
    EXPECT_EQ(got, c.want) << c.marks.start << "-" << c.marks.end;
  }
}

TEST(EditBufferTest, CursorMovesStayInTheGrid) {
  Grid g({"a", "b", "c"});
  EditBuffer b = g.buffer();  // 3 rows, 2 visible
  EXPECT_TRUE(b.cursor_down());
  // The first move took screen_row to 1, the last visible row, so this one raises top instead.
  EXPECT_TRUE(b.cursor_down());  // scrolls
  EXPECT_EQ(b.top, 1);
  EXPECT_EQ(b.screen_row, 1);
  EXPECT_FALSE(b.cursor_down());  // the grid's last row is visible: nothing moves
  EXPECT_EQ(b.top, 1);
  EXPECT_EQ(b.screen_row, 1);
  b.col = kW - 1;
  b.cursor_right();  // at the grid's end: column 0 of the same row
  EXPECT_EQ(b.col, 0);
  EXPECT_EQ(b.text_row(), 2);
  // From column 0 of row 2 the cursor goes to the last column of row 1. That row is still visible,
  // so screen_row drops to 0 and top stays 1.
  b.cursor_left();
  EXPECT_EQ(b.col, kW - 1);
  EXPECT_EQ(b.text_row(), 1);
  // With screen_row at 0, the first call scrolls top back to 0 and the second finds nothing above
  // and changes nothing.
  b.cursor_up();
  b.cursor_up();
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.screen_row, 0);
}

}  // namespace
