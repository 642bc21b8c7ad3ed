// iCalendar (RFC 5545) text read through libical into the items an import
// or a sync turns into notes and holidays.
//
// Every VEVENT, VJOURNAL and VTODO of the text (in one VCALENDAR or several)
// becomes a CalendarItem: its UID, the local day it starts on (DTSTART; a
// VTODO's DUE when it has no start; a time in UTC or in a time zone is
// turned into the local day), its start time when it has one, its summary
// and description, and its recurrence rule when it has one. Nothing is
// dropped: an item without a day keeps no date and is counted by the
// caller.
//
// Invariants:
//  1. A text libical cannot read, or reads with an error (a line it had to
//     leave out), gives no items but the failure: the number of the first
//     line that holds what failed (1 for the first line; the line after the
//     last for a text cut short) and libical's words for it.
//  2. Items come in the order of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_dates.h"
#include "records/holiday_record.h"

namespace ical {

enum class ItemKind { kEvent, kJournal, kTodo };

struct CalendarItem {
  ItemKind kind = ItemKind::kEvent;
  std::string uid;
  std::optional<CalendarDate> date;  // the local day it starts on
  std::string start_time;            // "hh:mm" when it starts at a time of day, else empty
  std::string summary;               // UTF-8
  std::string description;           // UTF-8, lines joined by line feeds
  std::string rule;                  // the RRULE value, empty when none
  bool other_recurrence = false;     // RDATE or RECURRENCE-ID: a repeat the notes cannot hold
  bool completed = false;            // a VTODO that is done
  // The holiday the rule names when it is one of the two yearly shapes the
  // holiday lists hold (a month's day; a month's first to fourth or last
  // weekday), without its name lines.
  std::optional<records::HolidayRecord> yearly_holiday;

  // How a report names the item: its summary, else its UID.
  std::string name() const;
};

struct ReadFailure {
  int line = 0;
  std::string text;
};

struct CalendarRead {
  std::vector<CalendarItem> items;
  std::optional<ReadFailure> failure;
};

CalendarRead read_calendar(std::string_view text);

}  // namespace ical
