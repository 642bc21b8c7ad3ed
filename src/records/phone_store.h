// The phone store: the telephone list's entries ('P') under "phone index",
// walked as the list window walks them: a position in the index that the
// moves change and that the changes stand on. The index also holds the
// holidays ('F' before the entries, 'V' after them), so a move can stand on
// a record that is no phone entry; current() then says so.
//
// Invariants:
//  1. Each change (add, replace, remove) is one commit. A change that fails
//     is dropped with everything since the last commit, and the store can
//     then only be closed (the list opens a new one).
//  2. The moves answer the engine's answer by name (DbAnswer) and never
//     fail silently into a position: kDone means the index stands on a
//     record.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db/database.h"
#include "records/phone_record.h"
#include "records/store_database.h"
#include "records/store_result.h"

namespace records {

// The record the store stands on.
struct PhoneCurrent {
  DbAnswer read = DbAnswer::kFailed;  // kDone when a record was read
  std::optional<PhoneRecord> entry;   // when the record read is a phone entry
  DbRecord stored;                    // the record as read (kept to find it again)
};

class PhoneStore {
 public:
  static Result<PhoneStore> open();

  DbAnswer first();
  DbAnswer last();
  DbAnswer next();
  DbAnswer previous();
  // Stands on the first entry of the name, or the next greater key.
  DbAnswer find(std::string_view name);

  // Reads the record the index stands on.
  PhoneCurrent current();

  // Stands on the record that was read as `stored`, when it is still stored
  // as it was; false when it is not.
  bool find_again(const DbRecord& stored);

  // Adds the entry; replaces the one the index stands on; removes it.
  Status add(const PhoneRecord& entry);
  Status replace_current(const PhoneRecord& entry);
  Status remove_current();

  // Visits the phone entries in name order, from the first one on.
  Status each(const std::function<Visit(const PhoneRecord&)>& visit);

  Status close() { return database_.close(); }

 private:
  explicit PhoneStore(StoreDatabase database) : database_(std::move(database)) {}

  Status changed(int answer, const char* what);

  StoreDatabase database_;
};

}  // namespace records
