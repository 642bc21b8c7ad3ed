// The condense's whole copy, checked record for record count.
#include "records/database_copy.h"

#include <string>
#include <vector>

#include "db/database.h"
#include "db/db_agreement.h"
#include "records/store_result.h"

namespace records {

namespace {

// The number of records of a database's data file, -1 when it cannot be
// walked to its end.
long record_count(std::string_view name) {
  Database* db = db_open(name);
  if (db == nullptr) return -1;
  std::vector<std::string> problems;
  const db::DataWalk walk = db::walk_data_file(db, problems);
  db_close(db);
  if (!walk.read || !problems.empty()) return -1;
  long records = 0;
  for (const auto& block : walk.blocks) records += block.free ? 0 : 1;
  return records;
}

}  // namespace

bool database_copy(std::string_view from, std::string_view to) {
  const long records = record_count(from);
  return records >= 0 && db_answer(db_copy(from, to, "", 512)) == DbAnswer::kDone &&
         record_count(to) == records;
}

}  // namespace records
