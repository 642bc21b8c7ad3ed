// The repair of a damaged "planifex" database from its data file.
//
// Invariants:
//  1. The data file is read only through the engine's salvage walk
//     (db_salvage), the copy only through the engine's calls.
//  2. The originals are never deleted: they are kept under new names before
//     the copy takes their place.
//  3. A repair that cannot be made leaves the files as they were (NEWDB's
//     files removed); the database keeps its identity (NAME.ID).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/result.h"

namespace records {

// What a repair kept, and where the damaged files went.
struct RepairReport {
  std::size_t notes_kept = 0;
  std::size_t unreadable = 0;        // records that could not be read
  std::vector<std::string> damaged;  // the names the originals are kept under
};

// Why a repair could not be made ("the copy cannot be created: ...").
struct RepairFailure {
  std::string reason;
};

// Rebuilds the database `name` from its data file. Every record that the
// engine's salvage walk can still read (the block chain, picked up again
// past a damaged block, and every position an index entry names) goes into
// a new database NEWDB with both application indexes, which is closed (and
// so synced) and checked: it must pass the database check and hold exactly
// the records walked. Only then are the originals kept beside under the
// names PLANIFEX.DB.damaged-STAMP (and .IDX; "-2", "-3" ... added when the
// name is taken), never deleted, and NEWDB.DB and NEWDB.IDX renamed over
// them, the directory synced. `stamp` is the time of the repair,
// "YYYYMMDD-HHMMSS".
//
// A crash at any point leaves the original files or the repaired ones (a
// crash between the two renames leaves the repaired data file with the old
// index file, which the next start's check finds and repairs again from
// the repaired data file).
platform::Result<RepairReport, RepairFailure> database_repair(std::string_view name,
                                                              std::string_view stamp);

}  // namespace records
