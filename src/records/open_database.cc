// Opening "planifex" for the length of a scope.
#include "records/open_database.h"

#include <utility>

#include "platform/os/fatal_exit.h"
#include "records/schema.h"

namespace records {

OpenDatabase::OpenDatabase(std::string_view index_name, std::string_view failure_message,
                           int failure_status)
    : db_(db_open(kDatabaseName)) {
  // fatal_exit does not return, so the index is looked up only in an open database.
  if (db_ == nullptr) platform::fatal_exit(failure_message, failure_status);
  index_ = db_index(db_, index_name);
}

OpenDatabase::OpenDatabase(OpenDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), index_(std::exchange(other.index_, nullptr)) {}

OpenDatabase& OpenDatabase::operator=(OpenDatabase&& other) noexcept {
  if (this != &other) {
    // The database held so far is closed first, since its handle is about to be overwritten. The
    // test above keeps a self-assignment from closing the database it should keep.
    close();
    db_ = std::exchange(other.db_, nullptr);
    index_ = std::exchange(other.index_, nullptr);
  }
  return *this;
}

int OpenDatabase::close() {
  index_ = nullptr;
  if (db_ == nullptr) return 1;
  // The member is null before db_close runs, so the destructor or a second call finds nothing left
  // to close.
  return db_close(std::exchange(db_, nullptr));
}

void OpenDatabase::end(std::string_view message, int status) {
  close();
  platform::fatal_exit(message, status);
}

}  // namespace records
