// Reading iCalendar text with libical's parser, item by item.
#include "ical/calendar_reader.h"

#include <ctime>
#include <string>

#include "ical/ical_component.h"

namespace ical {
namespace {

// The first X-LIC-ERROR libical left in the component or below it.
const char* first_error(icalcomponent* component) {
  // A component's own errors come before those of its children, so the search goes depth first and
  // the loop ends on its first hit. The string returned belongs to libical's tree, which is why
  // read_calendar copies it into the failure's text.
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY);
       p != nullptr; p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
    return icalproperty_get_xlicerror(p);
  }
  for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
       c != nullptr; c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
    if (const char* error = first_error(c)) return error;
  }
  return nullptr;
}

// Lines in the text, with an unfinished last line counted too: "a\nb" and "a\nb\n" both give 2,
// and an empty text gives 0.
int line_count(std::string_view text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

// The number of the first line that holds what libical quotes after the
// last ": " of its error, or 0 when no line does.
int line_of(std::string_view text, std::string_view error) {
  const std::size_t colon = error.rfind(": ");
  if (colon == std::string_view::npos) return 0;
  const std::string_view quoted = error.substr(colon + 2);
  if (quoted.empty()) return 0;
  const std::size_t at = text.find(quoted);
  if (at == std::string_view::npos) return 0;
  return line_count(text.substr(0, at)) + (at == 0 || text[at - 1] == '\n' ? 1 : 0);
}

// The day when it is one the calendar has (years 1 to 9999); libical
// keeps whatever digits a value holds, month 13 included.
std::optional<CalendarDate> real_day(int year, int month, int day) {
  const CalendarDate date{year, month, day};
  if (year < 1 || year > 9999 || !date_is_valid(date)) return std::nullopt;
  return date;
}

// A bare date is taken as it stands, a time in UTC or in a zone is moved to the process's local
// zone, and a time with neither is read as local already. start_time is written only when a timed
// value gives a day.
std::optional<CalendarDate> local_day(icaltimetype time, std::string& start_time) {
  if (icaltime_is_null_time(time)) return std::nullopt;
  if (time.is_date) return real_day(time.year, time.month, time.day);
  if (time.zone != nullptr || icaltime_is_utc(time)) {
    // The move can change the day as well as the hour, so all five fields are replaced together:
    // 23:00 UTC on 5 January is 00:00 on 6 January in Berlin.
    const std::time_t moment = icaltime_as_timet_with_zone(time, time.zone);
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
  }
  // Times without a zone reach this check with their digits untested. It runs before start_time is
  // set, so an item without a day has no time either, and it keeps the clock text to five
  // characters.
  const std::optional<CalendarDate> day = real_day(time.year, time.month, time.day);
  if (!day || time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59) {
    return std::nullopt;
  }
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", time.hour, time.minute);
  start_time = clock;
  return day;
}

// How many values a BY part of a rule holds.
template <std::size_t N>
int by_count(const short (&values)[N]) {
  // libical ends a BY array with a marker value; the bound N stops the count when the array is
  // full and has none.
  int count = 0;
  while (count < static_cast<int>(N) && values[count] != ICAL_RECURRENCE_ARRAY_MAX) ++count;
  return count;
}

std::optional<records::HolidayRecord> yearly_holiday(const icalrecurrencetype& rule) {
  // The rule must repeat every year without end: no COUNT and no UNTIL. Counts are never negative,
  // so a sum of 0 means that none of those BY parts is present. The test for exactly one month
  // comes before by_month[0] is read, which could otherwise be the end marker.
  if (rule.freq != ICAL_YEARLY_RECURRENCE || rule.interval != 1 || rule.count != 0 ||
      !icaltime_is_null_time(rule.until) || by_count(rule.by_month) != 1 ||
      by_count(rule.by_second) + by_count(rule.by_minute) + by_count(rule.by_hour) +
              by_count(rule.by_year_day) + by_count(rule.by_week_no) +
              by_count(rule.by_set_pos) !=
          0 ||
      icalrecurrencetype_month_is_leap(rule.by_month[0])) {
    return std::nullopt;
  }
  const int month = icalrecurrencetype_month_month(rule.by_month[0]);
  const int month_days = by_count(rule.by_month_day);
  const int days = by_count(rule.by_day);
  records::HolidayRecord holiday;
  // A negative month day counts back from the month's end, which a fixed holiday cannot express.
  if (month_days == 1 && days == 0 && rule.by_month_day[0] > 0) {
    holiday = records::fixed_holiday(month, rule.by_month_day[0], "", "");
  } else if (month_days == 0 && days == 1) {
    // libical packs position and weekday into one number, with weekdays from 1 for Sunday as in
    // the records: 4TH gives position 4 and weekday 5. A plain MO has position 0, meaning every
    // Monday, and is refused below.
    const int position = icalrecurrencetype_day_position(rule.by_day[0]);
    const int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[0]));
    // Occurrence 5 of a record means the last one. 5MO is not the same, since it skips years in
    // which the month has no fifth Monday, so only -1 maps to 5.
    if (position == -1) {
      holiday = records::variable_holiday(month, 5, weekday, "", "");
    } else if (position >= 1 && position <= 4) {
      holiday = records::variable_holiday(month, position, weekday, "", "");
    } else {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  // The shape alone lets through days such as April 31; this check turns them away.
  if (!records::holiday_is_valid(holiday)) return std::nullopt;
  return holiday;
}

// libical's getters give null for an absent property, and a std::string must not be built from
// null.
std::string text_of(const char* value) { return value == nullptr ? std::string() : value; }

CalendarItem item_of(icalcomponent* component) {
  CalendarItem item;
  switch (icalcomponent_isa(component)) {
    case ICAL_VJOURNAL_COMPONENT: item.kind = ItemKind::kJournal; break;
    case ICAL_VTODO_COMPONENT: item.kind = ItemKind::kTodo; break;
    default: item.kind = ItemKind::kEvent; break;
  }
  item.uid = text_of(icalcomponent_get_uid(component));
  item.summary = text_of(icalcomponent_get_summary(component));
  item.description = text_of(icalcomponent_get_description(component));
  icaltimetype start = icalcomponent_get_dtstart(component);
  if (icaltime_is_null_time(start) && item.kind == ItemKind::kTodo) {
    start = icalcomponent_get_due(component);
  }
  item.date = local_day(start, item.start_time);
  if (icalproperty* rule = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY)) {
    // The rule's text is kept even when yearly_holiday stays empty, so a caller can still see that
    // the item repeats.
    item.rule = text_of(icalproperty_get_value_as_string(rule));
    item.yearly_holiday = yearly_holiday(icalproperty_get_rrule(rule));
  }
  item.other_recurrence =
      icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY) != nullptr ||
      icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY) != nullptr;
  if (item.kind == ItemKind::kTodo) {
    icalproperty* status = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY);
    item.completed =
        (status != nullptr && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
        icalcomponent_get_first_property(component, ICAL_COMPLETED_PROPERTY) != nullptr;
  }
  return item;
}

// Walks down to the items in text order, through however many calendars enclose them. It stops at
// an item, so parts nested in one, such as alarms, are not visited. libical keeps the walk's
// position inside the component, so one component cannot carry two such walks at once.
void collect(icalcomponent* component, std::vector<CalendarItem>& items) {
  const icalcomponent_kind kind = icalcomponent_isa(component);
  if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VJOURNAL_COMPONENT ||
      kind == ICAL_VTODO_COMPONENT) {
    items.push_back(item_of(component));
    return;
  }
  for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
       c != nullptr; c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
    collect(c, items);
  }
}

}  // namespace

std::string CalendarItem::name() const { return summary.empty() ? uid : summary; }

CalendarRead read_calendar(std::string_view text) {
  CalendarRead read;
  // The view need not end in a null byte, which libical's parser needs.
  const std::string whole(text);
  Component root(icalparser_parse_string(whole.c_str()));
  if (!root) {
    const bool begun = text.find("BEGIN:VCALENDAR") != std::string_view::npos;
    read.failure = ReadFailure{begun ? line_count(text) + 1 : 1,
                               begun ? "the text ends before END:VCALENDAR"
                                     : "no BEGIN:VCALENDAR"};
    return read;
  }
  // libical reads on past a bad line and leaves an error property in the tree, so having a root
  // does not prove success. Checking before collect keeps items and a failure from ever being
  // returned together.
  if (const char* error = first_error(root.get())) {
    read.failure = ReadFailure{line_of(text, error), error};
    return read;
  }
  collect(root.get(), read.items);
  return read;
}

}  // namespace ical
