// Moves, blocks, erase, the mouse, help, view-only mode and the key table,
// driven through editor_run on the scripted console.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editor_testing.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace {

using namespace editor_testing;
using platform::MouseAction;
using platform::MouseButton;
namespace k = platform::keys;

// Runs the editor on scripted keys and mouse events and checks what is left: the text grid, the
// screen, the cursor, the bell count and the order of hook calls. A test loads rows into the
// shared text area, sets up the session, then either passes its keys to run or queues events on
// the console itself and calls run_queued. Screens that exist only in the middle of a run are
// sampled from a callback that fires while the editor waits for a key, so such scripts put idle()
// where the sample is wanted. Loops over several cases call ewin_reset() after each run, before
// the next case starts.
struct MoveCase {
  const char* name;
  std::vector<std::uint16_t> keys;
  int want_top_row;  // grid row shown on screen row 0
  // Counted from 0 within the text window, so the cursor's grid row is want_top_row + want_row.
  int want_row;      // cursor screen row
  int want_col;
};

// WithParamInterface is mixed in instead of deriving from TestWithParam, because EditorTest is
// already a test fixture and a second Test base would be ambiguous.
class EditorMoveTest : public EditorTest, public ::testing::WithParamInterface<MoveCase> {};

// The expected numbers follow from the loaded text and the grid's size. In "alpha beta  gamma" the
// words begin at columns 0, 6 and 12 and the text ends before column 17. The window shows 19 rows
// of 74 columns: 74 steps right from column 0 land on column 0 of the next row, and a page down
// moves the view by 19. The grid has 159 rows, so the highest top row is 159 - 19 = 140, which is
// where nine page downs (171 rows) stop.
const MoveCase kMoves[] = {
    {"WordRight", {k::CtrlRight}, 0, 0, 6},
    {"WordRightTwice", {k::CtrlRight, k::CtrlRight}, 0, 0, 12},
    {"WordRightCrossesRows", {k::CtrlRight, k::CtrlRight, k::CtrlRight}, 0, 1, 0},
    {"WordLeft", {k::End, k::CtrlLeft}, 0, 0, 12},
    {"WordLeftToRowStart", {k::CtrlRight, k::CtrlRight, k::CtrlLeft, k::CtrlLeft}, 0, 0, 0},
    {"WordLeftCrossesRows", {k::Down, k::CtrlLeft}, 0, 0, 12},
    {"EndOfLine", {k::End}, 0, 0, 17},
    {"HomeAfterEnd", {k::End, k::Home}, 0, 0, 0},
    {"BottomAndTopOfScreen", {k::ctrl('b')}, 0, 18, 0},
    {"TopOfScreen", {k::ctrl('b'), k::ctrl('t')}, 0, 0, 0},
    {"PageDown", {k::Right, k::PgDn}, 19, 0, 1},
    {"PageDownStopsAtTheGridsEnd", std::vector<std::uint16_t>(9, k::PgDn), 140, 0, 0},
    {"PageUpStopsAtRowZero", {k::PgDn, k::Down, k::Down, k::PgUp, k::PgUp}, 0, 0, 0},
    {"DownScrollsAtTheLastVisibleRow", std::vector<std::uint16_t>(19, k::Down), 1, 18, 0},
    {"DownAtTheGridsLastRowStays", std::vector<std::uint16_t>(170, k::Down), 140, 18, 0},
    {"UpScrollsAtRowZero", {k::PgDn, k::Up}, 18, 0, 0},
    {"EndOfFileOnShortText", {k::ctrl('e')}, 0, 0, 0},  // Ctrl-E is no command
    {"BeginningOfFile", {k::PgDn, k::Down, k::End, k::CtrlHome}, 0, 0, 0},
    {"RightWrapsToNextRow", std::vector<std::uint16_t>(74, k::Right), 0, 1, 0},
};

// The same two-row text serves all the moves. A change to it shifts the word columns expected in
// kMoves.
TEST_P(EditorMoveTest, CursorAndView) {
  const MoveCase& c = GetParam();
  load({"alpha beta  gamma", "delta"});
  run(c.keys);
  EXPECT_EQ(cursor_screen_row(), c.want_row);
  EXPECT_EQ(cursor_col(), c.want_col);
  EXPECT_EQ(shown(0), row(c.want_top_row));
  // Moving the cursor or the view must not mark the text as changed, whatever the key.
  EXPECT_FALSE(session.changed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Moves, EditorMoveTest, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(EditorTest, EndOfFileShowsThePageHoldingTheEndOfText) {
  struct Case {
    // Grid row, counted from 0, that receives the only text. The cursor is expected one row below
    // it, unless it is the grid's last row.
    int last_text_row;
    int want_top;
    int want_screen_row;
  };
  // The page is chosen by the last text row, not by the cursor's row. Text on row 40 lies on the
  // page starting at 2 * 19 = 38, and the cursor on row 41 is screen row 3. Text on row 18 still
  // belongs to the first page, so the view scrolls by one to show row 19 instead of turning to the
  // next page. For row 155 the page start 152 is cut to 140, and row 156 is then screen row 16.
  const Case cases[] = {
      {5, 0, 6},      {18, 1, 18},     // the row after the text scrolls into view
      {40, 38, 3},    {155, 140, 16},  // last, partial page: the grid's last 19 rows
      {158, 140, 18},                  // text on the grid's last row: the cursor stays there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_text_row);
    // Blanks the whole grid, because text left by the previous case could lie below the new last
    // row and would then decide where the text ends.
    text.assign(kCapacity, ' ');
    fill_rows(c.last_text_row, 1, "end");
    run({k::CtrlEnd});
    EXPECT_EQ(shown(0), row(c.want_top));
    EXPECT_EQ(cursor_screen_row(), c.want_screen_row);
    EXPECT_EQ(cursor_col(), 0);
    editor::ewin_reset();
  }
}

// An empty text ends on row 0: the cursor goes to the row after it, from
// wherever it stood.
TEST_F(EditorTest, EmptyTextEndOfFileGoesToRowOne) {
  // The cursor starts on row 3, column 2, so the command has to move it up and back to column 0 to
  // pass.
  run({k::Down, k::Down, k::Down, k::Right, k::Right, k::CtrlEnd});
  EXPECT_EQ(shown(0), row(0));
  EXPECT_EQ(cursor_screen_row(), 1);
  EXPECT_EQ(cursor_col(), 0);
  EXPECT_FALSE(session.changed);
}

// want lists the grid from its first row. Rows beyond the list are not compared, so a closing ""
// is what shows that the text ends there. beeps is the exact number of bells for the whole run.
struct BlockCase {
  const char* name;
  std::vector<std::uint16_t> keys;
  std::vector<std::string> want;
  int beeps;
};

class EditorBlockTest : public EditorTest, public ::testing::WithParamInterface<BlockCase> {};

// Leaves marks 2 and 3 set and the cursor on the third row, which is inside the block. Cases built
// on it must move the cursor out before a copy or move can succeed. It has to be defined before
// kBlocks, since these objects are initialised in order of definition and kBlocks copies from it.
const std::vector<std::uint16_t> kMarkRows2And3 = {k::Down, k::F5, k::Down, k::F6};

// The left operand is taken by value, so appending to it leaves a shared constant such as
// kMarkRows2And3 unchanged.
std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a,
                                     const std::vector<std::uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// clang-format off
const BlockCase kBlocks[] = {
    {"DeleteBlock", kMarkRows2And3 + std::vector<std::uint16_t>{k::F9}, {"a", "d", "e", "f", ""}, 0},
    {"CopyBlockBelow", kMarkRows2And3 + std::vector<std::uint16_t>{k::Down, k::Down, k::F8},
     {"a", "b", "c", "d", "b", "c", "e", "f", ""}, 0},
    {"CopyBlockAbove", kMarkRows2And3 + std::vector<std::uint16_t>{k::ctrl('t'), k::F8},
     {"b", "c", "a", "b", "c", "d", "e", "f", ""}, 0},
    {"MoveBlockBelow", kMarkRows2And3 + std::vector<std::uint16_t>{k::Down, k::Down, k::F7},
     {"a", "d", "b", "c", "e", "f", ""}, 0},
    {"MoveBlockAbove", std::vector<std::uint16_t>{k::Down, k::Down, k::Down, k::F5, k::Down, k::F6, k::ctrl('t'), k::Down, k::F7},
     {"a", "d", "e", "b", "c", "f", ""}, 0},
    {"MoveIntoItself", kMarkRows2And3 + std::vector<std::uint16_t>{k::F7}, {"a", "b", "c", "d", "e", "f"}, 1},
    {"CopyIntoItself", kMarkRows2And3 + std::vector<std::uint16_t>{k::Up, k::F8}, {"a", "b", "c", "d", "e", "f"}, 1},
    // End block before begin block marks from row 1, but a start mark is
    // still missing: only a bell.
    {"EndBeforeBeginThenDelete", {k::Down, k::Down, k::F6, k::F9}, {"a", "b", "c", "d", "e", "f"}, 1},
    {"EndBeforeBeginThenMove", {k::Down, k::Down, k::F6, k::Down, k::F7}, {"a", "b", "c", "d", "e", "f"}, 1},
    {"EndBeforeBeginThenBeginDeletes", {k::Down, k::Down, k::F6, k::Up, k::F5, k::F9}, {"a", "d", "e", "f", "", ""}, 0},
    {"BeginAloneMarksToTheGridsEnd", {k::Down, k::Down, k::Down, k::Down, k::F5, k::F9}, {"a", "b", "c", "d", ""}, 0},
    {"UnmarkThenDeleteRings", kMarkRows2And3 + std::vector<std::uint16_t>{k::F10, k::F9}, {"a", "b", "c", "d", "e", "f"}, 1},
    {"EndAboveStartRestartsAtRow1", std::vector<std::uint16_t>{k::Down, k::Down, k::F5, k::Up, k::F6, k::F9},
     {"c", "d", "e", "f", ""}, 0},
};
// clang-format on

TEST_P(EditorBlockTest, GridAfterBlockCommands) {
  // MoveBlockBelow shows the row shift in copy_or_move: with rows 2-3 marked and the cursor on row
  // 5, the target index 4 drops by the 2 removed rows to 2, so "b", "c" land after "a", "d". With
  // an end mark alone, start stays 0 and delete only rings. With a begin mark alone, begin_block
  // sets the end to the grid's last row, so delete clears everything from there down.
  const BlockCase& c = GetParam();
  load({"a", "b", "c", "d", "e", "f"});
  run(c.keys);
  EXPECT_EQ(rows(0, static_cast<int>(c.want.size())), c.want);
  // The bell expected for a block moved or copied into itself comes with ewin_error, as
  // copy_or_move does not call beep() on that path. With a mark missing it calls beep() directly.
  EXPECT_EQ(console.beeps(), c.beeps);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Blocks, EditorBlockTest, ::testing::ValuesIn(kBlocks),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });
// clang-format on

// The attribute of each of the first screen rows: M marked, . plain text.
std::string marked_rows(int count) {
  std::string out;
  for (int r = 0; r < count; ++r) {
    // Both the first and the last column are sampled, so a row coloured over only part of its
    // width gives '?' instead of passing as marked or plain.
    const std::uint8_t a = screen_testing::attr_at(kTextTop + r, kTextLeft);
    const std::uint8_t z = screen_testing::attr_at(kTextTop + r, kTextLeft + kWidth - 1);
    out += a != z ? '?' : a == kMarkedColour ? 'M' : a == kTextColour ? '.' : 'x';
  }
  return out;
}

TEST_F(EditorTest, MarkedRowsAreShownInTheMarkedColour) {
  struct Case {
    std::vector<std::uint16_t> keys;
    std::string want;
  };
  // Display and commands treat a lone end mark differently: rows 1-3 are shown as marked here,
  // while delete and move refuse that same state with a bell.
  const Case cases[] = {
      {kMarkRows2And3, ".MM...."},
      {{k::Down, k::Down, k::F6}, "MMM...."},  // only the end mark: from row 1
      {{k::Down, k::Down, k::F5}, "..MMMMM"},  // only the start mark: to the grid's end
      {kMarkRows2And3 + std::vector<std::uint16_t>{k::F10}, "......."},
  };
  for (const Case& c : cases) {
    load({"a", "b", "c", "d", "e", "f"});
    run(c.keys);
    EXPECT_EQ(marked_rows(7), c.want);
    EXPECT_EQ(session.marks.start, 0);  // the caller's marks are only read
    editor::ewin_reset();
  }
}

TEST_F(EditorTest, BlockIntoItselfShowsTheMessageUntilTheNextKey) {
  load({"a", "b", "c"});
  std::string during;
  // The hook runs while the editor waits, and the only idle() in the script follows F8, so the
  // first sample is taken with the message on screen. Esc is then the next key, which must clear
  // it.
  session.hooks.clock_show = [&] {
    if (during.empty()) during = screen_testing::row_text(23, 0, 80);
  };
  for (std::uint16_t kc : kMarkRows2And3) console.key(kc);
  console.key(k::F8).idle().key(k::Esc);
  run_queued();
  EXPECT_NE(during.find("Can't move/copy a block into itself"), std::string::npos) << during;
  EXPECT_EQ(screen_testing::row_text(23, 0, 80).find("Can't"), std::string::npos);
  EXPECT_FALSE(ewin_error_shown());
}

// The cursor tells the two outcomes apart as well as the text does: Down and End put it on row 1,
// column 6, after "second". A refusal must leave it there, while erase_buffer sends it to row 0,
// column 0.
TEST_F(EditorTest, EraseAsksAndBlanksOnlyOnYes) {
  struct Case {
    std::vector<std::uint16_t> answer;
    bool erased;
  };
  // Only y or n in either case ends the question. The 'x' and F1 must neither answer it nor act as
  // editor keys, so F1 does not open the help here.
  const Case cases[] = {
      {{key('n')}, false},
      {{key('x'), key('N')}, false},
      {{key('Y')}, true},
      {{k::F1, key('y')}, true},  // other keys are read and dropped
  };
  for (const Case& c : cases) {
    load({"first", "second"});
    std::string question;
    // The answer is read with the one-byte key reader, which runs the kit's
    // idle handler while it waits.
    kbd_idle_set([&] {
      if (question.empty())
        question =
            screen_testing::row_text(12, 29, 22) + "|" + screen_testing::row_text(13, 29, 22);
    });
    // idle() after F3 lets the handler read the question from the screen before an answer arrives.
    console.keys({k::Down, k::End, k::F3}).idle();
    for (std::uint16_t kc : c.answer) console.key(kc);
    console.key(k::Esc);
    run_queued();
    EXPECT_EQ(question, " Erase text window    | Are you sure? (y/n)  ");
    // Expected after a refusal too. The first case answers 'n', so no earlier erase can have set
    // the flag.
    EXPECT_TRUE(session.changed);
    EXPECT_EQ(row(0), c.erased ? "" : "first");
    EXPECT_EQ(cursor_screen_row(), c.erased ? 0 : 1);
    EXPECT_EQ(cursor_col(), c.erased ? 0 : 6);
    EXPECT_EQ(shown(7), "");  // the question is gone
    editor::ewin_reset();
  }
}

TEST_F(EditorTest, HelpScreenShowsTheKeysUntilAKey) {
  std::vector<std::string> help;
  std::uint8_t corner = 0, inside = 0;
  // Copies the help box from the screen on the first wait only: 15 rows from row 7 and 68 columns
  // from column 5, borders included. The checks below therefore begin at substr(1, ...) to skip
  // the left border, and help[2] is screen row 9.
  session.hooks.clock_show = [&] {
    if (help.empty()) {
      for (int r = 7; r < 22; ++r) help.push_back(screen_testing::row_text(r, 5, 68));
      corner = screen_testing::attr_at(7, 5);
      inside = screen_testing::attr_at(9, 6);
    }
  };
  load({"text"});
  console.key(k::F1).idle().key(key('x')).key(k::Esc);
  run_queued();
  ASSERT_EQ(help.size(), 15u);
  EXPECT_NE(help[0].find("[ Press any key to return to the editor ]"), std::string::npos);
  EXPECT_EQ(help[1].substr(1, 66), std::string(66, ' '));
  EXPECT_EQ(help[2].substr(1, 51), " ^B    = Go to bottom of screen          F1  = Help");
  EXPECT_EQ(help[12].substr(1, 33), " ALT-E = Extended ASCII character");
  EXPECT_EQ(inside, 0x30);
  EXPECT_EQ(corner, 0x4E);
  // The key that closed the help was not typed; the text is shown again.
  EXPECT_EQ(row(0), "text");
  // The text window starts at screen row 4, so its row 3 is screen row 7, where the top border of
  // the help box stood.
  EXPECT_EQ(shown(3), "");
  EXPECT_EQ(shown(0), "text");
}

// F9 after the release turns the marked rows into something the grid can show. The mouse columns
// differ between press and drag, but marking goes by whole rows.
TEST_F(EditorTest, MouseDragMarksRows) {
  struct Case {
    const char* name;
    int press_row, drag_row;
    std::vector<std::string> after_delete;
  };
  // Screen row 5 is text row 2, since the text window begins at screen row 4. In the "Up" case the
  // press marks row 4 and the drag ends on row 3. An end above the start resets the start to 1,
  // just as end_block does, so rows 1-3 are deleted.
  const Case cases[] = {
      {"Down", 5, 7, {"a", "e", "f", ""}},    // text rows 2-4 marked and deleted
      {"Up", 7, 6, {"d", "e", "f", ""}},      // dragging above the start marks from row 1
      {"Click", 6, 6, {"a", "b", "d", "e"}},  // one row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load({"a", "b", "c", "d", "e", "f"});
    mouse_support(kMouseOn);
    console.mouse(MouseAction::Press, MouseButton::Left, c.press_row, 10).idle();
    console.mouse(MouseAction::Drag, MouseButton::Left, c.drag_row, 12).idle();
    console.mouse(MouseAction::Release, MouseButton::Left, c.drag_row, 12).idle();
    console.key(k::F9).key(k::Esc);
    run_queued();
    EXPECT_EQ(rows(0, static_cast<int>(c.after_delete.size())), c.after_delete);
    editor::ewin_reset();
  }
}

TEST_F(EditorTest, MouseDragShowsMarksWhileDragging) {
  load({"a", "b", "c", "d", "e", "f"});
  mouse_support(kMouseOn);
  std::vector<std::string> seen;
  session.hooks.clock_show = [&] { seen.push_back(marked_rows(7)); };
  console.mouse(MouseAction::Press, MouseButton::Left, 5, 10).idle();
  console.mouse(MouseAction::Drag, MouseButton::Left, 8, 12).idle();
  console.mouse(MouseAction::Release, MouseButton::Left, 8, 12).key(k::Esc);
  run_queued();
  // Searched for instead of indexed, because the number of waits, and so of samples, is not part
  // of what is tested.
  EXPECT_NE(std::find(seen.begin(), seen.end(), ".M....."), seen.end());
  // Must be an ASSERT: calling back() on an empty vector is undefined, so the test has to stop
  // here if nothing was sampled.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), ".MMMM..");
  // The cursor follows the drag to screen row 8, which is text window row 4, but its column stays
  // 0 although the mouse was at column 12.
  EXPECT_EQ(cursor_screen_row(), 4);
  EXPECT_EQ(cursor_col(), 0);
}

// The "lines;" entry is what marks leaving as by Esc. Runs ended by other keys, such as Left on
// the first cell, record no title line redraw.
TEST_F(EditorTest, RightButtonLeavesLikeEsc) {
  mouse_support(kMouseOn);
  console.mouse(MouseAction::Press, MouseButton::Right, 5, 5).idle();
  console.mouse(MouseAction::Release, MouseButton::Right, 5, 5);
  run_queued();
  EXPECT_EQ(calls, "banner;help-off;lines;help-on;");
}

// No mouse_support call is made here, so the click sets no marks. F9 then finds no block, rings
// once and deletes nothing.
TEST_F(EditorTest, MouseIsIgnoredWithoutMouseSupport) {
  load({"a", "b", "c"});
  console.mouse(MouseAction::Press, MouseButton::Left, 5, 10).idle();
  console.mouse(MouseAction::Release, MouseButton::Left, 5, 10).key(k::F9).key(k::Esc);
  run_queued();
  EXPECT_EQ(console.beeps(), 1);
  EXPECT_EQ(row(1), "b");
}

TEST_F(EditorTest, RunCallsTheHooksAndRestoresHelpOnLeaving) {
  load({"text"});
  // Ins switches the cursor shape, so the check two lines down proves that leaving in insert mode
  // still brings back 0x0607.
  run({k::Ins});
  EXPECT_EQ(calls, "banner;help-off;lines;help-on;");
  EXPECT_EQ(platform::video_memory().cursor().shape, 0x0607);
  EXPECT_EQ(shown(0), "text");
}

// A run starts in overtype mode. The first Ins gives shape 0x0106, the second returns to 0x0607,
// and one idle() after each lets the hook record the shape.
TEST_F(EditorTest, InsertModeChangesTheCursorShape) {
  std::vector<std::uint16_t> shapes;
  session.hooks.clock_show = [&] { shapes.push_back(platform::video_memory().cursor().shape); };
  console.key(k::Ins).idle().key(k::Ins).idle().key(k::Esc);
  run_queued();
  ASSERT_GE(shapes.size(), 2u);
  EXPECT_EQ(shapes.front(), 0x0106);
  EXPECT_EQ(shapes.back(), 0x0607);
}

TEST_F(EditorTest, AutoFormatToggleShowsItsStateOnTheTitleLine) {
  // The state text goes to column 20 of this window, which itself starts at screen column 1, hence
  // column 21 in the sample. The texts are 33 characters long and 34 are read. The ON text ends in
  // a blank so that it covers the last letter of OFF.
  win_open(0, 1, 24, 78, kBorderNone, 0x30, 0x30);  // the month screen's window
  session.header_colour = 0x30;
  std::vector<std::string> seen;
  session.hooks.clock_show = [&] { seen.push_back(screen_testing::row_text(1, 21, 34)); };
  console.idle().key(k::ctrl('f')).idle().key(k::ctrl('f')).idle().key(k::Esc);
  run_queued();
  ASSERT_GE(seen.size(), 3u);
  // Sampled before any toggle, so the state must be painted when the run starts and not just when
  // it changes.
  EXPECT_EQ(seen[0], "Automatic Paragraph Format is OFF ");
  EXPECT_EQ(seen[1], "Automatic Paragraph Format is ON  ");
  EXPECT_EQ(seen[2], "Automatic Paragraph Format is OFF ");
  EXPECT_EQ(session.auto_paragraph, 'N');
  EXPECT_FALSE(session.changed);
}

TEST_F(EditorTest, AutoFormatSettingStartsOnAndSurvivesTheRun) {
  // A blank counts as off, so a single toggle has to give 'Y', and the run must write it back to
  // the session.
  session.auto_paragraph = ' ';
  run({k::ctrl('f')});
  EXPECT_EQ(session.auto_paragraph, 'Y');
}

TEST_F(EditorTest, AlarmGetsTheTextAndTheCursorsPosition) {
  load({"x", "10:30 dentist"});
  std::string line;
  session.hooks.alarm_from_line = [&](std::string_view t, std::size_t position) {
    // The position is the cursor's cell index counted from 0. Row 1, column 1 on a grid 74 wide is
    // 75, so position - 1 is cell 74, the '1' of "10:30" just left of the cursor. The hook gets
    // the whole grid's text, which is what lets it look back before the cursor.
    line.assign(t.substr(position - 1, 10));
  };
  run({k::Down, k::Right, k::ctrl('a')});
  EXPECT_EQ(line, "10:30 dent");
  EXPECT_FALSE(session.changed);
  session.hooks.alarm_from_line = nullptr;
  run({k::ctrl('a')});  // no alarm procedure: nothing happens
  EXPECT_EQ(row(1), "10:30 dentist");
}

TEST_F(EditorTest, ExtendedCharactersAreTyped) {
  // The picker's character goes into the text as if typed, and a result of 0 types nothing, as the
  // second run checks. The other two codes have a zero scan byte and hold only a character.
  session.hooks.extended_char_pick = [] { return 0xB0; };
  run({k::alt('e'), 0x00E9, 0x0082});  // the picker, then two keypad characters
  EXPECT_EQ(row(0), "\xB0\xE9\x82");
  EXPECT_TRUE(session.changed);
  session.hooks.extended_char_pick = [] { return 0; };
  session.changed = false;
  text.assign(kCapacity, ' ');
  run({k::alt('e')});
  EXPECT_EQ(row(0), "");
}

TEST_F(EditorTest, ConfiguredKeysAndTheirOrder) {
  struct Case {
    const char* name;
    EditorKey command;
    std::uint16_t code;
    std::vector<std::uint16_t> keys;
    std::vector<std::string> want;
  };
  // Each case gives one key two possible meanings, and the outcome shows which is tried first.
  // 0x2D78 carries the character 'x' in its low byte, yet nothing is typed, because the configured
  // command takes it. F10 is also the default for unmarking a block, so leaving must be tried
  // before that.
  const Case cases[] = {
      // F4 configured for delete line too: delete line comes first.
      {"TwoCommandsOneKey", EditorKey::DeleteLine, k::F4, {k::F4}, {"bbb", ""}},
      // A configurable command before typing takes the key from it.
      {"KeyBeforeTyping", EditorKey::AutoFormat, 0x2D78, {0x2D78}, {"aaa", "bbb"}},
      // Enter stays New line: it comes before end of file.
      {"FixedKeyFirst", EditorKey::EndOfFile, k::Enter, {k::Enter, key('x')}, {"aaa", "xbb"}},
      {"MovedLeaveKey", EditorKey::Leave, k::F10, {key('z'), k::Esc, k::F10}, {"zaa", "bbb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text.assign(kCapacity, ' ');
    load({"aaa", "bbb"});
    // Starts again from the default table, so that a key changed by one case does not stay in
    // force for the next.
    session.keys = editor_keys_default();
    editor_key_set(session.keys, c.command, c.code);
    // With the leave key moved to F10, Esc no longer ends the run, so this case has to bring its
    // own last key.
    run(c.keys, c.command != EditorKey::Leave);
    EXPECT_EQ(rows(0, static_cast<int>(c.want.size())), c.want);
    editor::ewin_reset();
  }
}

TEST_F(EditorTest, ViewOnlyStartsOnTheMarkedRow) {
  struct Case {
    int mark;
    int want_top;
    int want_screen_row;
  };
  // Marks count from 1, grid rows from 0. Mark 30 is grid row 29, shown on the middle screen row 9
  // with top 29 - 9 = 20. Near the ends the top is held within 0 to 140: mark 5 stays on the first
  // page at screen row 4, and mark 159 ends up on the last screen row, 18.
  const Case cases[] = {{5, 0, 4}, {30, 20, 9}, {159, 140, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    fill_rows(0, kRows);
    session.marks = {c.mark, c.mark};
    session.view_only = true;
    run({});
    EXPECT_EQ(shown(0), row(c.want_top));
    EXPECT_EQ(cursor_screen_row(), c.want_screen_row);
    EXPECT_EQ(screen_testing::attr_at(kTextTop + c.want_screen_row, kTextLeft), kMarkedColour);
    editor::ewin_reset();
  }
}

TEST_F(EditorTest, ViewOnlyIgnoresEditsAndLeavesOnSomeKeys) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;  // the last one ends the run
    const char* want_calls;
    bool abort;
  };
  // Two ways out are told apart by the hook calls: Esc and the abort key redraw the title lines,
  // while the other leaving keys skip that step. Help is restored in both.
  const char* kLeft = "banner;help-off;help-on;";
  const char* kLeftByEsc = "banner;help-off;lines;help-on;";
  const Case cases[] = {
      {"EnterIgnoredDelLeaves",
       {k::Enter, key('x'), k::Tab, k::F3, k::ctrl('d'), k::Right, k::Del},
       kLeft,
       false},
      {"BackTabLeaves", {k::Down, k::ShiftTab}, kLeft, false},
      {"BlockKeyLeaves", {k::F5}, kLeft, false},
      {"InsLeaves", {k::Ins}, kLeft, false},
      {"LeftLeaves", {k::Left}, kLeft, false},
      {"EscLeaves", {k::PgDn, k::PgUp, k::End, k::Esc}, kLeftByEsc, false},
      {"AbortFind", {k::F2}, kLeftByEsc, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load({"hit here", "more"});
    const std::vector<char> before = text;
    // The hooks append to calls, so it must be emptied for each case or the exact comparison would
    // see the earlier runs as well.
    calls.clear();
    session.marks = {1, 1};
    session.view_only = true;
    session.abort_find = false;
    run(c.keys, false);
    EXPECT_EQ(calls, c.want_calls);
    EXPECT_EQ(session.abort_find, c.abort);
    EXPECT_FALSE(session.changed);
    EXPECT_TRUE(std::equal(text.begin(), text.begin() + 2 * kWidth, before.begin()));
    editor::ewin_reset();
  }
}

// A code with a zero scan byte is still typed over the 'h' in view-only mode, whereas key('x') is
// ignored in the test above.
TEST_F(EditorTest, ViewOnlyStillTypesKeypadCharacters) {
  load({"hit"});
  session.view_only = true;
  session.marks = {1, 1};
  run({0x00E9});
  EXPECT_EQ(row(0), "\xE9it");
}

// This is the editing mode, not view-only: with no cell before the first one, either key leaves
// the editor. The title lines are not redrawn, and Backspace must not delete anything on the way
// out.
TEST_F(EditorTest, LeftOrBackspaceOnTheFirstCellEndsTheRun) {
  for (std::uint16_t kc : {k::Left, k::Backspace}) {
    load({"abc"});
    calls.clear();
    run({kc}, false);
    EXPECT_EQ(calls, "banner;help-off;help-on;");
    EXPECT_EQ(row(0), "abc");
    editor::ewin_reset();
  }
}

}  // namespace
