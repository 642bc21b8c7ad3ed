// The engine-wide error number and its fixed messages: one row per DbError,
// in number order, read by db_error_text.
#include <cstdio>
#include <iterator>

#include "db/database.h"

// Holds the last error set by the database layer. Functions here mostly set it only on failure, so
// it means something after a failed call, not as a test of success.
int db_error = kDbOk;

namespace {

struct ErrorMessage {
  DbError error;
  const char* text;
};

// The error number is the row's subscript, so a new error needs its row at the matching place:
// kDbFileError is 7 and sits in row 7.
constexpr ErrorMessage kMessages[] = {
    {kDbOk, "No Isam error"},
    {kDbBadDatabaseHandle, "Invalid database handle"},
    {kDbBadIndexHandle, "Invalid index handle"},
    {kDbInUse, "Database in use; cannot perform operation"},
    {kDbNoCurrentRecord, "No current record"},
    {kDbOutOfMemory, "Out of memory"},
    {kDbNotForThisIndex, "Operation not allowed for this index"},
    {kDbFileError, "Error reading or writing file"},
    {kDbUnknownIndexName, "Unknown index name"},
    {kDbCbtError, "Error from cbt level"},
    {kDbFileNotFound, "File not found"},
    {kDbKeyTooLong, "Key too long for current buffer size"},
    {kDbIndexFileCorrupt, "Isam index file possibly corrupted"},
    {kDbTooManyIndexes, "Too many indexes for one database"},
    {kDbNoMarkedRecord, "No marked record"},
    {kDbCannotRename, "Cannot rename data base"},
    {kDbBadName, "Cannot construct name of file"},
    {kDbDuplicateIndexName, "New index name duplicates existing index name"},
    {kDbUnknownFieldName, "Field name is not name of existing field"},
    {kDbCopyToItself, "Cannot copy database to itself"},
    {kDbBlockTooBig, "Block size too big for buffer pool"},
    {kDbIndexFileExists, "Cannot overwrite existing index file"},
    {kDbAlreadyInitialised, "isaminit already called"},
};

// Row n is the message of error n, and every error has its row.
constexpr bool rows_in_number_order() {
  for (std::size_t i = 0; i < std::size(kMessages); ++i) {
    // A row left out or swapped in the middle shifts its neighbours and is caught here while
    // compiling.
    if (kMessages[i].error != static_cast<int>(i)) return false;
  }
  return true;
}
static_assert(rows_in_number_order());
// The order check cannot notice rows missing at the end, so the count is tied to the last error:
// 22 + 1 = 23 rows.
static_assert(std::size(kMessages) == kDbAlreadyInitialised + 1);

}  // namespace

const char* db_error_text(int error) {
  // Keeps numbers outside the table from being used as a subscript.
  if (error < 0 || error >= static_cast<int>(std::size(kMessages))) {
    return "Unknown isam error number";
  }
  return kMessages[error].text;
}

void db_print_error() {
  std::fputs(db_error_text(db_error), stdout);
  std::fputs("\n", stdout);
}
