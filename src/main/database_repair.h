// Rebuilding a damaged "planifex" database from its data file. Every record
// that the engine's salvage walk can still read (db_salvage: the block
// chain, picked up again past a damaged block, and every position an index
// entry names) goes into a new database NEWDB with both application indexes, which is closed (and so
// synced) and checked: it must pass the database check and hold exactly
// the records walked. Only then are the originals kept beside under the
// names PLANIFEX.DB.damaged-YYYYMMDD-HHMMSS (and .IDX), never deleted, and
// NEWDB.DB and NEWDB.IDX renamed over them, the directory synced.
//
// A crash at any point leaves the original files or the repaired ones (a
// crash between the two renames leaves the repaired data file with the old
// index file, which the next start's check finds and repairs again from the
// repaired data file). A repair that cannot be made leaves the files as
// they were.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a repair kept, and where the damaged files went.
struct RepairReport {
  std::size_t notes_kept = 0;
  std::size_t unreadable = 0;        // records that could not be read
  std::vector<std::string> damaged;  // the names the originals are kept under
};

// Repairs the database `name` of the current directory; the reason when it
// could not be repaired (the originals then stay as they were).
std::optional<std::string> database_repair(std::string_view name, RepairReport* report = nullptr);
