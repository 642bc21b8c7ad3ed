// The record of the calendar's last clean end: a small file of its own
// beside the database, PLANIFEX.CLN, that tells start-up whether the whole
// database needs its check. Start-up takes the record away before anything
// is written, so a run that does not end cleanly leaves none; a clean end
// (the exit command, Ctrl-Break, termination) writes it anew, atomically (a
// new file renamed over the name). The fixed formats of the database are
// not touched.
//
// The file is text, one field to a line, every number in decimal:
//
//   Line  Text
//   ----  -----------------------------------------------------------------
//      1  PLANIFEX CLEAN END 1
//      2  data SIZE CHANGED_NS INODE    (PLANIFEX.DB, platform::FileStamp)
//      3  index SIZE CHANGED_NS INODE   (PLANIFEX.IDX)
//      4  checked DAY    the day number (core/calendar_dates.h) of the last
//                        whole check
//
// Invariants:
//  1. A file that is not exactly these four lines, each ended by a line
//     feed, is no record: the whole check runs.
//  2. The whole check runs when there is no record, when either file's
//     stamp (platform::FileStamp) differs from the one recorded or cannot be
//     had, when opening the database met a journal (the last run did not
//     end cleanly), when it is asked for (planifex --check), and when the
//     last whole check is 30 days old or more (or dated after today).
//  3. Otherwise start-up checks what it reads: the schema, the headers and
//     the two application indexes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/file_system.h"

struct CleanEnd {
  platform::FileStamp data;
  platform::FileStamp index;
  std::int32_t checked_day = 0;
  friend bool operator==(const CleanEnd&, const CleanEnd&) = default;
};

inline constexpr const char* kCleanEndName = "PLANIFEX.CLN";
inline constexpr int kWholeCheckDays = 30;

std::string clean_end_text(const CleanEnd& end);
std::optional<CleanEnd> clean_end_parse(std::string_view text);

// The stamps of the database files in `directory` now (checked_day 0);
// nothing when either cannot be had.
std::optional<CleanEnd> clean_end_stamps(platform::FileSystem& files, const std::string& directory);

// Reads the record in `directory` and removes it; nothing when there was
// none, it was no record, or it could not be removed (a run that ends
// badly must not leave it behind).
std::optional<CleanEnd> clean_end_take(platform::FileSystem& files, const std::string& directory);

// Whether start-up checks the whole database (invariant 2).
bool whole_check_needed(const std::optional<CleanEnd>& last, const std::optional<CleanEnd>& now,
                        bool journal_met, bool asked, std::int32_t today);

// What the clean end of this run writes: the directory and the day of the
// last whole check, set by start-up; clean_end_leave() writes the record
// (the database closed) and does nothing when start-up set none.
void clean_end_arm(const std::string& directory, std::int32_t checked_day);
void clean_end_leave(platform::FileSystem& files);
