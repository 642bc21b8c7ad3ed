// The month grid: the frame, one cell per day with its number, note mark and
// holiday names, and the highlighted day; the rules by which the navigation
// keys move the current date.
//
// Cell k (0-39) lies at column 2 + 11 * (k mod 7) and row 5, 9, 13, 17 for
// k div 7 = 0-3 and row 21 for k div 7 = 4 and 5: a sixth week shares the
// cells of the fifth. A cell covers ten columns (cell column - 1 to + 8) on
// three rows: holiday name line 1, name line 2, then the note mark (0x0D) at
// the cell column and the day number "%2d " at the cell column + 6.
#pragma once

#include <array>
#include <cstdint>

#include "records/store_ends.h"

struct GridCell {
  int row;
  int col;
};

inline constexpr int kGridCells = 40;
const std::array<GridCell, kGridCells>& grid_cells();

struct MonthState {
  int first_weekday = 0;                      // of the shown month, 0 Sunday
  std::array<std::uint8_t, 41> note_flags{};  // by cell number day + first weekday
  std::array<std::int16_t, 7> weekday_counters{};
  std::array<std::array<std::uint8_t, 10>, 3> saved_rows{};  // highlighted cell before highlighting
  int saved_cell = -1;
};

MonthState& month_state();

// Cell index (0-39) of a day of the shown month.
int day_cell(int day);

// Draws the frame lines in the calendar colour.
void grid_frame_draw();
// Fills the shown month (the current date's) and highlights the current day.
// The caller cleared the window and drew the frame. Gives back the program's
// end when the database cannot be opened.
records::Outcome<> month_fill();
// Clears the calendar window, draws the frame and fills the month.
records::Outcome<> month_redraw();
void day_highlight();
void day_unhighlight(int cell);
// The day shown on the cell's third row, 0 when none.
int cell_day(int cell);
// Sets or clears a day's note flag and writes or blanks its mark on the grid
// in the given attribute (the day must be in the shown month).
void day_note_mark(int day, bool has_note, int attr);

// The navigation keys: moves the current date and repaints two cells, or
// redraws the month when the month or year changes. Gives back false for a
// key that is not a navigation key, or the end of a redraw.
records::Outcome<bool> month_navigate(int key);
// Moves the highlight to a day of the shown month (repaints two cells).
void day_move_to(int day);
