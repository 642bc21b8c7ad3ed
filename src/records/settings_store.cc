// The settings store over the engine.
#include "records/settings_store.h"

#include <utility>

#include "records/schema.h"

namespace records {

Result<SettingsStore> SettingsStore::open() {
  Result<StoreDatabase> database = StoreDatabase::open(kDateIndex);
  if (!database) return database.error();
  return SettingsStore(std::move(*database));
}

// Leaves the index on the settings record when it answers true; load(), create() and save() then
// work on that position, so nothing may move the index in between. kPassed means it stands on a
// greater key and there is no such record.
Result<bool> SettingsStore::find(const char* what) {
  const Result<DbIndex*> index = database_.checked_index(what);
  if (!index) return index.error();
  switch (db_answer(db_find(database_.db(), *index, parameter_key()))) {
    case DbAnswer::kFound: return true;
    case DbAnswer::kPassed: return false;
    default: return StoreDatabase::failure(StoreStep::kFind, what);
  }
}

Result<StoredSettings> SettingsStore::load() {
  constexpr const char* kWhat = "cannot read the settings";
  const Result<bool> found = find(kWhat);
  if (!found) return found.error();
  // A missing record is no error: the default state is kAbsent.
  if (!*found) return StoredSettings{};
  DbRecord record;
  // One byte more than the record's size shows a record that is longer.
  if (db_answer(db_read(database_.db(), database_.index(), record, kParameterRecordSize + 1)) !=
      DbAnswer::kDone) {
    return StoreDatabase::failure(StoreStep::kRead, kWhat);
  }
  StoredSettings stored{StoredSettings::State::kCurrent, parameter_block(record)};
  // "Note" is the last field, so the one extra byte allowed in the read ends up there and makes it
  // longer than kStoredLength.
  stored.oversized = field_value(record, Field::Note).size() > ParameterRecord::kStoredLength;
  // The block is filled for another version too, so callers must check the state before they use
  // its values.
  if (!stored.block.is_current_version()) stored.state = StoredSettings::State::kOtherVersion;
  return stored;
}

Status SettingsStore::create(const ParameterRecord& block) {
  constexpr const char* kWhat = "cannot store the settings";
  const Result<bool> found = find(kWhat);
  if (!found) return found.error();
  Database* db = database_.db();
  DbIndex* index = database_.index();
  // The version is not checked here: whatever settings record is found gets removed. The delete is
  // not committed by itself, so it and the add below take effect together.
  if (*found && db_answer(db_delete(db, index)) != DbAnswer::kDone)
    return StoreDatabase::failure(StoreStep::kWrite, kWhat);
  if (db_answer(db_add(db, index, parameter_record(block))) != DbAnswer::kDone)
    return StoreDatabase::failure(StoreStep::kWrite, kWhat);
  return database_.commit(kWhat);
}

Result<bool> SettingsStore::save(const ParameterRecord& block) {
  constexpr const char* kWhat = "cannot write the settings";
  const Result<bool> found = find(kWhat);
  // Passes on either the error or the plain false, before anything is written.
  if (!found || !*found) return found;
  if (db_answer(db_update(database_.db(), database_.index(), parameter_record(block))) !=
      DbAnswer::kDone) {
    return StoreDatabase::failure(StoreStep::kWrite, kWhat);
  }
  const Status committed = database_.commit(kWhat);
  // True is answered only after the commit, so it means that the settings are stored and not
  // merely updated in the engine.
  if (!committed) return committed.error();
  return true;
}

}  // namespace records
