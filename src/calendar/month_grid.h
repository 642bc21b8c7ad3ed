// The month grid: the frame, one cell per day with its number, note mark and
// holiday names, and the highlighted day; the rules by which the navigation
// keys move the highlighted day.
//
// Cell k (0-39) lies at column 2 + 11 * (k mod 7) and row 5, 9, 13, 17 for
// k div 7 = 0-3 and row 21 for k div 7 = 4 and 5: a sixth week shares the
// cells of the fifth. A cell covers ten columns (cell column - 1 to + 8) on
// three rows: holiday name line 1, name line 2, then the note mark (0x0D) at
// the cell column and the day number "%2d " at the cell column + 6.
//
// The month state alone decides what the window shows: month_screen_draw
// draws it all again from the state and gives the same cells. Commands below
// main change the state (note_mark_set, month_refill_request, the current
// date) and draw nothing of the month; the main loop draws it after them.
#pragma once

#include <array>
#include <cstdint>

#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "records/store_ends.h"

struct GridCell {
  int row;
  int col;
};

// What the grid is drawn with besides its own state (MonthState): the
// settings' colours, the calendar window, and the highlighted day, whose
// month is the one shown and which the navigation keys move.
struct MonthView {
  const ParameterRecord& settings;
  int window;
  CalendarDate& day;
};

inline constexpr int kGridCells = 40;
const std::array<GridCell, kGridCells>& grid_cells();

// How a cell the highlight left looks: the attributes day_unhighlight gave
// it in the colours of then, and whether a fill was drawn over it since (a
// new holiday or highlight colour: month_fill_over).
struct LeftLook {
  bool shown = false;
  bool filled_over = false;
  std::uint8_t name_attr = 0;
  std::uint8_t calendar_attr = 0;
  std::uint8_t mark_attr = 0;
};

// What the month screen shows, so that it can be drawn again from it alone:
// the month filled (its notes looked up once), the cells the highlight left
// (they keep the look day_unhighlight gave them until the month is filled
// again) and the marks a command wrote in an attribute of its own.
struct MonthState {
  int first_weekday = 0;                      // of the shown month, 0 Sunday
  std::array<std::uint8_t, 41> note_flags{};  // by cell number day + first weekday
  std::array<std::int16_t, 7> weekday_counters{};
  std::array<std::array<std::uint8_t, 10>, 3> saved_rows{};  // highlighted cell before highlighting
  int saved_cell = -1;
  bool filled = false;                   // a month was filled since start
  int shown_year = 0;                    // the month filled
  int shown_month = 0;
  std::array<LeftLook, kGridCells> left{};  // cells drawn as the highlight left them
  // The attribute a command gave a cell's mark (note_mark_set), -1 when the
  // mark shows as the cell's look draws it.
  std::array<std::int16_t, kGridCells> mark_attr = no_mark_attrs();
  bool refill_due = false;       // month_refill_request was called
  bool rehighlight_due = false;  // day_highlight_request was called

  static constexpr std::array<std::int16_t, kGridCells> no_mark_attrs() {
    std::array<std::int16_t, kGridCells> attrs{};
    for (std::int16_t& attr : attrs) attr = -1;
    return attrs;
  }
};

MonthState& month_state();

// Cell index (0-39) of a day of the shown month.
int day_cell(int day);

// Draws the frame lines in the calendar colour.
void grid_frame_draw(const MonthView& view);
// Fills the shown month (the highlighted day's) and highlights that day.
// The caller cleared the window and drew the frame. Gives back the
// program's end when the database cannot be opened.
records::Outcome<> month_fill(const MonthView& view);
// Clears the calendar window, draws the frame and fills the month.
records::Outcome<> month_redraw(const MonthView& view);
void day_highlight(const MonthView& view);
void day_unhighlight(const MonthView& view, int cell);
// The day shown on the cell's third row, 0 when none.
int cell_day(const MonthView& view, int cell);
// Sets or clears a day's note flag and the attribute its mark (or blank) is
// to show in (the day must be in the shown month). Nothing is drawn: the
// main loop draws the month screen after the command (month_screen_refresh).
void note_mark_set(int day, bool has_note, int attr);
// Asks for the month of the highlighted day to be looked up and filled afresh
// by the main loop's redraw after the command (a new date, changed holidays).
void month_refill_request();
// Asks for the highlight to be drawn afresh on the current day by the main
// loop's redraw, as a move to it draws it (even when it stays on its cell).
void day_highlight_request();
// A new holiday or highlight colour: the month is to show its days drawn in
// the new colours over what the window shows (the cells the highlight left
// keep the rest of their look), the highlight drawn afresh.
void month_fill_over();
// A new calendar colour: every cell is to look as a fresh fill draws it.
void month_looks_reset();
// Draws the whole calendar window from the month state: the frame, every
// cell of the filled month, the cells the highlight left, the highlighted
// day and the marks commands wrote. The same state draws the same screen,
// so drawing it after every command changes only what a command changed.
// The active window stays active.
void month_screen_draw(const MonthView& view);
// What the main loop does after every key but the navigation keys (which
// move the highlight themselves): the month of the highlighted day looked up
// and filled afresh when a command changed it or asked for it
// (month_refill_request), the highlight moved when a command moved the day,
// then the month screen drawn (title lines included). Nothing when no month
// is shown. The program's end when the month's notes cannot be looked up.
records::Outcome<> month_screen_refresh(const MonthView& view);

// The navigation keys: moves the highlighted day and repaints two cells, or
// redraws the month when the month or year changes. Gives back false for a
// key that is not a navigation key, or the end of a redraw.
records::Outcome<bool> month_navigate(const MonthView& view, int key);
// Moves the highlight to a day of the shown month (repaints two cells).
void day_move_to(const MonthView& view, int day);
