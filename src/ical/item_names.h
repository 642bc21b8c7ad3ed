// The names this database gives its iCalendar items.
//
// A note's UID is "yyyymmdd-ID@planifex", a holiday's
// "holiday-F-mmdd-ID@planifex" or "holiday-V-mm-o-w-ID@planifex" (month,
// occurrence 1-5, weekday 1-7), where ID is the database's identity.
//
// Invariants:
//  1. A UID names one day of one database: the same day of the same
//     database always gets the same UID, two databases never share one.
//  2. own_note_date answers a date exactly for the UIDs note_uid makes with
//     the same identity, and nothing for every other UID.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/calendar_dates.h"
#include "records/holiday_record.h"

namespace ical {

inline constexpr std::string_view kProductId = "-//PLANIFEX//PLANIFEX//EN";

std::string note_uid(std::string_view database_id, const CalendarDate& date);
std::string holiday_uid(std::string_view database_id, const records::HolidayRecord& holiday);

// Whether the UID names a note of some database ("yyyymmdd-ID@planifex"),
// this one's or another's.
bool is_note_uid(std::string_view uid);

// The day of a note this database exported, from its UID.
std::optional<CalendarDate> own_note_date(std::string_view uid, std::string_view database_id);

}  // namespace ical
