// The open "planifex" database a store works on, for the life of the store:
// opened with the index the store works through, closed when the store
// ends. Known only to the stores (records/*_store.cc).
//
// Invariants:
//  1. db() is an open database from open() until close() or destruction;
//     afterwards db() and index() are null and closing again does nothing.
//  2. index() is null only when the database has no such index or opened
//     without its index file; index_error() is then the engine's reason.
//  3. commit() makes every change since the last commit durable or none of
//     them: a failed change or commit leaves the files as they were.
#pragma once

#include <string>
#include <string_view>

#include "db/database.h"
#include "records/open_database.h"
#include "records/store_result.h"

namespace records {

class StoreDatabase {
 public:
  static Result<StoreDatabase> open(std::string_view index_name);

  Database* db() const { return database_.db(); }
  DbIndex* index() const { return database_ ? index_ : nullptr; }

  // The index, or the error that says why there is none.
  Result<DbIndex*> checked_index(std::string_view what) const;

  // An error of the step just failed, with the engine's error number now.
  static StoreError failure(StoreStep step, std::string what);

  // Makes the changes since the last commit durable.
  Status commit(std::string_view what);

  // Closes the database now.
  Status close();

 private:
  StoreDatabase(Database* db, DbIndex* index, int index_error)
      : database_(db), index_(index), index_error_(index_error) {}

  OpenDatabase database_;
  DbIndex* index_ = nullptr;
  int index_error_ = kDbOk;
};

}  // namespace records
