// Making a new database with the schema.
#include "records/database_create.h"

#include "db/database.h"
#include "records/holiday_record.h"
#include "records/open_database.h"
#include "records/schema.h"
#include "records/store_result.h"

namespace records {

// Creates the database files and both indexes, closes them, then opens the database again to add
// the default holidays. Up to the close, a failure returns the step that went wrong. From the
// reopening on, every path returns success, because a database without its holidays still counts
// as made.
platform::Result<platform::Done, CreateFailure> database_create(std::string_view name) {
  OpenDatabase db(db_create(name, 0, field_names()));
  if (!db) return CreateFailure::kFiles;
  if (db_answer(db_create_index(db.db(), kDateIndex, date_index_fields())) != DbAnswer::kDone)
    return CreateFailure::kDateIndex;
  if (db_answer(db_create_index(db.db(), kPhoneIndex, phone_index_fields())) != DbAnswer::kDone)
    return CreateFailure::kPhoneIndex;
  db.close();
  // The holidays reach the files when the database closes (one commit).
  db = OpenDatabase(db_open(name));
  if (!db) return platform::Done{};
  DbIndex* index = db_index(db.db(), kPhoneIndex);
  if (index == nullptr) return platform::Done{};
  for (const HolidayRecord& holiday : default_holidays()) {
    // The first holiday that cannot be added ends the loop.
    if (db_answer(db_add(db.db(), index, holiday_record(holiday))) != DbAnswer::kDone) break;
  }
  return platform::Done{};
}

}  // namespace records
