// The holidays store: the fixed ('F') and variable ('V') holiday records
// under "phone index" (records/holiday_record.h). A store is the database
// opened for one command; it ends (closing it) with the command.
//
// Invariants:
//  1. each() visits the holidays of one kind in key order and passes over a
//     damaged record (holiday_is_valid false) without changing it.
//  2. put() and remove() are one commit each; afterwards the database holds
//     no record of the holiday's key but, after put(), the holiday itself.
#pragma once

#include <functional>

#include "records/holiday_record.h"
#include "records/store_database.h"
#include "records/store_result.h"

namespace records {

// Writes the holiday in place of every stored record of its key without
// committing, for a store whose one command changes holidays together with
// other records (an import); phone_index is the database's "phone index".
Status holiday_write(Database* db, DbIndex* phone_index, const HolidayRecord& holiday);

class HolidaysStore {
 public:
  static Result<HolidaysStore> open();

  // Visits the holidays of the kind (FixedHoliday or VariableHoliday) until
  // the visit says stop or the kind ends; a record that cannot be read ends
  // the visits with its error.
  Status each(RecordKind kind, const std::function<Visit(const HolidayRecord&)>& visit);

  // Stores the holiday in place of every stored record of its key.
  Status put(const HolidayRecord& holiday);

  // Removes every stored record of the holiday's key.
  Status remove(const HolidayRecord& holiday);

  Status close() { return database_.close(); }

 private:
  explicit HolidaysStore(StoreDatabase database) : database_(std::move(database)) {}

  // Deletes the stored records of the key, as far as they can be read.
  void remove_key(const HolidayRecord& holiday);

  StoreDatabase database_;
};

}  // namespace records
