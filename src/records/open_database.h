// The scoped opening of the "planifex" database: a command opens it with the
// index it works through, and the database is closed when the scope ends (or
// earlier, by close()). No handle lives beyond the scope.
//
// A command cannot go on without its database: when "planifex" does not
// open, the program ends with the command's own message (which begins with a
// line feed) and exit status, after the terminal is given back. end() does
// the same for a failure later on, closing the database first.
//
// Invariants: db() is an open database until close() or destruction; after
// close() both db() and index() are null and closing again does nothing.
#pragma once

#include <string_view>

#include "db/database.h"

namespace records {

class OpenDatabase {
 public:
  // Opens "planifex" and takes the named index (null when the database has
  // no such index, or was opened without its index file; db_error says
  // which). Ends the program with failure_message and failure_status when
  // the database does not open.
  OpenDatabase(std::string_view index_name, std::string_view failure_message, int failure_status);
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

  // Closes the database, gives the terminal back, writes the message to
  // standard output and ends the program with the status.
  [[noreturn]] void end(std::string_view message, int status);

 private:
  Database* db_ = nullptr;
  DbIndex* index_ = nullptr;
};

}  // namespace records
