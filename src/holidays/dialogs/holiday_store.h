// Saving a holiday from a dialog into the database and the holiday lists,
// and showing the month again afterwards.
//
// Invariants kept:
//  1. The database holds at most one record per key (month and day, or
//     month, occurrence and weekday): every stored record of the key is
//     removed before a new one is added, whether or not the list holds it.
//  2. A holiday whose name lines both begin with a blank is stored nowhere:
//     saving it removes the stored record, and its list entry (if any) gets
//     the blank lines, so nothing shows until the next start.
//  3. A holiday that would need a list entry while its list is full is
//     stored all the same (the record is never lost); only its list has no
//     entry for it, so the calendar shows it once the list is read again
//     with room for it.
#pragma once

#include <string_view>

#include "records/holiday_record.h"
#include "records/holidays_store.h"
#include "records/store_ends.h"

enum class HolidaySave {
  kStored,    // added (and shown), replacing a stored one of its key
  kRemoved,   // both name lines blank: the stored one of its key is gone
  kNotShown,  // stored, but its list has no room for another entry
};

// What the dialogs say when a holiday is stored but its list is full.
inline constexpr std::string_view kFixedNotShownText =
    "The list of fixed holidays is full:\nthe holiday is stored, but the calendar\n"
    "will not show it while the list is full.";
inline constexpr std::string_view kVariableNotShownText =
    "The list of variable holidays is full:\nthe holiday is stored, but the calendar\n"
    "will not show it while the list is full.";

// Whether the name lines count as blank: both begin with a blank.
bool holiday_names_blank(const records::HolidayRecord& holiday);

// Saves the holiday through the store and updates its list. Gives back the
// program's end, "\nError adding record" (or "\nError deleting record" for
// a removal) and status 1, with the store closed, when the change cannot be
// made.
records::Outcome<HolidaySave> holiday_save(records::HolidaysStore& store,
                                           const records::HolidayRecord& holiday);
