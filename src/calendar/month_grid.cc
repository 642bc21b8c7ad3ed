// The month grid: frame, day cells, note marks, holiday names, highlight and
// the navigation rules.
#include "calendar/month_grid.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "holidays/holiday_lists.h"
#include "platform/bios_keys.h"
#include "platform/clock.h"
#include "platform/os/state_reset.h"
#include "records/notes_store.h"
#include "records/store_ends.h"
#include "screen/window.h"

namespace {

constexpr int kCellWidth = 10;
// The calendar window's inside (rows 0-24, columns 0-77).
constexpr int kWindowRows = 25;
constexpr int kWindowColumns = 78;
constexpr int kFifthWeekRow = 21;
constexpr int kFirstSixthWeekCell = 35;
// The calendar's years: a move that would leave them does nothing, so every
// date key stays the eight characters "yyyymmdd".
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

void print(const MonthView& v, int row, int col, int attr, std::string_view text) {
  win_print_in(v.window, row, col, attr, text);
}

// The character the calendar window holds at a position (what other
// windows over it show does not count).
std::uint8_t screen_char(const MonthView& v, int row, int col) {
  return static_cast<std::uint8_t>(win_read_cell(v.window, row, col) & 0xFF);
}

// Rewrites a run of the window's cells with their characters and a new
// attribute, so that only the attributes change.
void set_attributes(const MonthView& v, int row, int col, int width, int attr) {
  std::string text;
  for (int i = 0; i < width; ++i) text += static_cast<char>(screen_char(v, row, col + i));
  print(v, row, col, attr, text);
}

std::string day_text(int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d ", day);
  return text;
}

int holiday_attr(const MonthView& v) { return v.settings.holiday_colour(); }

void names_draw(const MonthView& v, const GridCell& cell, const HolidayName& line1, const HolidayName& line2) {
  print(v, cell.row, cell.col - 1, holiday_attr(v), holiday_name_text(line1));
  print(v, cell.row + 1, cell.col - 1, holiday_attr(v), holiday_name_text(line2));
}

// Draws the variable and fixed holidays of a day. shared_star: the day lies
// in the fifth week row while a sixth-week day shares its cell, so a fixed
// holiday shows as "*".
void holidays_draw(const MonthView& v, const GridCell& cell, int month, int day, int year, bool shared_star) {
  const MonthState& state = month_state();
  const int wd = (state.first_weekday + day - 1) % 7;
  const VariableHolidayList& variable = variable_holidays();
  for (int i = 0, n = variable.size(); i < n; ++i) {
    const VariableHoliday& entry = variable[i];
    if (entry.month != month || entry.weekday != wd) continue;
    const bool matches =
        entry.occurrence <= 3
            ? state.weekday_counters[wd] == entry.occurrence
            : variable_holiday_day(entry.occurrence, entry.weekday, state.first_weekday,
                                   month_length(year, month)) == day;
    if (matches) names_draw(v, cell, entry.line1, entry.line2);
  }
  const FixedHolidayList& fixed = fixed_holidays();
  for (int i = 0, n = fixed.size(); i < n; ++i) {
    const FixedHoliday& entry = fixed[i];
    if (entry.month != month || entry.day != day) continue;
    if (shared_star) {
      print(v, cell.row, cell.col + 1, v.settings.byte(param::calendar_bg) * 16 + 14, "*");
    } else {
      names_draw(v, cell, entry.line1, entry.line2);
    }
    break;
  }
}

int note_mark_attr(const MonthView& v) {
  return v.settings.byte(param::note_mark_fg) | v.settings.byte(param::calendar_bg) * 16;
}

// Whether the cell shows the note mark in its shared look: a cell of the
// fifth week row that a sixth-week day shares (cells 28-32 and 35-39 lie on
// the same screen cells) shows it while either of its days has a note.
bool cell_shows_note(int cell_index) {
  const MonthState& state = month_state();
  if (state.note_flags[cell_index + 1]) return true;
  int other = -1;
  if (cell_index >= kFirstSixthWeekCell) {
    other = cell_index - 7;
  } else if (cell_index + 7 >= kFirstSixthWeekCell && cell_index + 7 < kGridCells) {
    other = cell_index + 7;
  }
  return other >= 0 && state.note_flags[other + 1];
}

// The cell that shares a cell's place on the screen (the fifth week's and
// the sixth week's), -1 when none.
int place_partner(int cell_index) {
  if (cell_index >= kFirstSixthWeekCell) return cell_index - 7;
  if (cell_index + 7 >= kFirstSixthWeekCell && cell_index + 7 < kGridCells) return cell_index + 7;
  return -1;
}

// Draws one day of the shown month: its note mark, holiday names and
// number, a sixth-week day over the fifth week's.
void day_draw(const MonthView& v, int day) {
  MonthState& state = month_state();
  const int length = month_length(state.shown_year, state.shown_month);
  const int cell_index = day_cell(day);
  const GridCell& cell = grid_cells()[cell_index];
  const bool sixth_week = cell_index >= kFirstSixthWeekCell;
  const int calendar = v.settings.calendar_colour();
  if (state.note_flags[cell_index + 1]) print(v, cell.row + 2, cell.col, note_mark_attr(v), "\x0D");

  // The days of the month before this one on its weekday.
  const int wd = (state.first_weekday + day - 1) % 7;
  state.weekday_counters[wd] = static_cast<std::int16_t>((day - 1) / 7);
  const bool shared_star = !sixth_week && cell.row == kFifthWeekRow && day + 7 <= length;
  holidays_draw(v, cell, state.shown_month, day, state.shown_year, shared_star);

  if (sixth_week) {
    print(v, cell.row + 2, cell.col + 1, calendar, "   |");
    print(v, cell.row + 2, cell.col + 1, calendar, day_text(day));
  } else {
    print(v, cell.row + 2, cell.col + 6, calendar, day_text(day));
  }
}

// Draws every day of the shown month from the month state, in day order.
void cells_draw(const MonthView& v) {
  const MonthState& state = month_state();
  const int length = month_length(state.shown_year, state.shown_month);
  for (int day = 1; day <= length; ++day) day_draw(v, day);
}

// The days whose place a fill was drawn over after the highlight left it,
// drawn again over the left look.
void filled_over_draw(const MonthView& v) {
  const MonthState& state = month_state();
  const int length = month_length(state.shown_year, state.shown_month);
  for (int day = 1; day <= length; ++day) {
    const int cell_index = day_cell(day);
    const int partner = place_partner(cell_index);
    if (state.left[cell_index].filled_over || (partner >= 0 && state.left[partner].filled_over))
      day_draw(v, day);
  }
}

// The attributes and mark of a cell the highlight left, over the characters
// it shows, in the colours of when it was left: the name rows in the holiday
// foreground on the calendar background, the mark's attribute over the mark
// and the column after it.
void left_look_draw(const MonthView& v, int cell_index) {
  const GridCell& cell = grid_cells()[cell_index];
  const LeftLook& look = month_state().left[cell_index];
  set_attributes(v, cell.row, cell.col - 1, kCellWidth, look.name_attr);
  set_attributes(v, cell.row + 1, cell.col - 1, kCellWidth, look.name_attr);
  set_attributes(v, cell.row + 2, cell.col - 1, kCellWidth, look.calendar_attr);
  print(v, cell.row + 2, cell.col, look.mark_attr, cell_shows_note(cell_index) ? "\x0D" : " ");
  set_attributes(v, cell.row + 2, cell.col, 2, look.mark_attr);
}

// Highlights the current day's cell, keeping the characters it covered.
void highlight_draw(const MonthView& v) {
  MonthState& state = month_state();
  const CalendarDate today = v.day;
  const int cell_index = day_cell(today.day);
  const GridCell& cell = grid_cells()[cell_index];
  state.saved_cell = cell_index;
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < kCellWidth; ++i)
      state.saved_rows[r][i] = screen_char(v, cell.row + r, cell.col - 1 + i);
  }
  if (state.saved_rows[2][5] == '|') {
    char text[16];
    std::snprintf(text, sizeof text, "      %d", today.day);
    print(v, cell.row + 2, cell.col, v.settings.calendar_colour(), text);
    if (state.note_flags[cell_index + 1]) print(v, cell.row + 2, cell.col, note_mark_attr(v), "\x0D");
    const int wd = (state.first_weekday + today.day - 1) % 7;
    state.weekday_counters[wd] = static_cast<std::int16_t>((today.day - 1) / 7);
    holidays_draw(v, cell, today.month, today.day, today.year, false);
  }
  const int highlight = v.settings.highlight_colour();
  for (int r = 0; r < 3; ++r) set_attributes(v, cell.row + r, cell.col - 1, kCellWidth, highlight);
}

// The marks commands wrote in attributes of their own (note_mark_set).
void marks_draw(const MonthView& v) {
  const MonthState& state = month_state();
  for (int cell_index = 0; cell_index < kGridCells; ++cell_index) {
    const int attr = state.mark_attr[cell_index];
    if (attr < 0) continue;
    const GridCell& cell = grid_cells()[cell_index];
    print(v, cell.row + 2, cell.col, attr, state.note_flags[cell_index + 1] ? "\x0D" : " ");
  }
}

}  // namespace

const std::array<GridCell, kGridCells>& grid_cells() {
  static const std::array<GridCell, kGridCells> cells = [] {
    std::array<GridCell, kGridCells> table{};
    int row = 5;
    int col = 2;
    for (int k = 0; k < kGridCells; ++k) {
      table[k] = {row, col};
      col += 11;
      if (col > 75) {
        col = 2;
        if (row != kFifthWeekRow) row += 4;
      }
    }
    return table;
  }();
  return cells;
}

MonthState& month_state() {
  static MonthState state;
  return state;
}

namespace {
const platform::StateReset month_state_reset([] { month_state() = MonthState{}; });
}  // namespace

int day_cell(int day) { return day + month_state().first_weekday - 1; }

void grid_frame_draw(const MonthView& v) {
  const int colour = v.settings.calendar_colour();
  win_activate(v.window);
  win_hline(2, 0, 80, 0, colour);
  for (int row = 4; row <= 20; row += 4) print(v, row, 0, colour, std::string(78, '\xC4'));
  for (int col = 0; col <= 77; col += 11) win_vline(2, col, 23, 0, colour);
  win_hline(24, 0, 78, 0, colour);
  for (int row = 4; row <= 20; row += 4) print(v, row, 0, colour, "\xC3");
}

records::Outcome<> month_fill(const MonthView& v) {
  records::Outcome<records::NotesStore> opened =
      records::opened_or_end(records::NotesStore::open(), records::StoreUse::kMonthGrid);
  if (!opened) return opened.error();
  records::NotesStore& store = *opened;

  MonthState& state = month_state();
  const CalendarDate shown = v.day;
  state.first_weekday = weekday(day_number(shown.month, 1, shown.year));
  state.note_flags.fill(0);
  const int length = month_length(shown.year, shown.month);
  for (int day = 1; day <= length; ++day) {
    // A day whose note cannot be looked up gets no mark.
    const records::Result<bool> found = store.has(date_key(shown.year, shown.month, day));
    state.note_flags[day_cell(day) + 1] = found && *found ? 1 : 0;
  }
  state.filled = true;
  state.shown_year = shown.year;
  state.shown_month = shown.month;
  state.left.fill(LeftLook{});
  state.mark_attr = MonthState::no_mark_attrs();
  state.refill_due = false;
  state.rehighlight_due = false;
  month_title_set(shown.year, shown.month);
  title_lines_draw(v.settings, v.window);
  cells_draw(v);
  day_highlight(v);
  return records::kGoOn;
}

records::Outcome<> month_redraw(const MonthView& v) {
  win_activate(v.window);
  win_clear(v.settings.calendar_colour());
  grid_frame_draw(v);
  return month_fill(v);
}

void month_refill_request() { month_state().refill_due = true; }

void day_highlight_request() { month_state().rehighlight_due = true; }

void month_fill_over() {
  MonthState& state = month_state();
  for (LeftLook& look : state.left) {
    if (look.shown) look.filled_over = true;
  }
  if (state.saved_cell >= 0) state.mark_attr[state.saved_cell] = -1;
}

void month_looks_reset() {
  MonthState& state = month_state();
  state.left.fill(LeftLook{});
  state.mark_attr = MonthState::no_mark_attrs();
}

records::Outcome<> month_screen_refresh(const MonthView& v) {
  MonthState& state = month_state();
  if (v.window == 0 || !state.filled) return records::kGoOn;
  const int active = win_active();
  const CalendarDate date = v.day;
  if (state.refill_due || date.year != state.shown_year || date.month != state.shown_month) {
    if (records::Outcome<> drawn = month_redraw(v); !drawn) return drawn;
  } else {
    if (state.rehighlight_due || day_cell(date.day) != state.saved_cell) day_move_to(v, date.day);
    month_screen_draw(v);
  }
  state.rehighlight_due = false;
  if (active != 0) win_activate(active);
  return records::kGoOn;
}

void month_screen_draw(const MonthView& v) {
  MonthState& state = month_state();
  if (!state.filled || v.window == 0) return;
  const int active = win_active();
  // Blanks rather than win_clear, which would move the cursor.
  const int calendar = v.settings.calendar_colour();
  for (int row = 0; row < kWindowRows; ++row) print(v, row, 0, calendar, std::string(kWindowColumns, ' '));
  title_lines_draw(v.settings, v.window);
  weekday_header_draw(v.settings, v.window);
  grid_frame_draw(v);
  cells_draw(v);
  for (int cell = 0; cell < kGridCells; ++cell) {
    if (state.left[cell].shown && cell != state.saved_cell) left_look_draw(v, cell);
  }
  filled_over_draw(v);
  if (state.saved_cell >= 0) {
    highlight_draw(v);
  }
  marks_draw(v);
  if (active != 0) win_activate(active);
}

void day_highlight(const MonthView& v) {
  highlight_draw(v);
  month_state().mark_attr[month_state().saved_cell] = -1;
}

void day_unhighlight(const MonthView& v, int cell_index) {
  if (cell_index < 0 || cell_index >= kGridCells) return;
  MonthState& state = month_state();
  const GridCell& cell = grid_cells()[cell_index];
  const int calendar = v.settings.calendar_colour();
  for (int r = 0; r < 3; ++r) {
    const auto& saved = state.saved_rows[r];
    print(v, cell.row + r, cell.col - 1, calendar, std::string(saved.begin(), saved.end()));
  }
  const ParameterRecord& p = v.settings;
  LeftLook& look = state.left[cell_index];
  look.shown = true;
  look.filled_over = false;
  look.name_attr =
      static_cast<std::uint8_t>(p.byte(param::calendar_bg) * 16 + p.byte(param::holiday_fg));
  look.calendar_attr = p.calendar_colour();
  look.mark_attr = p.byte(param::note_mark_fg);
  left_look_draw(v, cell_index);
  state.mark_attr[cell_index] = -1;
}

int cell_day(const MonthView& v, int cell_index) {
  if (cell_index < 0 || cell_index >= kGridCells) return 0;
  const GridCell& cell = grid_cells()[cell_index];
  const int row = cell.row + 2;
  const int start = cell.col - 1;
  if (screen_char(v, row, start + 8) == ' ') return 0;
  const char tens = static_cast<char>(screen_char(v, row, start + 7));
  const char units = static_cast<char>(screen_char(v, row, start + 8));
  if (units < '0' || units > '9') return 0;
  return (tens >= '0' && tens <= '9' ? (tens - '0') * 10 : 0) + (units - '0');
}

void note_mark_set(int day, bool has_note, int attr) {
  MonthState& state = month_state();
  const int cell_index = day_cell(day);
  if (cell_index < 0 || cell_index >= kGridCells) return;
  state.note_flags[cell_index + 1] = has_note ? 1 : 0;
  state.mark_attr[cell_index] = static_cast<std::int16_t>(attr);
}

void day_move_to(const MonthView& v, int day) {
  day_unhighlight(v, month_state().saved_cell);
  v.day.day = day;
  day_highlight(v);
}

records::Outcome<bool> month_navigate(const MonthView& v, int key) {
  CalendarDate& date = v.day;
  const CalendarDate before = date;
  const int length = month_length(date.year, date.month);
  auto previous_month = [&] {
    if (--date.month < 1) {
      date.month = 12;
      --date.year;
    }
  };
  auto next_month = [&] {
    if (++date.month > 12) {
      date.month = 1;
      ++date.year;
    }
  };
  auto clamp_day = [&] {
    const int last = month_length(date.year, date.month);
    if (date.day > last) date.day = last;
  };
  switch (key) {
    case platform::keys::Left:
    case platform::keys::Up: {
      const int step = key == platform::keys::Left ? 1 : 7;
      if (date.day - step >= 1) {
        date.day -= step;
      } else {
        previous_month();
        date.day = 1;
      }
      break;
    }
    case platform::keys::Right:
    case platform::keys::Down: {
      const int step = key == platform::keys::Right ? 1 : 7;
      if (date.day + step <= length) {
        date.day += step;
      } else {
        next_month();
        date.day = 1;
      }
      break;
    }
    case platform::keys::PgUp:
      previous_month();
      clamp_day();
      break;
    case platform::keys::PgDn:
      next_month();
      clamp_day();
      break;
    case platform::keys::Tab:
      ++date.year;
      clamp_day();
      break;
    case platform::keys::ShiftTab:
      --date.year;
      clamp_day();
      break;
    case platform::keys::CtrlHome:
      date.month = 1;
      date.day = 1;
      break;
    case platform::keys::CtrlEnd:
      date.month = 12;
      date.day = 31;
      break;
    case platform::keys::Home: {
      const platform::LocalDateTime now = platform::clock().now();
      date = {now.year, now.month, now.day};
      if (records::Outcome<> drawn = month_redraw(v); !drawn) return drawn.error();
      return true;
    }
    default: return false;
  }
  if (date.year < kFirstYear || date.year > kLastYear) {
    date = before;
    return true;
  }
  if (date.year == before.year && date.month == before.month) {
    const int day = date.day;
    date = before;
    if (day != before.day) day_move_to(v, day);
  } else if (records::Outcome<> drawn = month_redraw(v); !drawn) {
    return drawn.error();
  }
  return true;
}
