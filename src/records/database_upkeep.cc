// The engine's start and end, start-up's open and check, and the condense.
#include "records/database_upkeep.h"

#include "db/db_names.h"
#include "platform/os/os.h"
#include "records/database_check.h"
#include "records/database_copy.h"

namespace records {

namespace {

constexpr std::string_view kCopyName = "newdb";

// The path of a file of database `name` in its directory.
std::string database_file(std::string_view name, std::string_view extension) {
  return db::database_path(name, extension).value_or(std::string(name));
}

// The directory the database's files are in.
std::string database_directory() {
  const std::string& set = db::database_directory();
  if (!set.empty()) return set;
  return platform::os().files().current_directory().value_or(std::string("."));
}

}  // namespace

void engine_start() { isaminit(kDbProgramBuffers, 512); }

void engine_end() { db_shutdown(); }

StartCheck database_start_check(std::string_view name,
                                const std::function<bool(bool journal_met)>& whole_check) {
  StartCheck check;
  Database* db = db_open(name);
  check.journal = db_journal_report();
  if (db == nullptr) {
    StoreError error;
    error.number = db_error;
    error.os_error = db_os_error();
    error.text = "cannot open the database";
    check.problems.push_back("cannot open: " + error.reason());
    check.not_opened = std::move(error);
    return check;
  }
  const int open_error = db_error;
  const bool whole = whole_check(check.journal.kind != DbJournalReport::kNone);
  check.problems = whole ? planifex_problems(db, open_error) : schema_problems(db, open_error);
  db_close(db);
  return check;
}

Status database_condense(std::string_view name) {
  platform::FileSystem& files = platform::os().files();
  const std::string copy_data = database_file(kCopyName, ".DB");
  const std::string copy_index = database_file(kCopyName, ".IDX");
  const std::string copy_identity = database_file(kCopyName, ".ID");
  // A stale copy (or a link someone left in its place) is removed first, so
  // the copy is made in new files.
  files.remove(copy_data);
  files.remove(copy_index);
  files.remove(copy_identity);
  if (!database_copy(name, kCopyName)) {
    files.remove(copy_data);
    files.remove(copy_index);
    files.remove(copy_identity);
    return StoreError{StoreStep::kWrite, db_error, 0, "the copy cannot be made"};
  }
  // The copy is on the disk (closing it synced it). Each rename replaces
  // the old file in one step, the data file first, so the database is never
  // left without its data file; a crash between the two leaves the new
  // data file with the old index file, which the next start's check finds
  // and repairs from the new data file.
  if (const auto renamed = files.rename(copy_data, database_file(name, ".DB")); !renamed)
    return StoreError{StoreStep::kCommit, kDbOk, renamed.error().number,
                      "the copy cannot be put in place"};
  files.rename(copy_index, database_file(name, ".IDX"));
  // The database keeps its identity (NAME.ID); the copy's goes.
  files.remove(copy_identity);
  files.sync_directory(database_directory());
  return Done{};
}

}  // namespace records
