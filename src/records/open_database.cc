// Opening "planifex" for the length of a scope.
#include "records/open_database.h"

#include <utility>

#include "records/schema.h"

namespace records {

// Couples the open database and its index in one owner: open() hands back both pointers or the
// error, and moves null the source, so a database passes on without being closed twice.
Result<OpenDatabase> OpenDatabase::open(std::string_view index_name) {
  OpenDatabase opened(db_open(kDatabaseName));
  if (!opened)
    return StoreError{StoreStep::kOpen, db_error, db_os_error(), "cannot open the database"};
  opened.index_ = db_index(opened.db_, index_name);
  return opened;
}

OpenDatabase::OpenDatabase(OpenDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), index_(std::exchange(other.index_, nullptr)) {}

OpenDatabase& OpenDatabase::operator=(OpenDatabase&& other) noexcept {
  if (this != &other) {
    // The database held until now is closed first, or overwriting its pointer would leave it open
    // without an owner.
    close();
    db_ = std::exchange(other.db_, nullptr);
    index_ = std::exchange(other.index_, nullptr);
  }
  return *this;
}

int OpenDatabase::close() {
  index_ = nullptr;
  if (db_ == nullptr) return 1;
  return db_close(std::exchange(db_, nullptr));
}

}  // namespace records
