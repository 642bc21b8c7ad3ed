// The holidays store over the engine: lookups by ("F" or "V", key bytes)
// under "phone index".
#include "records/holidays_store.h"

#include <string>
#include <utility>

#include "records/schema.h"

namespace records {

namespace {

// A read of this size holds every holiday record whole.
constexpr std::size_t kHolidayReadLimit = 4096;

}  // namespace

// Reads, replaces and removes holidays through the engine's position in "phone index". A walk
// finds the start of a kind and steps on until the kind changes; a write deletes the records under
// the key and then adds the new one. put and remove commit their change, while holiday_write
// leaves that to its caller.
Result<HolidaysStore> HolidaysStore::open() {
  Result<StoreDatabase> database = StoreDatabase::open(kPhoneIndex);
  if (!database) return database.error();
  return HolidaysStore(std::move(*database));
}

Status HolidaysStore::each(RecordKind kind,
                           const std::function<Visit(const HolidayRecord&)>& visit) {
  constexpr const char* kWhat = "cannot read the holidays";
  const Result<DbIndex*> index = database_.checked_index(kWhat);
  if (!index) return index.error();
  Database* db = database_.db();
  // Only a failure counts here: the start key has no key bytes, so an exact match is not expected.
  if (db_answer(db_find(db, *index, holiday_kind_start(kind))) == DbAnswer::kFailed)
    return StoreDatabase::failure(StoreStep::kFind, kWhat);
  for (;;) {
    DbRecord record;
    switch (db_answer(db_read(db, *index, record, kHolidayReadLimit))) {
      // This break leaves the switch, not the loop.
      case DbAnswer::kDone: break;
      case DbAnswer::kAfterLast: return Done{};
      default: return StoreDatabase::failure(StoreStep::kRead, kWhat);
    }
    const std::string_view kind_field = field_value(record, Field::Switch);
    // The index runs on from one kind into the next, so a different switch marks the end of this
    // kind.
    if (kind_field.empty() || kind_field[0] != static_cast<char>(kind)) return Done{};
    const HolidayRecord holiday = holiday_from_note(kind, field_value(record, Field::Note));
    // A damaged holiday is passed over and the walk goes on. The visitor must not move the
    // position in this index, because db_next continues from it.
    if (holiday_is_valid(holiday) && visit(holiday) == Visit::kStop) return Done{};
    switch (db_answer(db_next(db, *index))) {
      case DbAnswer::kDone: break;
      case DbAnswer::kAfterLast: return Done{};
      default: return StoreDatabase::failure(StoreStep::kFind, kWhat);
    }
  }
}

namespace {

// Deletes the stored records of the key, as far as they can be read.
void remove_key_in(Database* db, DbIndex* index, const HolidayRecord& holiday) {
  // Without an index nothing can be looked up, so nothing is deleted.
  if (index == nullptr) return;
  // A record is deleted only when its "Note" begins with the same key bytes.
  const std::string key = holiday_key_bytes(holiday);
  // Each round deletes one record and searches again, so duplicates of a key all go.
  while (db_answer(db_find(db, index, holiday_key(holiday))) == DbAnswer::kFound) {
    DbRecord record;
    if (db_answer(db_read(db, index, record, kHolidayReadLimit)) != DbAnswer::kDone) return;
    const std::string_view note = field_value(record, Field::Note);
    // An index entry may lead to a record of another holiday, which must not be deleted. The loop
    // ends here, since the next find would meet the same record again.
    if (note.substr(0, key.size()) != key) return;
    if (db_answer(db_delete(db, index)) != DbAnswer::kDone) return;
  }
}

}  // namespace

Status holiday_write(Database* db, DbIndex* phone_index, const HolidayRecord& holiday) {
  // Removal reports no error; the add follows even if an old record could not be deleted.
  remove_key_in(db, phone_index, holiday);
  if (db_answer(db_add(db, phone_index, holiday_record(holiday))) != DbAnswer::kDone)
    return StoreDatabase::failure(StoreStep::kWrite, "cannot store the holiday");
  return Done{};
}

void HolidaysStore::remove_key(const HolidayRecord& holiday) {
  remove_key_in(database_.db(), database_.index(), holiday);
}

Status HolidaysStore::put(const HolidayRecord& holiday) {
  const Status written = holiday_write(database_.db(), database_.index(), holiday);
  // A failed add returns without a commit.
  if (!written) return written;
  return database_.commit("cannot store the holiday");
}

Status HolidaysStore::remove(const HolidayRecord& holiday) {
  // A holiday that is not stored is no error: the result is that of the commit alone.
  remove_key(holiday);
  return database_.commit("cannot remove the holiday");
}

}  // namespace records
