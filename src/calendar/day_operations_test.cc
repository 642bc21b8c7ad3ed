// The day operations on the scripted console and real database files:
// delete with its question, copy mode, going to a typed date, and range
// mode with the walk it hands the days to.
#include "calendar/day_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_testing.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "help/help.h"
#include "platform/bios_keys.h"
#include "platform/os/file_system.h"
#include "records/note_record.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

using screen_testing::attr_at;
using screen_testing::char_at;
using screen_testing::row_text;
namespace keys = platform::keys;

std::string row(std::string_view text) {
  std::string padded(text);
  padded.resize(records::kNoteRowWidth, ' ');
  return padded;
}

class DayOperationsTest : public calendar_testing::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    show_month({1992, 8, 3});
  }

  // The stored text of a day's note, nothing when the day has none.
  static std::optional<std::string> note(CalendarDate date) {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    std::optional<std::string> text;
    DbRecord record;
    if (db_find(db, index, {"N", date_key(date.year, date.month, date.day)}) == 2 &&
        db_read(db, index, record) == 1) {
      text = std::string(records::note_text(record));
    }
    db_close(db);
    return text;
  }
  static std::optional<std::string> note(int day) { return note({1992, 8, day}); }

  // The character at the note mark's place of a day of the shown month.
  static int mark_of(int day) {
    // day_cell turns a day of the shown month into an index of grid_cells, so the right month has
    // to be shown before this is called.
    const GridCell& cell = grid_cells()[day_cell(day)];
    return char_at(cell.row + 2, cell.col + 1);
  }
  // The flags are shifted by one against the grid cells: the flag of cell i stands at i + 1.
  static int flag_of(int day) { return month_state().note_flags[day_cell(day) + 1]; }

  // Calls the operation with the screen looked at once its first key is
  // awaited.
  std::vector<std::string> rows_while(const std::function<void()>& operation,
                                      std::initializer_list<int> rows) {
    std::vector<std::string> seen;
    // The callback may run more than once while the operation waits; only the first run records,
    // so the rows show the screen before any key has been handled.
    kbd_idle_set([&] {
      if (!seen.empty()) return;
      for (int r : rows) seen.push_back(row_text(r));
    });
    // Queued ahead of the keys that the operation itself scripts, so the screen is looked at while
    // the first question or message is still open.
    console.idle();
    operation();
    // The callback refers to the locals of this function, so it is taken out before they go.
    kbd_idle_set({});
    return seen;
  }
};

// --- Delete ----------------------------------------------------------------

TEST_F(DayOperationsTest, DeleteOnADayWithoutANoteAsksNothing) {
  day_move_to(month_view(), 6);
  EXPECT_TRUE(day_note_delete(highlighted, true));  // the script is empty: a question would fail the test
  EXPECT_EQ(note(6), std::nullopt);
}

TEST_F(DayOperationsTest, DeleteAnswers) {
  // clang-format off
  const struct Case {
    const char* name;
    bool ask;
    std::vector<std::uint16_t> keys;
    bool deleted;
  } cases[] = {
      {"N keeps",                  true,  {'n', keys::Enter},                       false},
      {"ENTER alone deletes",      true,  {keys::Enter},                            true},
      {"Y deletes",                true,  {'Y', keys::Enter},                       true},
      {"ESC keeps",                true,  {keys::Esc},                              false},
      {"another answer asks again", true, {'x', keys::Enter, 'n', keys::Enter},     false},
      {"from the menu, no question", false, {},                                     true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    add_note(1992, 8, 7, row("to be deleted"));
    show_month({1992, 8, 7});
    // Makes sure the mark was drawn to begin with; otherwise the check for a blank after a
    // deletion would prove nothing.
    ASSERT_EQ(mark_of(7), 0x0D);
    for (std::uint16_t key : c.keys) console.key(key);
    EXPECT_TRUE(day_note_delete(highlighted, c.ask));
    EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
    // The question has to use up exactly the scripted keys. For 'x', ENTER, 'n', ENTER that means
    // it was asked twice; for the menu's case it means no key was read.
    EXPECT_TRUE(console.script_empty());
    EXPECT_EQ(note(7).has_value(), !c.deleted);
    EXPECT_EQ(mark_of(7), c.deleted ? ' ' : 0x0D);
    EXPECT_EQ(flag_of(7), c.deleted ? 0 : 1);
    if (!c.deleted) {
      // Clears away a note that the case kept, without the question, so that the next case starts
      // from a day that has none.
      EXPECT_TRUE(day_note_delete(highlighted, false));
    }
  }
}

TEST_F(DayOperationsTest, DeleteQuestionWaitsOnItsDefault) {
  add_note(1992, 8, 3, row("x"));
  show_month({1992, 8, 3});
  const auto seen = rows_while(
      [&] {
        // ESC gives the question a negative length, which counts as keep; the note is therefore
        // still there at the end.
        console.key(keys::Esc);
        EXPECT_TRUE(day_note_delete(highlighted, true));
      },
      {11});
  ASSERT_EQ(seen.size(), 1u);
  // The window's left border is at column 18, so the text starts at 19. The backspace that ends
  // the printed text only moves the cursor back onto the default Y, which stays visible.
  EXPECT_EQ(seen[0].substr(19, 42), "Delete highlighted day's notes? (Y or N) Y");
  EXPECT_EQ(note(3), row("x"));
}

// --- Copy ------------------------------------------------------------------

TEST_F(DayOperationsTest, CopyToTwoDaysThenLeaveGivesThreeMarkedDaysWithTheSameText) {
  // Two whole rows, so the comparison at the end covers more than the first row of the note.
  const std::string text = row("Team meeting") + row("room 4");
  add_note(1992, 8, 3, text);
  show_month({1992, 8, 3});
  EXPECT_TRUE(copy_start(highlighted, loop, settings));
  ASSERT_EQ(loop.copy_mode, 1);
  // The title centred on the top border, the text on the inside row.
  EXPECT_EQ(row_text(3, 23, 29), "[ Press ESC to end the copy ]");
  EXPECT_EQ(attr_at(3, 23), 0x0E);
  EXPECT_EQ(row_text(4, 12, 52), " Highlight the target date and press ENTER to copy  ");
  EXPECT_EQ(help::current_category(), 47);
  // Neither day has a note, so no question comes and no keys are scripted. The second copy shows
  // that the mode and its text outlast the first.
  for (int day : {5, 9}) {
    day_move_to(month_view(), day);
    EXPECT_TRUE(copy_to_current(highlighted, loop, settings));
    EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
    EXPECT_EQ(mark_of(day), 0x0D);
    const GridCell& cell = grid_cells()[day_cell(day)];
    // The copied day is also the highlighted one, so its mark has to appear in the highlight
    // colour of the settings.
    EXPECT_EQ(attr_at(cell.row + 2, cell.col + 1), settings.highlight_colour());
  }
  day_mode_leave(loop);
  // day_mode_leave closes the window and drops the text but leaves the flag to its caller, so the
  // test clears it as the main loop would.
  loop.copy_mode = 0;
  EXPECT_EQ(row_text(4, 12, 52).find("Highlight"), std::string::npos);
  EXPECT_TRUE(loop.copy_text.empty());
  for (int day : {3, 5, 9}) {
    EXPECT_EQ(note(day), text) << day;
    EXPECT_EQ(flag_of(day), 1) << day;
  }
  // The 4th lies between the source and the first target and was never the highlighted day when a
  // copy was made, so it has to stay without a note.
  EXPECT_EQ(note(4), std::nullopt);
}

TEST_F(DayOperationsTest, CopyOntoANoteAsksWithDefaultNo) {
  add_note(1992, 8, 3, row("source"));
  add_note(1992, 8, 6, row("old"));
  show_month({1992, 8, 3});
  EXPECT_TRUE(copy_start(highlighted, loop, settings));
  day_move_to(month_view(), 6);
  const auto seen = rows_while(
      [&] {
        // ENTER alone takes the default N, so the old note stays and the mode goes on.
        console.key(keys::Enter);
        EXPECT_TRUE(copy_to_current(highlighted, loop, settings));
      },
      {12, 13});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].substr(17, 42), "The copy will overwrite the existing note.");
  EXPECT_EQ(seen[1].substr(17, 28), "           Continue? (Y/N) N");
  EXPECT_EQ(note(6), row("old"));
  EXPECT_EQ(loop.copy_mode, 1);  // still copying

  // One key is the whole answer here, whereas the delete question wants ENTER after its letter.
  console.key('y');
  EXPECT_TRUE(copy_to_current(highlighted, loop, settings));
  EXPECT_EQ(note(6), row("source"));
}

TEST_F(DayOperationsTest, CopyOfADayWithoutANoteSaysSoAndStartsNothing) {
  help_push_current();  // as the loop does before the command
  // Measured after the push above. No mode starts, so nothing would pop that entry later;
  // copy_start has to take it off itself, which the check for depth - 1 confirms.
  const int depth = help::stack_depth();
  const auto seen = rows_while(
      [&] {
        console.key(keys::Space);
        EXPECT_TRUE(copy_start(highlighted, loop, settings));
      },
      {12, 13, 14, 0});
  ASSERT_EQ(seen.size(), 4u);
  // The title lines are back, without " Please Wait ", behind the window.
  EXPECT_EQ(seen[3].substr(20, 35), std::string(9, ' ') + "PLANIFEX V1.4" + std::string(13, ' '));
  EXPECT_EQ(seen[0].substr(27, 19), " Sorry, there is no");
  EXPECT_EQ(seen[1].substr(27, 20), " note for this date.");
  EXPECT_EQ(seen[2].substr(27, 17), " Press any key...");
  EXPECT_EQ(loop.copy_mode, 0);
  EXPECT_EQ(loop.mode_window, 0);
  EXPECT_EQ(help::stack_depth(), depth - 1);
}

TEST_F(DayOperationsTest, ACopyThatCannotBeAddedIsReportedAndLeavesNoMark) {
  add_note(1992, 8, 3, row("source"));
  show_month({1992, 8, 3});
  // The source is read into loop.copy_text here, before writing is made to fail, so the copy that
  // follows needs nothing more from the source day.
  EXPECT_TRUE(copy_start(highlighted, loop, settings));
  day_move_to(month_view(), 10);
  db_shutdown();
  platform::FaultyFileSystem failing;
  failing.fail_writes_after(0);
  db::set_file_system(&failing);
  const auto seen = rows_while(
      [&] {
        console.key(keys::Space);
        // A failed add is reported in a window and the program goes on, so the outcome is still
        // true; the scripted key dismisses the message.
        EXPECT_TRUE(copy_to_current(highlighted, loop, settings));
      },
      {12});
  // The engine is shut down and the file system put back before failing goes out of scope, so that
  // the engine is not left with a pointer to a dead object.
  db_shutdown();
  db::set_file_system(nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("Error adding the copied note"), std::string::npos) << seen[0];
  EXPECT_EQ(mark_of(10), ' ');
  EXPECT_EQ(flag_of(10), 0);
  EXPECT_EQ(loop.copy_mode, 1);
}

// --- Go to a date -------------------------------------------------------------

TEST_F(DayOperationsTest, GoToChecksTheTypedDate) {
  // A refused date asks again; the fallback typed then is taken.
  constexpr CalendarDate kFallback{1990, 7, 4};
  // clang-format off
  const struct Case {
    // The digits are typed without slashes, which the picture supplies. "01010092" gives year 92,
    // below 1000, so 1900 is added and it becomes 1992; "122592" reaches the same year by an early
    // ENTER. "1225" leaves the year without a digit and is refused. 2100 is no leap year, as it
    // divides by 100 but not by 400, while 2000 is one.
    const char* typed;
    std::optional<CalendarDate> accepted;
  } cases[] = {
      {"02291993", std::nullopt},
      {"02291992", CalendarDate{1992, 2, 29}},
      {"13011992", std::nullopt},
      {"00101992", std::nullopt},
      {"04311992", std::nullopt},
      {"01010092", CalendarDate{1992, 1, 1}},
      {"02292100", std::nullopt},
      {"02292000", CalendarDate{2000, 2, 29}},
      {"12319999", CalendarDate{9999, 12, 31}},
      {"122592",   CalendarDate{1992, 12, 25}},  // ENTER after two digits of the year
      {"1225",     std::nullopt},                // ENTER before the year
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts from the same date, so a date taken in the case before cannot pass for the
    // result of this one.
    show_month({1992, 8, 3});
    console.text(c.typed).key(keys::Enter);
    // A refused date keeps the input window open, so a second date must be ready. It is scripted
    // for those cases only, since for an accepted date it would be left over and fail the check
    // for an empty script.
    if (!c.accepted) console.text("07041990").key(keys::Enter);
    EXPECT_TRUE(date_goto(highlighted, loop));
    EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
    EXPECT_TRUE(console.script_empty());
    const CalendarDate expected = c.accepted.value_or(kFallback);
    EXPECT_EQ(highlighted, expected);
    const std::string title =
        std::string(month_name(expected.month)) + " " + std::to_string(expected.year);
    // date_goto only sets the date and asks for a refill; the month's title changes with the
    // refresh above, so this shows that the request was made.
    EXPECT_EQ(row_text(1, 2, static_cast<int>(title.size())), title);
  }
}

TEST_F(DayOperationsTest, GoToShowsItsWindowAndEscLeavesTheDateAsItWas) {
  // Gives the main screen a known category, so that the change to 46 inside the window and the
  // return to 1 afterwards can both be seen.
  help_category_set(1);
  const int depth = help::stack_depth();
  int category_inside = -1;
  std::vector<std::string> seen;
  kbd_idle_set([&] {
    // Only the first idle moment is recorded, before "0704" is typed, which is why the date field
    // is expected to be blank.
    if (!seen.empty()) return;
    seen = {row_text(5, 24, 31), row_text(7, 25, 26)};
    category_inside = help::current_category();
  });
  // ESC comes after a half-typed date: the input ends with a result other than 0, the digits are
  // dropped and no refill is requested.
  console.idle().text("0704").idle().key(keys::Esc);
  EXPECT_TRUE(date_goto(highlighted, loop));
  kbd_idle_set({});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find("Format is mm/dd/yyyy"), std::string::npos) << seen[0];
  EXPECT_EQ(seen[1], "Enter New Date:           ");
  EXPECT_EQ(category_inside, 46);
  EXPECT_EQ(highlighted, (CalendarDate{1992, 8, 3}));
  EXPECT_EQ(help::stack_depth(), depth);
  EXPECT_EQ(help::current_category(), 1);
  EXPECT_EQ(win_active(), loop.calendar_window);
}

// --- Range -------------------------------------------------------------------

struct Walked {
  // The arguments of one call of the range walk, kept so that a test can check both how often it
  // was called and with what.
  int code;
  CalendarDate first;
  CalendarDate last;
};

class RangeTest : public DayOperationsTest {
 protected:
  void SetUp() override {
    DayOperationsTest::SetUp();
    // This walk only records what it is given and lets the program go on, so the range tests need
    // no export file or printer.
    range_walk_set([this](int code, CalendarDate first, CalendarDate last) -> records::Outcome<> {
      EXPECT_EQ(loop.range_mode, 1);  // the walk runs while the mode is on
      walked.push_back({code, first, last});
      return records::kGoOn;
    });
    // As the loop starts the mode: the main screen's category kept pushed.
    help_category_set(1);
    help_push_current();
  }

  std::vector<Walked> walked;
};

TEST_F(RangeTest, ForwardsAndBackwardsTheWalkGoesFromTheEarlierDayToTheLater) {
  // The three cases run forwards, backwards and within a single day: 20 then 11 has to reach the
  // walk as 11 to 20, and 14 then 14 as a walk of one day.
  const struct Case {
    int start;
    int end;
    std::uint16_t answer;
  } cases[] = {{3, 9, 'e'}, {20, 11, 'P'}, {14, 14, 'E'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    walked.clear();
    // The end of a range pops the category pushed for it, so from the second case on it has to be
    // pushed again, as the loop does before each start.
    if (help::stack_depth() == 0) help_push_current();
    day_move_to(month_view(), c.start);
    range_start(loop);
    EXPECT_EQ(help::current_category(), 48);
    EXPECT_EQ(row_text(4, 12, 49), " Highlight the start date and press the ENTER key");
    // The first step only takes the start day, so no key is scripted for it. It also moves the
    // instruction window from the top of the screen to the bottom, which the checks of rows 4 and
    // 21 follow.
    EXPECT_TRUE(range_step(highlighted, loop));
    EXPECT_EQ(loop.range_awaiting_start, 0);
    EXPECT_EQ(row_text(4, 12, 49).find("Highlight"), std::string::npos);
    EXPECT_EQ(row_text(21, 12, 49), " Highlight the end date and press the ENTER key  ");
    EXPECT_EQ(row_text(20, 17, 41), "[ Press ESC to abort the Range function ]");
    day_move_to(month_view(), c.end);
    console.key(c.answer);
    EXPECT_TRUE(range_step(highlighted, loop));
    ASSERT_EQ(walked.size(), 1u);
    // The answer is accepted in either case, but the walk gets a capital letter.
    EXPECT_EQ(walked[0].code, c.answer == 'e' || c.answer == 'E' ? 'E' : 'P');
    EXPECT_EQ(walked[0].first, (CalendarDate{1992, 8, std::min(c.start, c.end)}));
    EXPECT_EQ(walked[0].last, (CalendarDate{1992, 8, std::max(c.start, c.end)}));
    EXPECT_EQ(loop.range_mode, 0);
    EXPECT_EQ(loop.mode_window, 0);
    // The second step ends the mode itself: the flag, the window and the help entry are gone
    // without a call to day_mode_leave from the test.
    EXPECT_EQ(help::stack_depth(), 0);
    EXPECT_EQ(help::current_category(), 1);
  }
}

TEST_F(RangeTest, OnlyEOrPEndsTheQuestion) {
  range_start(loop);
  EXPECT_TRUE(range_step(highlighted, loop));
  day_move_to(month_view(), 5);
  const auto seen = rows_while(
      [&] {
        // ENTER, ESC and 'x' are passed over, so ESC does not abort the range once this question
        // is up; the fourth key ends it. The empty script and the single walk with 'P' show both.
        console.keys({keys::Enter, keys::Esc, 'x'}).key('p');
        EXPECT_TRUE(range_step(highlighted, loop));
      },
      {12});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].substr(24, 29), " Export or Print notes (E/P) ");
  EXPECT_TRUE(console.script_empty());
  ASSERT_EQ(walked.size(), 1u);
  EXPECT_EQ(walked[0].code, 'P');
}

TEST_F(RangeTest, WithoutAWalkTheRangeEndsQuietly) {
  // Takes out the walk that SetUp installed, leaving an empty function that the range step must
  // not call.
  range_walk_set({});
  range_start(loop);
  EXPECT_TRUE(range_step(highlighted, loop));
  // Taken while the window for the end day is still up, so the screen has to differ from this once
  // the range is over.
  const auto before = screen_testing::screen_cells();
  console.key('e');
  EXPECT_TRUE(range_step(highlighted, loop));
  EXPECT_EQ(loop.range_mode, 0);
  EXPECT_EQ(help::stack_depth(), 0);
  // The question's window is gone, and so is the instruction window.
  EXPECT_EQ(row_text(12, 24, 29).find("Export"), std::string::npos);
  EXPECT_EQ(row_text(21, 12, 49).find("Highlight"), std::string::npos);
  EXPECT_NE(screen_testing::screen_cells(), before);
}

TEST_F(RangeTest, StartingCopyInRangeModeEndsTheRangeFirst) {
  add_note(1992, 8, 3, row("x"));
  range_start(loop);
  EXPECT_TRUE(range_step(highlighted, loop));  // awaiting the end, the window at the bottom
  help_push_current();                         // the loop's push for the new command
  EXPECT_TRUE(copy_start(highlighted, loop, settings));
  EXPECT_EQ(loop.range_mode, 0);
  EXPECT_EQ(loop.range_awaiting_start, 0);
  EXPECT_EQ(loop.copy_mode, 1);
  EXPECT_EQ(row_text(21, 12, 49).find("Highlight"), std::string::npos);
  EXPECT_EQ(row_text(4, 12, 50), " Highlight the target date and press ENTER to copy");
  // SetUp and the line before copy_start each pushed an entry. Ending the range drops one, so copy
  // mode goes on with the entry the range had.
  EXPECT_EQ(help::stack_depth(), 1);
  EXPECT_EQ(win_count(), 2);  // the calendar and one instruction window
}

}  // namespace
