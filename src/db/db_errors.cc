// The engine-wide error number and its fixed messages.
#include <cstdio>

#include "db/database.h"

int db_error = 0;

namespace {

constexpr const char* kMessages[] = {
    "No Isam error",
    "Invalid database handle",
    "Invalid index handle",
    "Database in use; cannot perform operation",
    "No current record",
    "Out of memory",
    "Operation not allowed for this index",
    "Error reading or writing file",
    "Unknown index name",
    "Error from cbt level",
    "File not found",
    "Key too long for current buffer size",
    "Isam index file possibly corrupted",
    "Too many indexes for one database",
    "No marked record",
    "Cannot rename data base",
    "Cannot construct name of file",
    "New index name duplicates existing index name",
    "Field name is not name of existing field",
    "Cannot copy database to itself",
    "Block size too big for buffer pool",
    "Cannot overwrite existing index file",
    "isaminit already called",
};

}  // namespace

const char* db_error_text(int error) {
  if (error < 0 || error >= static_cast<int>(std::size(kMessages))) {
    return "Unknown isam error number";
  }
  return kMessages[error];
}

void db_print_error() {
  std::fputs(db_error_text(db_error), stdout);
  std::fputs("\n", stdout);
}
