// A whole copy of a database, for the condense: every record in storage
// order into new files with the same fields and indexes (db_copy), checked
// by walking both data files.
//
// Invariants:
//  1. true only when both data files walk to their end without a problem
//     and the copy holds as many records as the original.
#pragma once

#include <string_view>

namespace records {

// Copies the database `from` into `to` (an index block size of 512); false
// when the copy failed or does not hold every record (the caller removes
// its files).
bool database_copy(std::string_view from, std::string_view to);

}  // namespace records
