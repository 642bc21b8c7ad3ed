// The store's open database, and the errors its steps give.
#include "records/store_database.h"

#include <utility>

#include "platform/os/error_text.h"
#include "records/schema.h"

namespace records {

// Opens and closes the engine's database for a store and turns the engine's answers into
// StoreErrors. The engine leaves its reason in db_error, so failure() has to run straight after
// the call that failed, before another engine call can change it. open() also succeeds when the
// index is missing; it keeps the reason, and checked_index() reports it once the index is asked
// for. reason() and reason_with_cause() turn a stored error into text later, without looking at
// db_error again.
std::string StoreError::reason() const {
  return text_names_the_file ? text : std::string(db_error_text(number));
}

std::string StoreError::reason_with_cause() const {
  std::string message = reason();
  if (number == kDbFileError && os_error != 0)
    message += " (" + platform::error_text(os_error) + ")";
  return message;
}

Result<StoreDatabase> StoreDatabase::open(std::string_view index_name) {
  Database* db = db_open(kDatabaseName);
  if (db == nullptr) {
    // A journal beside the files that could not be dealt with is named, not
    // the data file.
    const DbJournalReport& journal = db_journal_report();
    if (journal.kind == DbJournalReport::kFailed) {
      StoreError error = failure(StoreStep::kOpen, "the journal " + journal.failed_path +
                                                       " cannot be dealt with (" +
                                                       journal.reason + ")");
      // Makes reason() give this text; otherwise it would give the engine's message for the
      // number, which speaks of the data file.
      error.text_names_the_file = true;
      return error;
    }
    return failure(StoreStep::kOpen, "cannot open the database");
  }
  DbIndex* index = db_index(db, index_name);
  // The number is kept now because later calls may overwrite db_error before checked_index() needs
  // it.
  return StoreDatabase(db, index, index == nullptr ? db_error : kDbOk);
}

Result<DbIndex*> StoreDatabase::checked_index(std::string_view what) const {
  if (index() != nullptr) return index();
  return StoreError{StoreStep::kIndex, index_error_, 0,
                    std::string(what) + ": the database has no index to find it by"};
}

StoreError StoreDatabase::failure(StoreStep step, std::string what) {
  const int number = db_error;
  // The system's error number is taken for these two errors only; with another number it stays 0,
  // so no unrelated cause is attached.
  const bool file = number == kDbFileError || number == kDbFileNotFound;
  return StoreError{step, number, file ? db_os_error() : 0, std::move(what)};
}

Status StoreDatabase::commit(std::string_view what) {
  if (db_answer(db_flush(db())) == DbAnswer::kDone) return Done{};
  return failure(StoreStep::kCommit, std::string(what));
}

Status StoreDatabase::close() {
  // A second close, or one after the database was given up, counts as done.
  if (!database_) return Done{};
  if (db_answer(database_.close()) == DbAnswer::kDone) return Done{};
  return failure(StoreStep::kCommit, "cannot close the database");
}

}  // namespace records
