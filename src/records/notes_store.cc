// The notes store over the engine: lookups by ("N", date) under
// "date & time", one commit per change.
#include "records/notes_store.h"

#include "records/holidays_store.h"

#include <string>
#include <utility>

#include "records/note_record.h"
#include "records/schema.h"

namespace records {

namespace {

// The calls share one piece of state, the engine's current record: find() sets it, and the reads,
// updates, deletes and steps that follow act on it. Changes stay pending until save(), remove() or
// apply() reaches its single commit at the end, so an error return on the way leaves them
// uncommitted. find() also checks that the index exists, which is why the other methods use
// database_.index() only after a find() has succeeded. The text that says what was being done is
// built first and goes into the error of whichever step fails.
std::string of_day(std::string_view what, std::string_view date) {
  return std::string(what) + " of " + std::string(date);
}

// Notes share "date & time" with other records, such as the settings, so a record reached by
// stepping has to be checked.
bool is_note(const DbRecord& record) { return record_kind(record) == RecordKind::Note; }

}  // namespace

Result<NotesStore> NotesStore::open() {
  Result<StoreDatabase> database = StoreDatabase::open(kDateIndex);
  if (!database) return database.error();
  return NotesStore(std::move(*database));
}

Result<bool> NotesStore::find(std::string_view date, std::string_view what) {
  const Result<DbIndex*> index = database_.checked_index(what);
  if (!index) return index.error();
  switch (db_answer(db_find(database_.db(), *index, note_key(date)))) {
    case DbAnswer::kFound: return true;
    // The day has no note, but the lookup still leaves a position where its key would be;
    // latest_before() and each() go on from there.
    case DbAnswer::kPassed: return false;
    default: return StoreDatabase::failure(StoreStep::kFind, std::string(what));
  }
}

Result<std::optional<std::string>> NotesStore::read(std::string_view date, std::size_t limit) {
  const std::string what = of_day("cannot read the note", date);
  const Result<bool> found = find(date, what);
  if (!found) return found.error();
  // A day without a note is a success that holds an empty optional, kept apart from an error.
  if (!*found) return std::optional<std::string>();
  DbRecord record;
  // The limit counts the whole record, not the text alone: 100 bytes leave 100 - 96 - 1 = 3 for
  // the text.
  if (db_answer(db_read(database_.db(), database_.index(), record, limit)) != DbAnswer::kDone)
    return StoreDatabase::failure(StoreStep::kRead, what);
  // The text is copied into a string because note_text() only gives a view into the local record.
  return std::optional<std::string>(note_text(record));
}

Result<bool> NotesStore::has(std::string_view date) {
  return find(date, of_day("cannot look up the note", date));
}

Result<std::optional<StoredNote>> NotesStore::latest_before(std::string_view date) {
  const std::string what = "cannot read the note before " + std::string(date);
  // Only the position matters here, not whether the day has a note. With notes on 20260101 and
  // 20260110, looking up 20260110 finds it and 20260105 passes its place; one step back reaches
  // 20260101 from both.
  const Result<bool> found = find(date, what);
  if (!found) return found.error();
  // The record just before the day's key: the latest earlier note, when it
  // is a note at all (the settings record sorts before every note).
  Database* db = database_.db();
  DbIndex* index = database_.index();
  switch (db_answer(db_prev(db, index))) {
    case DbAnswer::kDone: break;
    case DbAnswer::kBeforeFirst: return std::optional<StoredNote>();
    default: return StoreDatabase::failure(StoreStep::kFind, what);
  }
  DbRecord record;
  if (db_answer(db_read(db, index, record)) != DbAnswer::kDone)
    return StoreDatabase::failure(StoreStep::kRead, what);
  if (!is_note(record)) return std::optional<StoredNote>();
  return std::optional<StoredNote>(
      StoredNote{std::string(field_value(record, Field::Date)), std::string(note_text(record))});
}

Status NotesStore::save(std::string_view date, std::string_view text, NoteExpect expect,
                        const ParameterRecord* settings) {
  const std::string what = of_day("cannot write the note", date);
  // The note is written first, while its record is current; the settings lookup below moves the
  // current record away.
  const Status written = write(date, text, expect, what);
  if (!written) return written;
  Database* db = database_.db();
  DbIndex* index = database_.index();
  if (settings != nullptr) {
    const std::string settings_what = what + ": cannot write the settings";
    switch (db_answer(db_find(db, index, parameter_key()))) {
      case DbAnswer::kFound:
        if (db_answer(db_update(db, index, parameter_record(*settings))) != DbAnswer::kDone)
          return StoreDatabase::failure(StoreStep::kWrite, settings_what);
        break;
      case DbAnswer::kPassed: break;  // no settings record: the note alone is written
      default: return StoreDatabase::failure(StoreStep::kFind, settings_what);
    }
  }
  // This one commit covers the note and the settings, so neither may be committed earlier.
  return database_.commit(what);
}

Status NotesStore::write(std::string_view date, std::string_view text, NoteExpect expect,
                         const std::string& what) {
  const Result<bool> found = find(date, what);
  if (!found) return found.error();
  const DbRecord record = note_record(date, text);
  // The update replaces the record find() has just made current, so nothing may move the position
  // in between.
  if (*found) {
    if (db_answer(db_update(database_.db(), database_.index(), record)) != DbAnswer::kDone)
      return StoreDatabase::failure(StoreStep::kWrite, what);
  } else if (expect == NoteExpect::kExisting) {
    // The note that was there is not found.
    return StoreError{StoreStep::kFind, kDbNoCurrentRecord, 0, what};
  } else if (db_answer(db_add(database_.db(), nullptr, record)) != DbAnswer::kDone) {
    return StoreDatabase::failure(StoreStep::kWrite, what);
  }
  return Done{};
}

Status NotesStore::apply(std::span<const NoteChange> changes,
                         std::span<const HolidayRecord> holidays) {
  for (const NoteChange& change : changes) {
    // Only an absent text deletes the note. An empty text is still a text and is stored as an
    // empty note.
    if (change.text) {
      const Status written = write(change.date, *change.text, NoteExpect::kAny,
                                   of_day("cannot write the note", change.date));
      if (!written) return written;
      continue;
    }
    const std::string what = of_day("cannot delete the note", change.date);
    const Result<bool> found = find(change.date, what);
    if (!found) return found.error();
    // A day without a note is no error here, so the remaining changes still go ahead.
    if (*found && db_answer(db_delete(database_.db(), database_.index())) != DbAnswer::kDone)
      return StoreDatabase::failure(StoreStep::kWrite, what);
  }
  if (!holidays.empty()) {
    // The phone index is looked up only when there are holidays, so a change of notes alone does
    // not depend on it.
    DbIndex* phone = db_index(database_.db(), kPhoneIndex);
    if (phone == nullptr) return StoreDatabase::failure(StoreStep::kIndex, "cannot store the holidays");
    for (const HolidayRecord& holiday : holidays) {
      // holiday_write() does not commit, which lets the holidays share the commit below with the
      // notes.
      const Status written = holiday_write(database_.db(), phone, holiday);
      if (!written) return written;
    }
  }
  return database_.commit("cannot write the changed notes");
}

Result<bool> NotesStore::remove(std::string_view date) {
  const std::string what = of_day("cannot delete the note", date);
  const Result<bool> found = find(date, what);
  // This hands on either the lookup's error or its false, and in both cases nothing is committed.
  if (!found || !*found) return found;
  if (db_answer(db_delete(database_.db(), database_.index())) != DbAnswer::kDone)
    return StoreDatabase::failure(StoreStep::kWrite, what);
  const Status committed = database_.commit(what);
  if (!committed) return committed.error();
  return true;
}

Status NotesStore::each(std::string_view first, std::string_view last,
                        const std::function<Visit(const DayNote&)>& visit, std::size_t limit) {
  const std::string what = "cannot read the notes from " + std::string(first);
  const Result<bool> found = find(first, what);
  if (!found) return found.error();
  Database* db = database_.db();
  DbIndex* index = database_.index();
  // The first round takes the lookup's own answer and later rounds step forward. A passed key
  // counts as a start: from 20260102, with notes on 20260101 and 20260110, the first visit is
  // 20260110.
  for (DbAnswer at = *found ? DbAnswer::kDone : DbAnswer::kPassed;;
       at = db_answer(db_next(db, index))) {
    if (at == DbAnswer::kAfterLast) return Done{};
    if (at != DbAnswer::kDone && at != DbAnswer::kPassed)
      return StoreDatabase::failure(StoreStep::kFind, what);
    DbRecord record;
    switch (db_answer(db_read(db, index, record, limit))) {
      case DbAnswer::kDone: break;
      case DbAnswer::kAfterLast: return Done{};  // the lookup passed the last record
      default: return StoreDatabase::failure(StoreStep::kRead, what);
    }
    // The lookup starts among the notes, past the settings record, so another kind means that the
    // notes have ended.
    if (!is_note(record)) return Done{};
    // The note holds views into this round's record, so a visit must copy what it wants to keep.
    const DayNote note{field_value(record, Field::Date), note_text(record)};
    // Comparing text gives date order because the keys are year, month and day in fixed widths.
    // Bytes compare as unsigned, so "\xFF" lies above any digit.
    if (note.date > last) return Done{};
    if (visit(note) == Visit::kStop) return Done{};
  }
}

Status NotesStore::scan_stored(const std::function<Visit(const DayNote&)>& visit,
                               std::size_t limit) {
  // The scan uses neither find() nor the index, so it has no date order and no range to stop at.
  const int scanned = db_scan(database_.db(), limit, [&](std::span<const std::string_view> values) {
    auto value = [&](Field field) {
      const auto at = static_cast<std::size_t>(field);
      // A record cut by the limit may have fewer values; a missing one reads as empty.
      return at < values.size() ? values[at] : std::string_view();
    };
    const std::string_view kind = value(Field::Switch);
    // The size is checked before the first character is read. Answering true passes over the
    // record and keeps the scan going.
    if (kind.size() != 1 || kind[0] != static_cast<char>(RecordKind::Note)) return true;
    return visit(DayNote{value(Field::Date), value(Field::Note)}) == Visit::kGoOn;
  });
  // Only -1 is taken as a failure, so a visit that stops the scan early still ends in success.
  if (scanned == -1) return StoreDatabase::failure(StoreStep::kRead, "cannot read the notes");
  return Done{};
}

Status NotesStore::scan(const std::function<Visit(const DayNote&)>& visit, std::size_t limit) {
  // Every date key sorts after "" and before the byte 0xFF.
  return each("", "\xFF", visit, limit);
}

}  // namespace records
