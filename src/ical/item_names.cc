// The UIDs of notes and holidays.
#include "ical/item_names.h"

#include <cstdio>

namespace ical {
namespace {

// Builds the UIDs of notes and holidays and reads a note's day back out of one. own_note_date does
// the parsing for a given identity; is_note_uid cuts the identity out of the UID itself and asks
// own_note_date, so both follow the same rules. A change to the form note_uid writes has to be
// made in the readers as well.
constexpr std::string_view kDomain = "@planifex";

}  // namespace

std::string note_uid(std::string_view database_id, const CalendarDate& date) {
  return date_key(date.year, date.month, date.day) + "-" + std::string(database_id) +
         std::string(kDomain);
}

// The name lines take no part, so a renamed holiday keeps its UID. July 4 gives "holiday-F-0704-"
// before the identity.
std::string holiday_uid(std::string_view database_id, const records::HolidayRecord& holiday) {
  char shape[32];
  if (holiday.kind == records::RecordKind::FixedHoliday) {
    std::snprintf(shape, sizeof shape, "holiday-F-%02d%02d-", holiday.month, holiday.day);
  } else {
    std::snprintf(shape, sizeof shape, "holiday-V-%02d-%d-%d-", holiday.month,
                  holiday.occurrence, holiday.weekday);
  }
  return shape + std::string(database_id) + std::string(kDomain);
}

bool is_note_uid(std::string_view uid) {
  // The 9 is eight digits and a dash; "<=" asks for at least one character of identity. The size
  // test comes first so that uid[8] exists.
  if (uid.size() <= 9 + kDomain.size() || !uid.ends_with(kDomain) || uid[8] != '-') return false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (uid[i] < '0' || uid[i] > '9') return false;
  }
  return own_note_date(uid, uid.substr(9, uid.size() - 9 - kDomain.size())).has_value();
}

std::optional<CalendarDate> own_note_date(std::string_view uid, std::string_view database_id) {
  const std::string tail = "-" + std::string(database_id) + std::string(kDomain);
  // With db1 the tail is 13 characters, so only a UID of 21 can match. The length is compared
  // first, as substr(8) throws on a shorter text.
  if (uid.size() != 8 + tail.size() || uid.substr(8) != tail) return std::nullopt;
  int parts[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < widths[i]; ++k, ++at) {
      const char c = uid[at];
      if (c < '0' || c > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  const CalendarDate date{parts[0], parts[1], parts[2]};
  // Eight digits need not be a day: year 0000 is refused here along with dates the calendar does
  // not have.
  if (date.year < 1 || !date_is_valid(date)) return std::nullopt;
  return date;
}

}  // namespace ical
