// The terminal writer with the control strings of an ANSI terminal: what it
// sends for characters, renditions, moves and the line-drawing set, and what
// it leaves out.
#include "platform/terminal_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {
namespace {

// "%i" makes the parameters count from 1: row 2, column 3 gives "\x1b[3;4H". The reset ends with
// the byte that also ends line drawing, so a reset covers both. The cursor style strings stay
// empty, as on a terminal that cannot set a shape.
TerminalStrings ansi_strings() {
  TerminalStrings s;
  s.move = "\x1b[%i%p1%d;%p2%dH";
  s.column = "\x1b[%i%p1%dG";
  s.right = "\x1b[%p1%dC";
  s.right1 = "\x1b[C";
  s.reset = "\x1b[m\x0f";
  s.foreground = "\x1b[3%p1%dm";
  s.background = "\x1b[4%p1%dm";
  s.bold = "\x1b[1m";
  s.blink = "\x1b[5m";
  s.underline = "\x1b[4m";
  s.reverse = "\x1b[7m";
  s.line_drawing_on = "\x0e";
  s.line_drawing_off = "\x0f";
  s.clear = "\x1b[H\x1b[J";
  s.auto_margin = true;
  s.margin_glitch = true;
  s.moves_keep_rendition = true;
  return s;
}

// Foreground first, then background; the attributes keep their default, off.
constexpr Rendition kYellowOnBlue{3, 4};
constexpr Rendition kWhiteOnBlue{7, 4};

class TerminalWriterTest : public ::testing::Test {
 protected:
  // The last column is 79 and the last row 24; the tests of the margins rely on it.
  void SetUp() override { writer.set_size(25, 80); }

  // Writes the text at a row and column as changed cells, one rendition.
  std::string write(int row, int column, const std::string& text, Rendition rendition) {
    std::vector<TerminalCell> cells;
    for (char c : text) cells.push_back(TerminalCell::ascii(c, rendition));
    return write_cells(row, column, cells, std::vector<bool>(cells.size(), true));
  }
  std::string write_cells(int row, int column, const std::vector<TerminalCell>& cells,
                          const std::vector<bool>& changed) {
    // std::vector<bool> packs its values into bits and cannot be viewed as a span of bool, so the
    // marks are copied into a plain array that lives through the call.
    const std::unique_ptr<bool[]> marks = std::make_unique<bool[]>(changed.size());
    for (std::size_t i = 0; i < changed.size(); ++i) marks[i] = changed[i];
    writer.write_row(row, column, cells, std::span<const bool>(marks.get(), changed.size()));
    // Taking after each write makes the result the bytes of this call alone, while the writer's
    // knowledge of the terminal carries over to the next one.
    return writer.take();
  }

  TerminalWriter writer{ansi_strings()};
};

TEST_F(TerminalWriterTest, OnlyWhatChangesIsSentAndNothingAfterTheLastCharacter) {
  EXPECT_EQ(write(2, 3, "A", kYellowOnBlue), "\x1b[3;4H\x1b[m\x0f\x1b[33m\x1b[44mA")
      << "nothing known: an absolute move and the whole rendition";
  // After "A" the cursor is at column 4, so column 10 is 6 cells on: "\x1b[6C" is one byte shorter
  // than "\x1b[11G".
  EXPECT_EQ(write(2, 10, "B", kYellowOnBlue), "\x1b[6CB") << "the shortest move, same rendition";
  EXPECT_EQ(write(2, 11, "C", kYellowOnBlue), "C") << "the cursor is there already";
  // A new row leaves only the absolute move.
  EXPECT_EQ(write(7, 0, "D", kYellowOnBlue), "\x1b[8;1HD");
  writer.move_cursor(7, 1);
  EXPECT_EQ(writer.take(), "") << "the cursor stands after the last character";
  writer.move_cursor(3, 5);
  EXPECT_EQ(writer.take(), "\x1b[4;6H");
}

TEST_F(TerminalWriterTest, RenditionChangesSendOnlyWhatDiffers) {
  struct Case {
    const char* what;
    Rendition to;
    std::string sent;
  };
  // The order counts: each case starts from the rendition the case before it left, the first from
  // yellow on blue. Taking bold away resets and sends blink, foreground and background again,
  // though only bold differs.
  const Case cases[] = {
      {"foreground only", kWhiteOnBlue, "\x1b[37m"},
      {"background only", {7, 1}, "\x1b[41m"},
      {"bold added", {7, 1, true}, "\x1b[1m"},
      {"blink added", {7, 1, true, true}, "\x1b[5m"},
      {"bold taken away: reset and all again",
       {7, 1, false, true},
       "\x1b[m\x0f\x1b[5m\x1b[37m\x1b[41m"},
      {"no colours: reset", {-1, -1}, "\x1b[m\x0f"},
      {"reverse, underline", {-1, -1, false, false, true, true}, "\x1b[4m\x1b[7m"},
  };
  write(0, 0, "x", kYellowOnBlue);
  int column = 1;
  for (const Case& c : cases) {
    // Each "x" goes right after the last one, so no move mixes with the rendition bytes.
    EXPECT_EQ(write(0, column, "x", c.to), c.sent + "x") << c.what;
    ++column;
  }
}

TEST_F(TerminalWriterTest, UnchangedCellsBetweenAreWrittenWhenThatIsShorter) {
  const TerminalCell x = TerminalCell::ascii('x', kYellowOnBlue);
  const TerminalCell y = TerminalCell::ascii('y', kYellowOnBlue);
  const TerminalCell other = TerminalCell::ascii('o', {1, 2});
  // Settles the rendition and leaves the cursor at column 1, where the next row of cells begins.
  write(5, 0, "a", kYellowOnBlue);
  EXPECT_EQ(write_cells(5, 1, {x, y, x}, {true, false, true}), "xyx") << "one cell: written";
  // Writing 'o' again would take two colour changes before it and two after it, 22 bytes with the
  // 'x', against 4 for the step and the 'x'.
  EXPECT_EQ(write_cells(5, 4, {x, other, x}, {true, false, true}), "x\x1b[Cx")
      << "a cell of another rendition: stepped over";
  // The first x leaves the cursor at column 8 and the last stands at 17. A gap of 9 is over the
  // writer's limit of 8, so rewriting is not even tried.
  EXPECT_EQ(
      write_cells(5, 7, {x, y, y, y, y, y, y, y, y, y, x},
                  {true, false, false, false, false, false, false, false, false, false, true}),
      "x\x1b[9Cx")
      << "nine cells: a move is shorter";
}

TEST_F(TerminalWriterTest, LineDrawingSetIsSelectedAroundItsCells) {
  TerminalCell line = TerminalCell::ascii('q', kYellowOnBlue);
  // ascii() leaves the mark off. With it on, the byte 'q' is drawn as a horizontal line instead of
  // the letter.
  line.line_drawing = true;
  const TerminalCell letter = TerminalCell::ascii('a', kYellowOnBlue);
  write(0, 0, "a", kYellowOnBlue);
  // One switch serves both line cells, and the letter switches back. The expected string is split
  // because "\x0fa" would be read as one hexadecimal escape.
  EXPECT_EQ(write_cells(0, 1, {line, line, letter}, {true, true, true}),
            "\x0eqq\x0f"
            "a");
  EXPECT_EQ(write_cells(0, 4, {line}, {true}), "\x0eq");
  // A reset (which here ends the set too) leaves the normal set selected.
  writer.reset_rendition();
  // One "\x0f", not two: the reset already contains it, so the character set needs no string of
  // its own.
  EXPECT_EQ(writer.take(), "\x1b[m\x0f");
  writer.reset_rendition();
  EXPECT_EQ(writer.take(), "") << "already normal";
}

TEST_F(TerminalWriterTest, AfterTheLastColumnThePlaceIsUnknown) {
  // The "b" lands in column 79, the last one, after which the writer no longer trusts its idea of
  // the cursor.
  write(3, 78, "ab", kYellowOnBlue);
  EXPECT_EQ(write(4, 0, "c", kYellowOnBlue), "\x1b[5;1Hc");
  EXPECT_EQ(write(24, 79, "z", kYellowOnBlue), "\x1b[25;80Hz")
      << "with the margin glitch the last cell is safe";
}

TEST_F(TerminalWriterTest, BottomRightCellIsLeftWhereWritingItWouldScroll) {
  TerminalStrings strings = ansi_strings();
  // With automatic margins on and no glitch, a character in the last cell would wrap at once and
  // scroll the screen.
  strings.margin_glitch = false;
  TerminalWriter plain(strings);
  plain.set_size(25, 80);
  const std::vector<TerminalCell> cells(2, TerminalCell::ascii('z', kYellowOnBlue));
  const bool changed[] = {true, true};
  plain.write_row(24, 78, cells, changed);
  // Two cells are marked, but only the one at column 78 is sent; column 79 is skipped without even
  // a move.
  EXPECT_EQ(plain.take(), "\x1b[25;79H\x1b[m\x0f\x1b[33m\x1b[44mz");
}

TEST_F(TerminalWriterTest, ClearAndForget) {
  // Leaves colours in force, so that the clear has a rendition to reset.
  write(1, 1, "a", kYellowOnBlue);
  writer.clear();
  EXPECT_EQ(writer.take(), "\x1b[m\x0f\x1b[H\x1b[J");
  EXPECT_EQ(write(0, 0, "b", {}), "b") << "after the clear: at the top left, normal rendition";
  writer.forget();
  // The cursor really is at column 1 already, but after forget() the writer may not rely on it, so
  // the move and the reset are sent all the same.
  EXPECT_EQ(write(0, 1, "c", {}),
            "\x1b[1;2H\x1b[m\x0f"
            "c");
}

TEST_F(TerminalWriterTest, WithoutSafeMovesInARenditionTheRenditionIsResetFirst) {
  TerminalStrings strings = ansi_strings();
  strings.moves_keep_rendition = false;
  TerminalWriter careful(strings);
  careful.set_size(25, 80);
  // Bold without colours: the writer resets before a move for attributes, not for colours.
  const TerminalCell bold = TerminalCell::ascii('b', {-1, -1, true});
  const bool changed[] = {true};
  careful.write_row(0, 0, std::span(&bold, 1), changed);
  // Drops the bytes of the first character, which only puts bold in force.
  careful.take();
  careful.write_row(2, 0, std::span(&bold, 1), changed);
  // Reset, move, then bold again: the move happens in the normal rendition.
  EXPECT_EQ(careful.take(), "\x1b[m\x0f\x1b[3;1H\x1b[1mb");
}

TEST_F(TerminalWriterTest, TheCursorShapeIsABlockOrAnUnderlineAndGivenBack) {
  TerminalStrings strings = ansi_strings();
  strings.cursor_style = "\x1b[%p1%d q";
  // The same bytes as the steady block, so a step's expected bytes alone do not tell a shape set
  // from a shape given back.
  strings.cursor_style_reset = "\x1b[2 q";
  TerminalWriter shaped(strings);
  const struct Step {
    const char* what;
    std::function<void()> step;
    const char* sent;
  } steps[] = {
      {"insert", [&] { shaped.cursor_shape(true); }, "\x1b[2 q"},
      {"insert again", [&] { shaped.cursor_shape(true); }, ""},
      {"overwrite", [&] { shaped.cursor_shape(false); }, "\x1b[4 q"},
      {"given back", [&] { shaped.reset_cursor_shape(); }, "\x1b[2 q"},
      {"overwrite after", [&] { shaped.cursor_shape(false); }, "\x1b[4 q"},
      {"forgotten", [&] { shaped.forget(); shaped.cursor_shape(false); }, "\x1b[4 q"},
  };
  // The steps share one writer and build on each other. The last two both send the underline
  // although it was the last shape asked for, because giving back and forgetting each drop the
  // known style.
  for (const Step& s : steps) {
    s.step();
    EXPECT_EQ(shaped.take(), s.sent) << s.what;
  }
  // A terminal that cannot set the shape gets nothing.
  writer.cursor_shape(true);
  writer.cursor_shape(false);
  // Giving back sends its string without checking the known style, so here only the missing string
  // keeps it quiet.
  writer.reset_cursor_shape();
  EXPECT_EQ(writer.take(), "");
}

TEST(TerminalStringsTest, PaddingIsRemoved) {
  // terminfo writes delays into its strings as "$<...>"; sent as they are, they would show up as
  // text.
  EXPECT_EQ(without_padding("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
  EXPECT_EQ(without_padding("\x1b[%i%p1%d;%p2%dH$<5*/>x"), "\x1b[%i%p1%d;%p2%dHx");
  EXPECT_EQ(without_padding("a$<b>c$"), "a$<b>c$") << "not padding: kept";
}

TEST(TerminalCellTest, CharactersInUtf8) {
  // One character for each UTF-8 length from 1 to 4 bytes. The longest fills the cell's array with
  // no room for a terminator, so text() goes by the size.
  EXPECT_EQ(TerminalCell::unicode(U'A').text(), "A");
  EXPECT_EQ(TerminalCell::unicode(U'\u00e9').text(), "\xc3\xa9");
  EXPECT_EQ(TerminalCell::unicode(U'\u266a').text(), "\xe2\x99\xaa");
  EXPECT_EQ(TerminalCell::unicode(U'\U0001F600').text(), "\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace platform
