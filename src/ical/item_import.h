// What an import makes of each calendar item: the day's note an item of
// this database gives back, the rows an item made elsewhere adds to its
// day's note, the holiday a yearly rule names, or the reason it is passed
// over (and named in the import's report).
//
//   item                                        becomes
//   a note this database wrote (its UID)        the day's whole note, row for row
//   a VEVENT or VJOURNAL made elsewhere         rows added: "hh:mm summary" (the time when it
//                                               has one), then the description's lines
//   a VTODO made elsewhere                      the same, its first row a to-do row (the nag
//                                               string, a blank, the summary) while not done
//   a yearly rule of a holiday's shape          with holidays asked for: that holiday, its name
//                                               from the two lines this database wrote, else
//                                               the summary on two lines of 10
//   any other repeat, or no day                 passed over
//   text code page 437 cannot hold              passed over, with where
//
// Invariant: an item gives rows, a note or a holiday, or a reason; never a
// part of one.
#pragma once

#include <string>
#include <vector>

#include "core/calendar_dates.h"
#include "ical/calendar_reader.h"
#include "records/holiday_record.h"

namespace ical {

struct ImportSettings {
  std::string database_id;
  bool holidays = false;       // yearly rules of a holiday's shape become holidays
  std::string nag_string = "**";  // what begins a to-do row
};

enum class ItemFate {
  kOwnNote,    // rows: the day's whole note
  kRows,       // rows: added after the day's note
  kHoliday,    // holiday
  kRepeating,  // a repeat the notes cannot hold
  kNoDay,      // it names no day
  kText,       // reason: where its text has no code page 437 form
};

struct ItemPlan {
  ItemFate fate = ItemFate::kRows;
  CalendarDate date;
  std::vector<std::string> rows;  // code page 437, without padding
  records::HolidayRecord holiday;
  std::string reason;
};

ItemPlan plan_item(const CalendarItem& item, const ImportSettings& settings);

}  // namespace ical
