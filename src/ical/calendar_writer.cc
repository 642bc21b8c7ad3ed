// The VCALENDAR of notes and holidays, built component by component.
#include "ical/calendar_writer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "holidays/holiday_lists.h"
#include "ical/item_names.h"
#include "ical/note_lines.h"
#include "platform/text_file.h"

namespace ical {
namespace {

// A DATE property made from its text: libical's date values refuse years
// after 3000, its property reader takes every four-digit year.
void add_date(icalcomponent* item, std::string_view name, const CalendarDate& date) {
  const std::string line =
      std::string(name) + ";VALUE=DATE:" + date_key(date.year, date.month, date.day);
  icalcomponent_add_property(item, icalproperty_new_from_string(line.c_str()));
}

CalendarDate next_day(const CalendarDate& date) {
  if (date.day < month_length(date.year, date.month)) return {date.year, date.month, date.day + 1};
  if (date.month < 12) return {date.year, date.month + 1, 1};
  return {date.year + 1, 1, 1};
}

// The end of an all-day item: the next day, or a day's length for the last
// day a four-digit year can name.
void add_day_end(icalcomponent* item, const CalendarDate& date) {
  const CalendarDate end = next_day(date);
  if (end.year <= 9999) {
    add_date(item, "DTEND", end);
  } else {
    icalcomponent_add_property(item, icalproperty_new_duration(icaldurationtype_from_int(86400)));
  }
}

icaltimetype utc_value(std::time_t stamp) {
  return icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

void stamp_item(icalcomponent* item, const std::string& uid, std::time_t stamp) {
  icalcomponent_set_uid(item, uid.c_str());
  icalcomponent_set_dtstamp(item, utc_value(stamp));
  icalcomponent_add_property(item, icalproperty_new_lastmodified(utc_value(stamp)));
}

constexpr const char* kWeekdayNames[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

}  // namespace

std::string note_description(std::string_view stored_text) { return note_lines(stored_text); }

std::string note_summary(std::string_view stored_text) {
  for (const std::string& row : stored_rows(stored_text)) {
    std::string text = trimmed(row);
    if (!text.empty()) return platform::utf8_from_cp437(text);
  }
  return {};
}

CalendarWriter::CalendarWriter(WriteOptions options)
    : options_(std::move(options)), calendar_(icalcomponent_new_vcalendar()) {
  icalcomponent_add_property(calendar_.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar_.get(),
                             icalproperty_new_prodid(std::string(kProductId).c_str()));
}

bool CalendarWriter::add_note(const CalendarDate& date, std::string_view stored_text) {
  const std::string summary = note_summary(stored_text);
  if (summary.empty()) return false;
  const bool journal = options_.shape == NoteShape::kJournal;
  Component item(journal ? icalcomponent_new_vjournal() : icalcomponent_new_vevent());
  stamp_item(item.get(), note_uid(options_.database_id, date), options_.stamp);
  add_date(item.get(), "DTSTART", date);
  if (!journal) {
    add_day_end(item.get(), date);
    icalcomponent_add_property(item.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  }
  icalcomponent_set_summary(item.get(), summary.c_str());
  icalcomponent_set_description(item.get(), note_description(stored_text).c_str());
  icalcomponent_add_component(calendar_.get(), item.release());
  ++items_;
  return true;
}

bool CalendarWriter::add_holiday(const records::HolidayRecord& holiday) {
  if (!records::holiday_is_valid(holiday)) return false;
  const bool fixed = holiday.kind == records::RecordKind::FixedHoliday;
  CalendarDate first{kHolidayFirstYear, holiday.month, 1};
  std::string rule = "FREQ=YEARLY;BYMONTH=" + std::to_string(holiday.month);
  if (fixed) {
    first.day = holiday.day;
    rule += ";BYMONTHDAY=" + std::to_string(holiday.day);
  } else {
    const int first_weekday = weekday(day_number(holiday.month, 1, kHolidayFirstYear));
    first.day = variable_holiday_day(holiday.occurrence - 1, holiday.weekday - 1, first_weekday,
                                     month_length(kHolidayFirstYear, holiday.month));
    const int position = holiday.occurrence == 5 ? -1 : holiday.occurrence;
    rule += ";BYDAY=" + std::to_string(position) + kWeekdayNames[holiday.weekday - 1];
  }
  const std::string line1 = platform::utf8_from_cp437(trimmed(holiday.line1));
  const std::string line2 = platform::utf8_from_cp437(trimmed(holiday.line2));
  const std::string summary = line2.empty() ? line1 : line1.empty() ? line2 : line1 + " " + line2;

  Component item(icalcomponent_new_vevent());
  stamp_item(item.get(), holiday_uid(options_.database_id, holiday), options_.stamp);
  add_date(item.get(), "DTSTART", first);
  add_day_end(item.get(), first);
  icalcomponent_add_property(item.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  icalcomponent_add_property(item.get(),
                             icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
  icalcomponent_set_summary(item.get(), summary.c_str());
  icalcomponent_set_description(item.get(), (line1 + "\n" + line2).c_str());
  icalcomponent_add_property(item.get(), icalproperty_new_categories("HOLIDAY"));
  icalcomponent_add_component(calendar_.get(), item.release());
  ++items_;
  return true;
}

std::string CalendarWriter::text() const { return component_text(calendar_.get()); }

}  // namespace ical
