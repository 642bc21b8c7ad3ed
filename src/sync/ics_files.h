// iCalendar files of the notebook: a range of days' notes (and the
// holidays) written to one file, and a file's items read into the notes.
//
// Export: one item a note (ical/calendar_writer.h), in date order, the
// holidays after them when asked for; the file is written as the items are
// printed, and a failed write is reported with the file's name and the
// system's reason. A failed read of the notes leaves no file.
//
// Import: the file is read whole (at most kIcsImportLimit bytes) and parsed
// before anything is stored; a file that does not parse is refused with its
// line and nothing changes. Each item is planned (ical/item_import.h): a
// note of this database gives back its text, other items add their rows to
// their day's note, and with holidays asked for a yearly rule of a holiday's
// shape becomes that holiday; every change is made in one commit. What cannot be
// stored (a repeat, an item without a day, text without a code page 437
// form, a note that would pass 11,903 characters) is named in the report,
// never dropped silently.
//
// Invariants:
//  1. An import stores everything it reports stored, in one commit, or
//     nothing.
//  2. Export then import into an empty database gives the same notes.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "ical/calendar_writer.h"
#include "ical/item_import.h"
#include "platform/os/result.h"
#include "records/holiday_record.h"

namespace calsync {

struct SyncError {
  int os_error = 0;  // the system's error number, 0 when the fault is not the system's
  std::string text;  // the whole message: what failed, with the file's name and the reason
};

template <typename T>
using Result = platform::Result<T, SyncError>;

inline constexpr std::size_t kIcsImportLimit = 64u << 20;

struct IcsExportRequest {
  std::string path;
  std::string first = "00010101";  // date keys, both included
  std::string last = "99991231";
  std::vector<records::HolidayRecord> holidays;  // written after the notes
  ical::WriteOptions options;  // with no database_id, the database's own identity
};

struct IcsExportDone {
  int notes = 0;
  int holidays = 0;
};

Result<IcsExportDone> ics_export(const IcsExportRequest& request);

struct IcsImportDone {
  int notes_given_back = 0;  // notes of this database, stored as they were written
  int items_added = 0;       // items of other calendars whose rows were added
  int days_changed = 0;
  int holidays = 0;          // yearly rules stored as holidays (when asked for)
  std::vector<std::string> passed_over;  // "Weekly meeting: repeats" ...
};

Result<IcsImportDone> ics_import(const std::string& path, const ical::ImportSettings& settings);

}  // namespace calsync
