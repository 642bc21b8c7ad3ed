// The upkeep of the "planifex" database as a whole, for start-up, the
// condense and the end of the program: starting and ending the engine, the
// check of the database as start-up finds it, and the condense into new
// files. With records/database_create.h (a new database) and
// records/database_repair.h (the repair from the data file), the only code
// above the engine that works with the database but through the stores.
//
// Invariants:
//  1. Every function leaves the database closed.
//  2. The condense puts the copy in place only when it holds every record,
//     the data file first; the database keeps its identity (NAME.ID).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "platform/os/result.h"
#include "records/store_result.h"

namespace records {

// Starts the engine with the program's pool (db/database.h's
// kDbProgramBuffers); does nothing when it runs already.
void engine_start();

// Closes every open database and ends the engine's work.
void engine_end();

// What start-up's open and check of the database found.
struct StartCheck {
  // What the open did with a journal beside the database.
  DbJournalReport journal;
  // Set when the database did not open: the engine's error number and the
  // system's reason (os_error, 0 when there is none).
  std::optional<StoreError> not_opened;
  // The problems found, one line each; none when the database is sound.
  // A database that did not open for any other reason than the system's
  // has the one problem "cannot open: REASON".
  std::vector<std::string> problems;
};

// Opens the database `name` (playing back a journal a crash left) and
// checks it. whole_check is asked, once the database opened, whether the
// whole database is checked (its argument: whether the open met a
// journal); else only the schema is (records/database_check.h).
StartCheck database_start_check(std::string_view name,
                                const std::function<bool(bool journal_met)>& whole_check);

// Copies every record of the database `name` into a new database NEWDB
// (records/database_copy.h) and, only when the copy succeeded and holds
// every record, puts NEWDB.DB and NEWDB.IDX in place of the database's
// files, the data file first, the directory synced. An error when the copy
// failed (step kWrite; its files are removed) or its data file could not
// be put in place (step kCommit, os_error the system's reason); a failed
// rename of the index file leaves the new data file beside the old index
// file, which the next start's check repairs.
Status database_condense(std::string_view name);

}  // namespace records
