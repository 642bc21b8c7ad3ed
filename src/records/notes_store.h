// The notes store: the days' notes of "planifex" under "date & time", and
// the one way the layers above read, write and delete them. A store is the
// database opened for one command: open() it, call what the command needs,
// and let it end (or close() it) when the command is done.
//
// A day is named by its date key "yyyymmdd". Texts are the stored texts
// (records/note_record.h: rows of 74 characters).
//
// Invariants:
//  1. Each call that changes the files is one commit: save() writes the
//     note and, when settings are given, the settings record together;
//     both reach the files or neither does.
//  2. A change that fails leaves the files as they were before the call,
//     and the store able only to be closed.
//  3. each() and scan() visit notes in date order, each note once, and
//     never a record of another kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "db/database.h"
#include "records/holiday_record.h"
#include "records/parameter_block.h"
#include "records/store_database.h"
#include "records/store_result.h"

namespace records {

// A day's note as a visit sees it.
struct DayNote {
  std::string_view date;  // "yyyymmdd"
  std::string_view text;
};

// A day's note as the store gives it.
struct StoredNote {
  std::string date;  // "yyyymmdd"
  std::string text;
};

// A change of one day's note: its new text, or nothing to delete it.
struct NoteChange {
  std::string date;  // "yyyymmdd"
  std::optional<std::string> text;
};

// What save() may assume of the day it writes.
enum class NoteExpect : std::uint8_t {
  kAny,       // replaces the day's note, or adds one when there is none
  kExisting,  // replaces the day's note; a day without one is an error (nothing is added)
};

class NotesStore {
 public:
  static Result<NotesStore> open();

  // The day's note, nothing when the day has none. With a limit, the text
  // as a record buffer of that size holds it (records/note_record.h).
  Result<std::optional<std::string>> read(std::string_view date, std::size_t limit = kDbNoLimit);

  // Whether the day has a note.
  Result<bool> has(std::string_view date);

  // The latest note of a day before the date, nothing when there is none.
  Result<std::optional<StoredNote>> latest_before(std::string_view date);

  // Writes the day's note and, when given, the settings in the settings
  // record (when there is one), as one commit.
  Status save(std::string_view date, std::string_view text, NoteExpect expect,
              const ParameterRecord* settings = nullptr);

  // Deletes the day's note; false when the day had none (nothing changes).
  Result<bool> remove(std::string_view date);

  // Makes every change (a text replaces or adds the day's note, nothing
  // deletes it; a day without a note to delete is passed over), and stores
  // each holiday in place of its key's records, as one commit: all of them
  // reach the files, or none does.
  Status apply(std::span<const NoteChange> changes,
               std::span<const HolidayRecord> holidays = {});

  // Visits the notes from first to last (date keys, both included) in date
  // order, each text as a record buffer of limit bytes holds it.
  Status each(std::string_view first, std::string_view last,
              const std::function<Visit(const DayNote&)>& visit, std::size_t limit = kDbNoLimit);

  // Visits every note in date order (as each() over all days).
  Status scan(const std::function<Visit(const DayNote&)>& visit, std::size_t limit = kDbNoLimit);
  // Every note once, in the order the data file holds them (not date
  // order), through the engine's scan of the file (db_scan): for a search
  // over every note's text, which then takes its hits in date order.
  Status scan_stored(const std::function<Visit(const DayNote&)>& visit,
                     std::size_t limit = kDbNoLimit);

  // The database's identity (32 hexadecimal digits, the same at every open;
  // db_identity), which names its notes apart from another database's.
  std::string identity() const { return db_identity(database_.db()); }
  // The number of the database's last commit (db_commit_number): the notes
  // are as a reader saw them while it stays the same.
  std::uint64_t commit_number() const { return db_commit_number(database_.db()); }

  // Closes the database now (also done when the store ends).
  Status close() { return database_.close(); }

 private:
  explicit NotesStore(StoreDatabase database) : database_(std::move(database)) {}

  // Writes the day's note without committing it.
  Status write(std::string_view date, std::string_view text, NoteExpect expect,
               const std::string& what);

  // Looks the day up: true when its note is now current.
  Result<bool> find(std::string_view date, std::string_view what);

  StoreDatabase database_;
};

}  // namespace records
