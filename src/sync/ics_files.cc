// Export and import of iCalendar files through the notes store.
#include "sync/ics_files.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/calendar_dates.h"
#include "ical/calendar_reader.h"
#include "ical/note_lines.h"
#include "platform/os/error_text.h"
#include "platform/os/os.h"
#include "platform/os/whole_file.h"
#include "records/note_record.h"
#include "records/notes_store.h"

namespace calsync {
namespace {

CalendarDate date_of_key(std::string_view key) {
  auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length && i < key.size(); ++i) value = value * 10 + (key[i] - '0');
    return value;
  };
  return CalendarDate{number(0, 4), number(4, 2), number(6, 2)};
}

SyncError store_error(const records::StoreError& error) {
  return SyncError{error.os_error, error.text + ": " + error.reason_with_cause()};
}

SyncError file_error(std::string_view what, const std::string& path,
                     const platform::OsError& error) {
  return SyncError{error.number, std::string(what) + " " + path +
                                     (error.number != 0 ? ": " + error.text() : std::string())};
}

// Texts kept in pieces of memory that never move, so that the view of each
// lasts as long as the texts.
class KeptTexts {
 public:
  std::string_view keep(std::string_view text) {
    if (pieces_.empty() || pieces_.back().capacity() - pieces_.back().size() < text.size()) {
      pieces_.emplace_back().reserve(std::max(kPiece, text.size()));
    }
    std::string& piece = pieces_.back();
    const std::size_t at = piece.size();
    piece += text;
    return std::string_view(piece).substr(at);
  }

 private:
  static constexpr std::size_t kPiece = 1u << 20;
  std::vector<std::string> pieces_;
};

const char* passed_reason(ical::ItemFate fate) {
  switch (fate) {
    case ical::ItemFate::kRepeating: return "repeats";
    case ical::ItemFate::kNoDay: return "has no day";
    default: return "";
  }
}

}  // namespace

Result<IcsExportDone> ics_export(const IcsExportRequest& request) {
  platform::FileSystem& files = platform::os().files();
  records::Result<records::NotesStore> store = records::NotesStore::open();
  if (!store) return store_error(store.error());
  // The text goes to the file piece by piece as it is printed; the notes
  // are printed on other threads while they are read. A file that is there
  // is written over and cut at the text's end, not emptied first: emptying
  // a large file the system holds in memory costs more than the export's
  // own writing.
  platform::OsResult<std::unique_ptr<platform::File>> opened =
      files.open(request.path, platform::OpenMode::kReadWrite);
  if (!opened) opened = files.open(request.path, platform::OpenMode::kCreate);
  if (!opened) return file_error("cannot write", request.path, opened.error());
  platform::File* const file = opened->get();
  std::uint64_t at = 0;
  platform::OsError write_error;
  ical::WriteOptions options = request.options;
  if (options.database_id.empty()) options.database_id = store->identity();
  ical::CalendarWriter writer(std::move(options));
  writer.send_to([&](std::string_view piece) {
    const platform::OsResult<platform::Done> written = file->write_at(
        at, std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    if (!written) write_error = written.error();
    at += piece.size();
    return written.ok();
  });
  IcsExportDone done;
  // The walk of the date index gives the notes in date order, so each
  // batch of them is printed while the walk goes on.
  KeptTexts texts;
  std::optional<records::Status> read;
  done.notes = writer.add_notes_read([&](const ical::CalendarWriter::NoteVisit& visit) {
    read = store->each(request.first, request.last, [&](const records::DayNote& note) {
      visit(ical::DatedNote{date_of_key(note.date), texts.keep(note.text)});
      return records::Visit::kGoOn;
    });
  });
  if (!*read) {
    // No part of an export is left.
    (void)file->close();
    (void)files.remove(request.path);
    return store_error(read->error());
  }
  for (const records::HolidayRecord& holiday : request.holidays) {
    if (writer.add_holiday(holiday)) ++done.holidays;
  }
  const bool sent = writer.finish();
  // Nothing of what the file held before is left after the text (nor after
  // what was written of it when a write failed).
  const platform::OsResult<std::uint64_t> size = file->size();
  const platform::OsResult<platform::Done> cut =
      size && *size > at ? file->truncate(at) : platform::OsResult<platform::Done>(platform::Done{});
  const platform::OsResult<platform::Done> closed = file->close();
  if (!sent) return file_error("cannot write", request.path, write_error);
  if (!size) return file_error("cannot write", request.path, size.error());
  if (!cut) return file_error("cannot write", request.path, cut.error());
  if (!closed) return file_error("cannot write", request.path, closed.error());
  return done;
}

Result<IcsImportDone> ics_import(const std::string& path, const ical::ImportSettings& settings) {
  const platform::OsResult<std::vector<std::uint8_t>> bytes =
      platform::read_whole_file(platform::os().files(), path, kIcsImportLimit);
  if (!bytes) return file_error("cannot read", path, bytes.error());
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (text.empty()) return SyncError{0, path + " is empty: nothing was imported"};
  const ical::CalendarRead read = ical::read_calendar(text);
  if (read.failure) {
    return SyncError{0, path + " line " + std::to_string(read.failure->line) +
                            ": " + read.failure->text + ": nothing was imported"};
  }

  records::Result<records::NotesStore> store = records::NotesStore::open();
  if (!store) return store_error(store.error());
  IcsImportDone done;
  // The day's rows as the import builds them, read from the store once.
  struct Day {
    std::vector<std::string> rows;
    bool changed = false;
  };
  std::map<std::string, Day> days;
  std::vector<records::HolidayRecord> holidays;
  for (const ical::CalendarItem& item : read.items) {
    const ical::ItemPlan plan = ical::plan_item(item, settings);
    if (plan.fate == ical::ItemFate::kText) {
      done.passed_over.push_back(item.name() + ": " + plan.reason);
      continue;
    }
    if (plan.fate == ical::ItemFate::kHoliday) {
      holidays.push_back(plan.holiday);
      continue;
    }
    if (plan.fate != ical::ItemFate::kOwnNote && plan.fate != ical::ItemFate::kRows) {
      done.passed_over.push_back(item.name() + ": " + passed_reason(plan.fate));
      continue;
    }
    const std::string key = date_key(plan.date.year, plan.date.month, plan.date.day);
    auto day = days.find(key);
    if (day == days.end()) {
      const records::Result<std::optional<std::string>> note = store->read(key);
      if (!note) return store_error(note.error());
      day = days.emplace(key, Day{ical::stored_rows(note->value_or(std::string()))}).first;
    }
    std::vector<std::string> rows = plan.fate == ical::ItemFate::kOwnNote
                                        ? std::vector<std::string>()
                                        : day->second.rows;
    rows.insert(rows.end(), plan.rows.begin(), plan.rows.end());
    if (ical::note_rows_text(rows).size() > records::kNoteTextCapacity) {
      done.passed_over.push_back(item.name() + ": the note of " + key +
                                 " would pass 11,903 characters");
      continue;
    }
    day->second = Day{std::move(rows), true};
    ++(plan.fate == ical::ItemFate::kOwnNote ? done.notes_given_back : done.items_added);
  }
  std::vector<records::NoteChange> changes;
  for (const auto& [key, day] : days) {
    if (day.changed) changes.push_back({key, ical::note_rows_text(day.rows)});
  }
  done.days_changed = static_cast<int>(changes.size());
  done.holidays = static_cast<int>(holidays.size());
  if (!changes.empty() || !holidays.empty()) {
    const records::Status applied = store->apply(changes, holidays);
    if (!applied) return store_error(applied.error());
  }
  const records::Status closed = store->close();
  if (!closed) return store_error(closed.error());
  return done;
}

}  // namespace calsync
