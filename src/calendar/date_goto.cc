// Going to a date typed by the user: "Enter New Date: mm/dd/yyyy".
#include <optional>
#include <string>
#include <string_view>

#include "calendar/day_operations.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "help/help.h"
#include "screen/cursor.h"
#include "screen/form.h"
#include "screen/window.h"

namespace {

constexpr int kGoToHelp = 46;
// The prompt, then two digits, "/", two digits, "/", four digits; the
// slashes go into the value read (C), the prompt does not.
constexpr std::string_view kDatePicture = "'Enter New Date: '!C! ##'/'##'/'####";
// A year typed with fewer than four significant digits is one of the
// 1900s: 0092 is 1992.
constexpr int kCenturyBelow = 1000;
constexpr int kCenturyAdded = 1900;

// The number at the start of a part of the value (blanks before it
// skipped); nothing when the part holds no digit there.
std::optional<int> leading_number(std::string_view part) {
  std::size_t at = part.find_first_not_of(' ');
  std::optional<int> value;
  for (; at < part.size() && part[at] >= '0' && part[at] <= '9'; ++at)
    value = value.value_or(0) * 10 + (part[at] - '0');
  return value;
}

// The date of a value read through the picture: the month before the first
// "/", the day between the slashes, the year after the second. Nothing when
// a part has no number (ENTER came early) or there is no such day.
std::optional<CalendarDate> typed_date(std::string_view value) {
  const std::size_t first = value.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = value.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<int> month = leading_number(value.substr(0, first));
  const std::optional<int> day = leading_number(value.substr(first + 1, second - first - 1));
  const std::optional<int> year = leading_number(value.substr(second + 1));
  if (!month || !day || !year) return std::nullopt;
  CalendarDate date{*year < kCenturyBelow ? *year + kCenturyAdded : *year, *month, *day};
  if (!date_is_valid(date)) return std::nullopt;
  return date;
}

}  // namespace

records::Outcome<> date_goto(CalendarDate& highlighted, const LoopState& loop) {
  help_push_current();
  const int remembered = win_active();
  win_activate(loop.calendar_window);

  win_open(5, 24, 8, 54, kBorderDouble, 0x30, 0x30);
  win_title("Format is mm/dd/yyyy", kTitleCentre, 0x34);
  help_category_set(kGoToHelp);
  cur_show();
  std::optional<CalendarDate> chosen;
  for (;;) {
    win_goto(1, 0);
    std::string value;
    if (win_input_template(value, kDatePicture) != 0) break;
    chosen = typed_date(value);
    if (chosen) break;
  }
  win_close();
  if (chosen) {
    // The main loop fills the chosen date's month afresh.
    highlighted = *chosen;
    month_refill_request();
  }
  cur_hide();
  help_pop();
  if (remembered != 0) win_activate(remembered);
  return records::kGoOn;
}
