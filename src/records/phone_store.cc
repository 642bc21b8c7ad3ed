// The phone store over the engine: keys ("P", name) under "phone index".
#include "records/phone_store.h"

#include <utility>

#include "records/schema.h"

namespace records {

namespace {

// The record read buffer: a phone entry takes 180 bytes.
constexpr std::size_t kReadBufferSize = 1024;

// Tests the first byte only, and is false for an empty value or a record read too short to have a
// "Switch".
bool is_phone(const DbRecord& record) {
  return field_value(record, Field::Switch).starts_with('P');
}

}  // namespace

Result<PhoneStore> PhoneStore::open() {
  Result<StoreDatabase> database = StoreDatabase::open(kPhoneIndex);
  if (!database) return database.error();
  return PhoneStore(std::move(*database));
}

DbAnswer PhoneStore::first() { return db_answer(db_first(database_.db(), database_.index())); }
DbAnswer PhoneStore::last() { return db_answer(db_last(database_.db(), database_.index())); }
DbAnswer PhoneStore::next() { return db_answer(db_next(database_.db(), database_.index())); }
DbAnswer PhoneStore::previous() { return db_answer(db_prev(database_.db(), database_.index())); }

// The key is padded like the stored names, so an empty name becomes 30 blanks, which sorts before
// the names that start with a letter.
DbAnswer PhoneStore::find(std::string_view name) {
  return db_answer(db_find(database_.db(), database_.index(), phone_key(name)));
}

PhoneCurrent PhoneStore::current() {
  PhoneCurrent current;
  current.read =
      db_answer(db_read(database_.db(), database_.index(), current.stored, kReadBufferSize));
  // A holiday leaves read at kDone with entry empty, so callers that need a phone entry have to
  // test entry and not just read.
  if (current.read == DbAnswer::kDone && is_phone(current.stored))
    current.entry = phone_from_note(field_value(current.stored, Field::Note));
  return current;
}

// Finds the first entry of the name and walks on until a record equals the stored one. With three
// entries named Baker and the second one wanted, the first differs but has the same name, so the
// walk goes one further and stops there. After true the index stands on the record, ready for a
// change; after false it may stand elsewhere than before the call.
bool PhoneStore::find_again(const DbRecord& stored) {
  const std::string name = phone_from_note(field_value(stored, Field::Note)).name;
  if (find(name) != DbAnswer::kFound) return false;
  // Entries of the same name follow each other: the one read is among them.
  do {
    DbRecord now;
    if (db_answer(db_read(database_.db(), database_.index(), now, kReadBufferSize)) !=
        DbAnswer::kDone) {
      return false;
    }
    // All fields are compared, so an entry whose telephone was replaced in the meantime no longer
    // counts as the one shown.
    if (now == stored) return true;
    if (phone_from_note(field_value(now, Field::Note)).name != name) return false;
  } while (next() == DbAnswer::kDone);
  return false;
}

// The engine call is made in the caller's argument, so its answer is already known here. The
// commit is reached only when that answer is kDone.
Status PhoneStore::changed(int answer, const char* what) {
  if (db_answer(answer) != DbAnswer::kDone) return StoreDatabase::failure(StoreStep::kWrite, what);
  return database_.commit(what);
}

Status PhoneStore::add(const PhoneRecord& entry) {
  return changed(db_add(database_.db(), database_.index(), phone_record(entry)),
                 "cannot add the phone entry");
}

// The kind of the record under the index is not looked at here or in remove_current(), so the
// caller must first stand on a phone entry, through current() or find_again().
Status PhoneStore::replace_current(const PhoneRecord& entry) {
  return changed(db_update(database_.db(), database_.index(), phone_record(entry)),
                 "cannot replace the phone entry");
}

Status PhoneStore::remove_current() {
  return changed(db_delete(database_.db(), database_.index()), "cannot delete the phone entry");
}

Status PhoneStore::each(const std::function<Visit(const PhoneRecord&)>& visit) {
  first();
  // The key 'P' with a blank name lies behind the 'F' holidays, so this skips them. The usual
  // answer is kPassed, not kFound, with the index on the first entry; the loop therefore relies on
  // current() and not on the answer.
  find("");
  for (;;) {
    const PhoneCurrent at = current();
    // The 'V' holidays sort behind the entries, so the first record that is no phone entry ends
    // the walk.
    if (!at.entry) return Done{};
    if (visit(*at.entry) == Visit::kStop) return Done{};
    if (next() != DbAnswer::kDone) return Done{};
  }
}

}  // namespace records
