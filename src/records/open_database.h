// The scoped opening of the "planifex" database: a command opens it with the
// index it works through, and the database is closed when the scope ends (or
// earlier, by close()). No handle lives beyond the scope. A database that
// does not open is the caller's to report: open() gives back why.
//
// Invariants: db() is an open database until close() or destruction; after
// close() both db() and index() are null and closing again does nothing.
#pragma once

#include <string_view>

#include "db/database.h"
#include "records/store_result.h"

namespace records {

class OpenDatabase {
 public:
  // Opens "planifex" and takes the named index (null when the database has
  // no such index, or was opened without its index file; db_error says
  // which). The error of the step kOpen when the database does not open.
  static Result<OpenDatabase> open(std::string_view index_name);
  // Takes charge of a database already opened or created (null for none),
  // to close it when the scope ends.
  explicit OpenDatabase(Database* db) : db_(db) {}
  ~OpenDatabase() { close(); }

  OpenDatabase(OpenDatabase&& other) noexcept;
  OpenDatabase& operator=(OpenDatabase&& other) noexcept;
  OpenDatabase(const OpenDatabase&) = delete;
  OpenDatabase& operator=(const OpenDatabase&) = delete;

  Database* db() const { return db_; }
  DbIndex* index() const { return index_; }
  explicit operator bool() const { return db_ != nullptr; }

  // Closes the database now: db_close's answer, or 1 when none was open.
  int close();

 private:
  Database* db_ = nullptr;
  DbIndex* index_ = nullptr;
};

}  // namespace records
