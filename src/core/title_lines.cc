// The title lines, the weekday header, the clock and " Please Wait ".
// The clock's text is kept with what the screen shows: title_lines_draw
// writes the time with the title lines, so a redrawn title is complete when
// it is shown, and clock_show writes only when the text changes.
#include "core/title_lines.h"

#include <cstdio>
#include <string_view>

#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "platform/clock.h"
#include "platform/os/state_reset.h"
#include "platform/os/version.h"
#include "screen/cursor.h"
#include "screen/window.h"

namespace {

// Draws the calendar window's header rows from the settings' colours and two texts kept between
// calls. month_title_set fills the month title, which title_lines_draw prints; the clock text is
// recorded by both title_lines_draw and clock_show, so each knows what the other left on the
// screen. The state reset empties both texts.
constexpr std::string_view kTitle = "PLANIFEX V" PLANIFEX_VERSION_TEXT;
constexpr std::string_view kHelpLine = "ESC = Menu  ENTER = Notes  F1 = Help";
constexpr int kWindowWidth = 78;

// The clock text last written at row 1 column 65; empty before the first.
std::string& last_clock_text() {
  static std::string text;
  return text;
}

void print(int window, int row, int col, int attr, std::string_view text) {
  win_print_in(window, row, col, attr, text);
}

std::string clock_text_now() {
  const platform::LocalDateTime now = platform::clock().now();
  return clock_text(now.hour, now.minute, now.second);
}

void title_row_draw(const ParameterRecord& settings, int window) {
  const int header = settings.header_colour();
  // Blanking the whole row first also takes off a " Please Wait " left there.
  print(window, 0, 0, header, std::string(kWindowWidth, ' '));
  print(window, 0, 28, header, kTitle);
}

}  // namespace

std::string& month_title_text() {
  static std::string text;
  return text;
}

void month_title_set(int year, int month) {
  char text[40];
  std::snprintf(text, sizeof text, "%s %d", month_name(month), year);
  month_title_text() = text;
}

std::string month_title() { return month_title_text(); }

namespace {
// No month title and no clock text written yet.
const platform::StateReset title_state([] {
  month_title_text().clear();
  // A formatted time is never empty, so after a reset the next clock_show with a window always
  // writes.
  last_clock_text().clear();
});
}  // namespace

void title_lines_draw(const ParameterRecord& settings, int window) {
  const int header = settings.header_colour();
  title_row_draw(settings, window);
  // 21 blanks, 36 characters of help and 7 blanks fill columns 0 to 63. The month title is printed
  // afterwards into the leading blanks; in the other order they would wipe it.
  print(window, 1, 0, header, std::string(21, ' ') + std::string(kHelpLine) + std::string(7, ' '));
  print(window, 1, 64, header, std::string(14, ' '));
  print(window, 1, 1, header, month_title());
  // Kept before printing, so that a clock_show within the same second finds nothing to do.
  last_clock_text() = clock_text_now();
  print(window, 1, 65, header, last_clock_text());
}

void title_banner_draw(const ParameterRecord& settings, int window) {
  title_row_draw(settings, window);
  // Columns 20 to 57 cover the help text at 21 to 56 and stop short of the clock at 65.
  print(window, 1, 20, settings.header_colour(), std::string(38, ' '));
}

void please_wait_show(const ParameterRecord& settings, int window) {
  // The background goes into the attribute's high four bits with foreground 6: a background of 1
  // gives 0x16. The blanks cover columns 20 to 54, and so the title at 28, whose start the notice
  // at 31 would leave showing.
  print(window, 0, 20, settings.byte(param::header_bg) * 16 + 6, std::string(35, ' '));
  print(window, 0, 31, 0xCE, " Please Wait ");
}

void weekday_header_draw(const ParameterRecord& settings, int window) {
  // Each name is padded to 10 characters; with a line before each and one at the end, 7 * 11 + 1 =
  // 78 fills the window, and the separator's crossings fall under the lines.
  static constexpr std::string_view kNames[7] = {"  Sunday  ", "  Monday  ", " Tuesday  ",
                                                 "Wednesday ", " Thursday ", "  Friday  ",
                                                 " Saturday "};
  std::string names;
  std::string separator(1, '\xC3');
  for (int i = 0; i < 7; ++i) {
    names += '\xB3';
    names += kNames[i];
    separator += std::string(10, '\xC4');
    separator += i < 6 ? '\xC5' : '\xB4';
  }
  names += '\xB3';
  const int colour = settings.calendar_colour();
  print(window, 3, 0, colour, names);
  print(window, 4, 0, colour, separator);
}

// Hour 0 is shown as 12 AM, while 12 goes through the middle branch and stays 12 PM; 13 becomes "
// 1". Each form is 11 characters long for hours 0 to 23, so a new time fully covers the old one.
std::string clock_text(int hour, int minute, int second) {
  const char* half = hour < 12 ? "AM" : "PM";
  char text[24];
  if (hour == 0) {
    std::snprintf(text, sizeof text, "12:%02d:%02d %s", minute, second, half);
  } else if (hour <= 12) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d %s", hour, minute, second, half);
  } else {
    std::snprintf(text, sizeof text, "%2d:%02d:%02d %s", hour - 12, minute, second, half);
  }
  return text;
}

void clock_show(const ParameterRecord& settings, int window) {
  // Leaves before the kept text changes, so the first call with a window still writes the time.
  if (window == 0) return;
  const std::string text = clock_text_now();
  if (text == last_clock_text()) return;
  last_clock_text() = text;
  // The time can change while the user is typing elsewhere, so the cursor's place and visibility
  // are read before the write and put back after it. A cursor that was hidden stays hidden.
  const CurPos position = cur_read();
  const bool was_hidden = cur_hidden();
  cur_hide();
  print(window, 1, 65, settings.header_colour(), text);
  cur_goto(position.row, position.col);
  if (!was_hidden) cur_show();
}

// For milliseconds 0 to 999 this is 1000 down to 1, never 0, so the wait always has some length.
int clock_next_change_ms() { return 1000 - platform::clock().now().millisecond; }
