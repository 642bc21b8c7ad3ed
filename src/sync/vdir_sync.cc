// The two-way sync of notes and a vdir: the state of the last sync says
// what each side held, the sides now say what changed, and a plan of every
// day's final text is made, kept in the state as pending, then carried out
// (files first, then the notes in one commit) and the state written again.
#include "sync/vdir_sync.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "core/calendar_dates.h"
#include "ical/calendar_reader.h"
#include "ical/calendar_writer.h"
#include "ical/item_names.h"
#include "ical/note_lines.h"
#include "platform/os/os.h"
#include "platform/os/path_search.h"
#include "platform/os/whole_file.h"
#include "platform/text_file.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "sync/vdir_state.h"

namespace calsync {
namespace {

using nlohmann::json;

constexpr std::size_t kItemLimit = 1u << 20;
// The row between the note's text and the other side's when both changed.
constexpr std::string_view kSeparatorRow = "-------- changed in the other calendar too --------";

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

SyncError os_failure(std::string_view what, const std::string& path, int error) {
  return SyncError{error, std::string(what) + " " + path + ": " + platform::OsError{error}.text()};
}

SyncError store_failure(const records::StoreError& error) {
  return SyncError{error.os_error, error.text + ": " + error.reason_with_cause()};
}

CalendarDate date_of_key(std::string_view key) {
  int parts[3] = {0, 0, 0};
  const std::size_t widths[3] = {4, 2, 2};
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    for (std::size_t k = 0; k < widths[i] && at < key.size(); ++k, ++at) {
      parts[i] = parts[i] * 10 + (key[at] - '0');
    }
  }
  return {parts[0], parts[1], parts[2]};
}

// A file of this database's note as the vdir holds it now.
struct OwnFile {
  std::string name;
  platform::FileStamp stamp;
  bool read = false;                // false: as at the last sync (not read)
  std::optional<std::string> text;  // the note it gives; nothing when the note cannot hold it
  std::string held_hash;            // the bytes' hash when the note cannot hold the text
};

// What the plan makes of one day.
struct DayPlan {
  std::optional<std::string> text;  // the final stored text; nothing: no note
  bool note_changes = false;
  bool file_changes = false;        // write (text) or remove (no text) the file
  std::string file;
  bool held = false;                // the file keeps a text the note cannot hold
};

class Sync {
 public:
  Sync(const VdirSyncRequest& request, records::NotesStore& store)
      : request_(request), store_(store), identity_(store.identity()) {}

  Result<VdirSyncDone> run() {
    LoadedState read = vdir_state_load(request_.state_path, request_.vdir);
    state_ = std::move(read.state);
    // Nothing committed and every file as it was: nothing to do, and
    // nothing is read but the state and the vdir's names and stamps.
    if (!read.older_form && nothing_changed()) return done_;
    const VdirState loaded = state_;
    if (!state_.pending.empty()) {
      // A sync was cut short: finish it before looking at either side.
      if (auto finished = carry_out(state_.pending); !finished) return finished.error();
    }
    if (auto read = read_notes(); !read) return read.error();
    if (auto read = read_files(); !read) return read.error();
    if (auto merged = merge_foreign(); !merged) return merged.error();
    std::map<std::string, PendingDay> pending;
    if (auto planned = plan(pending); !planned) return planned.error();
    if (!pending.empty()) {
      // The texts this sync deletes are kept before anything is deleted.
      if (!deleted_.empty()) {
        if (auto kept = keep_deleted(); !kept) return kept.error();
      }
      state_.pending = pending;
      if (auto saved = save_state(); !saved) return saved.error();
      if (auto finished = carry_out(pending); !finished) return finished.error();
    } else {
      state_.commit = store_.commit_number();
      // A state read back and left as it was is not written again: a sync
      // with nothing changed writes nothing.
      if (state_ != loaded || loaded.commit == 0 || read.older_form || loaded.identity != identity_) {
        if (auto saved = save_state(); !saved) return saved.error();
      }
    }
    return done_;
  }

 private:
  std::string path_of(std::string_view name) const { return platform::path_join(request_.vdir, name); }

  // True when the state is of this database at its present commit, with
  // nothing pending, and the vdir's iCalendar files are exactly the files
  // the state knows, each with the stamp it had: a sync would then change
  // nothing.
  bool nothing_changed() {
    const std::uint64_t commit = store_.commit_number();
    if (commit == 0 || commit != state_.commit || state_.identity != identity_ ||
        state_.notes.empty() || !state_.pending.empty()) {
      return false;
    }
    const auto listed = platform::os().files().list_directory_stamps(request_.vdir);
    if (!listed) return false;
    std::vector<std::pair<std::string_view, const platform::FileStamp*>> known;
    known.reserve(state_.notes.size() + state_.foreign.size());
    for (const auto& [date, side] : state_.notes) known.emplace_back(side.file, &side.stamp);
    for (const auto& [name, side] : state_.foreign) known.emplace_back(name, &side.stamp);
    std::sort(known.begin(), known.end());
    std::size_t next = 0;
    for (const platform::NamedStamp& file : *listed) {
      if (!file.name.ends_with(".ics")) continue;
      if (next == known.size() || known[next].first != file.name || !file.stamp ||
          *file.stamp != *known[next].second) {
        return false;
      }
      ++next;
    }
    return next == known.size();
  }

  Result<platform::Done> save_state() {
    state_.identity = identity_;
    int error = 0;
    if (!vdir_state_save(request_.state_path, state_, error))
      return os_failure("cannot write", request_.state_path, error);
    return platform::Done{};
  }

  // The notes now, read only when the database changed since the last sync.
  Result<platform::Done> read_notes() {
    const std::uint64_t commit = store_.commit_number();
    notes_read_ = commit == 0 || commit != state_.commit || state_.identity != identity_ ||
                  state_.notes.empty();
    if (!notes_read_) return platform::Done{};
    const records::Status each = store_.scan([&](const records::DayNote& note) {
      std::string text = records::note_text_trim(note.text);
      if (!text.empty()) notes_[std::string(note.date)] = std::move(text);
      ++done_.notes_read;
      return records::Visit::kGoOn;
    });
    if (!each) return store_failure(each.error());
    return platform::Done{};
  }

  // The day's note now (read on demand when the notes were not scanned).
  Result<std::optional<std::string>> note_now(const std::string& date) {
    if (const auto known = notes_.find(date); known != notes_.end()) return std::optional<std::string>(known->second);
    if (notes_read_) return std::optional<std::string>();
    const auto note = store_.read(date);
    if (!note) return store_failure(note.error());
    ++done_.notes_read;
    if (!note->has_value() || records::note_text_trim(**note).empty())
      return std::optional<std::string>();
    return std::optional<std::string>(records::note_text_trim(**note));
  }

  std::string note_hash_now(const std::string& date) {
    if (!notes_read_ && !changed_notes_.contains(date)) {
      const auto known = state_.notes.find(date);
      return known == state_.notes.end() ? std::string() : known->second.hash;
    }
    const auto note = notes_.find(date);
    return note == notes_.end() ? std::string() : text_hash(note->second);
  }

  Result<platform::Done> read_files() {
    platform::FileSystem& files = platform::os().files();
    const auto listed = files.list_directory_stamps(request_.vdir);
    if (!listed) return os_failure("cannot read the vdir", request_.vdir, listed.error().number);
    std::map<std::string, std::string> known;  // file name -> date
    for (const auto& [date, side] : state_.notes) known[side.file] = date;
    for (const platform::NamedStamp& listed_file : *listed) {
      const std::string& name = listed_file.name;
      if (!name.ends_with(".ics")) continue;
      const std::string path = path_of(name);
      const std::optional<platform::FileStamp>& stamp = listed_file.stamp;
      if (const auto date = known.find(name); date != known.end() && stamp &&
                                               *stamp == state_.notes[date->second].stamp) {
        own_files_[date->second] = OwnFile{name, *stamp, false, std::nullopt, {}};
        continue;
      }
      if (const auto side = state_.foreign.find(name);
          side != state_.foreign.end() && stamp && *stamp == side->second.stamp) {
        foreign_seen_.insert(name);
        continue;
      }
      const auto known_date = known.find(name);
      const auto bytes = platform::read_whole_file(files, path, kItemLimit);
      const std::string_view text = bytes ? std::string_view(reinterpret_cast<const char*>(bytes->data()),
                                                              bytes->size())
                                          : std::string_view();
      const ical::CalendarRead read = bytes ? ical::read_calendar(text) : ical::CalendarRead{};
      if (bytes) ++done_.files_read;
      if (!bytes || read.failure || read.items.empty()) {
        // A file of a note that cannot be read now (too large, cut short,
        // not iCalendar) is taken as unchanged, never as deleted.
        if (known_date != known.end()) {
          own_files_[known_date->second] = OwnFile{name, state_.notes[known_date->second].stamp, false, std::nullopt, {}};
        }
        continue;
      }
      const auto own_date = ical::own_note_date(read.items[0].uid, identity_);
      if (read.items.size() == 1 && own_date) {
        OwnFile file{name, stamp.value_or(platform::FileStamp{}), true, std::nullopt, {}};
        const auto rows = ical::note_rows(read.items[0].description);
        const std::string note =
            rows.ok() ? ical::note_rows_text(*rows) : std::string();
        if (rows.ok() && note.size() <= records::kNoteTextCapacity) {
          file.text = note;
        } else {
          file.held_hash = "held-" + text_hash(text);
        }
        own_files_[date_key(own_date->year, own_date->month, own_date->day)] = std::move(file);
        continue;
      }
      foreign_seen_.insert(name);
      const std::string hash = text_hash(text);
      ForeignSide& side = state_.foreign[name];
      // Another notebook's note on the same calendar stays that notebook's;
      // its stamp is kept so that it is read again only when it changes.
      if (ical::is_note_uid(read.items[0].uid)) {
        side = ForeignSide{hash, stamp.value_or(platform::FileStamp{})};
        continue;
      }
      const bool changed = side.hash != hash;
      side = ForeignSide{hash, stamp.value_or(platform::FileStamp{})};
      if (changed) foreign_changed_.push_back(read.items);
    }
    // A foreign file gone is forgotten: its rows stay in their notes.
    for (auto side = state_.foreign.begin(); side != state_.foreign.end();) {
      side = foreign_seen_.contains(side->first) ? std::next(side) : state_.foreign.erase(side);
    }
    return platform::Done{};
  }

  // Items made elsewhere, new or changed since the last sync, add their rows.
  Result<platform::Done> merge_foreign() {
    const ical::ImportSettings settings{identity_, false, request_.nag_string};
    for (const std::vector<ical::CalendarItem>& items : foreign_changed_) {
      for (const ical::CalendarItem& item : items) {
        const ical::ItemPlan plan = ical::plan_item(item, settings);
        if (plan.fate != ical::ItemFate::kRows) continue;
        const std::string date = date_key(plan.date.year, plan.date.month, plan.date.day);
        auto note = note_now(date);
        if (!note) return note.error();
        std::vector<std::string> rows = ical::stored_rows(note->value_or(std::string()));
        rows.insert(rows.end(), plan.rows.begin(), plan.rows.end());
        const std::string text = ical::note_rows_text(rows);
        if (text.size() > records::kNoteTextCapacity) continue;
        notes_[date] = text;
        changed_notes_.insert(date);
        ++done_.items_merged;
      }
    }
    return platform::Done{};
  }

  Result<platform::Done> plan(std::map<std::string, PendingDay>& pending) {
    std::set<std::string> days;
    for (const auto& [date, side] : state_.notes) days.insert(date);
    for (const auto& [date, text] : notes_) days.insert(date);
    for (const auto& [date, file] : own_files_) days.insert(date);
    for (const std::string& date : days) {
      const auto side = state_.notes.find(date);
      const std::string base = side == state_.notes.end() ? std::string() : side->second.hash;
      const std::string note_hash = note_hash_now(date);
      const auto file = own_files_.find(date);
      std::string file_hash;
      if (file != own_files_.end()) {
        file_hash = !file->second.read ? base
                    : file->second.text ? text_hash(*file->second.text)
                                        : file->second.held_hash;
      }
      const bool note_changed = note_hash != base;
      const bool file_changed = file_hash != base;
      if (!note_changed && !file_changed) {
        if (file != own_files_.end() && side != state_.notes.end()) side->second.stamp = file->second.stamp;
        continue;
      }
      const std::string file_name =
          file != own_files_.end() ? file->second.name
          : side != state_.notes.end() && !side->second.file.empty()
              ? side->second.file
              : ical::note_uid(identity_, date_of_key(date)) + ".ics";
      auto note = note_now(date);
      if (!note) return note.error();
      PendingDay day{*note, file_name};
      if (note_changed && !file_changed) {
        // The note's text (or its deletion) goes to the file.
        pending[date] = day;
        continue;
      }
      const bool file_holds = file != own_files_.end() && file->second.text.has_value();
      const bool file_gone = file == own_files_.end();
      if (!note_changed) {
        if (file_gone) {
          if (note->has_value()) deleted_[date] = **note;
          pending[date] = PendingDay{std::nullopt, std::string()};
        } else if (file_holds) {
          pending[date] = PendingDay{file->second.text, file_name};
        } else {
          // The note cannot hold the file's text: both are left as they are.
          ++done_.texts_held;
          NoteSide& kept = state_.notes[date];
          kept.held = true;
          kept.file = file_name;
          kept.stamp = file->second.stamp;
          kept.hash = base;
        }
        continue;
      }
      // Both changed.
      ++done_.both_changed;
      if (file_gone || !file_holds || !note->has_value() ||
          (file_holds && *file->second.text == **note)) {
        // One side is gone or cannot hold the other's text: the side that
        // holds a text keeps it, and the file follows the note.
        pending[date] = note->has_value() || !file_holds ? day : PendingDay{file->second.text, file_name};
        continue;
      }
      std::vector<std::string> rows = ical::stored_rows(**note);
      rows.emplace_back(kSeparatorRow);
      const std::vector<std::string> other = ical::stored_rows(*file->second.text);
      rows.insert(rows.end(), other.begin(), other.end());
      std::string merged = ical::note_rows_text(rows);
      if (merged.size() > records::kNoteTextCapacity) {
        // Too long for one note: the note keeps its text, the file its own.
        ++done_.texts_held;
        continue;
      }
      pending[date] = PendingDay{std::move(merged), file_name};
    }
    return platform::Done{};
  }

  std::string file_text(const std::string& date, const std::string& text) const {
    ical::CalendarWriter writer(ical::WriteOptions{identity_, ical::NoteShape::kEvent, request_.stamp});
    writer.add_note(date_of_key(date), text);
    return writer.text();
  }

  // Makes every day of the plan: the restore file, the files, the notes in
  // one commit, then the state with the plan done.
  Result<platform::Done> carry_out(const std::map<std::string, PendingDay>& pending) {
    platform::FileSystem& files = platform::os().files();
    std::vector<records::NoteChange> changes;
    for (const auto& [date, day] : pending) {
      const auto side = state_.notes.find(date);
      const std::string old_file = side == state_.notes.end() ? std::string() : side->second.file;
      if (day.text && !day.file.empty()) {
        const std::string text = file_text(date, *day.text);
        const auto written = platform::replace_whole_file(files, path_of(day.file), bytes_of(text), 0644);
        if (!written) return os_failure("cannot write", path_of(day.file), written.error().number);
        ++done_.files_written;
      }
      const std::string gone = !day.text ? (day.file.empty() ? old_file : day.file) : std::string();
      if (!gone.empty() && files.exists(path_of(gone))) {
        if (const auto removed = files.remove(path_of(gone)); !removed)
          return os_failure("cannot remove", path_of(gone), removed.error().number);
        ++done_.files_removed;
      }
      auto note = note_now_for_plan(date);
      if (!note) return note.error();
      if (*note != day.text) {
        changes.push_back({date, day.text});
        ++(day.text ? done_.notes_changed : done_.notes_deleted);
      }
    }
    if (!changes.empty()) {
      const records::Status applied = store_.apply(changes);
      if (!applied) return store_failure(applied.error());
    }
    if (const auto synced = files.sync_directory(request_.vdir); !synced)
      return os_failure("cannot make lasting", request_.vdir, synced.error().number);
    for (const auto& [date, day] : pending) {
      if (!day.text) {
        state_.notes.erase(date);
        notes_.erase(date);
        continue;
      }
      NoteSide& side = state_.notes[date];
      side.hash = text_hash(*day.text);
      side.file = day.file;
      side.held = false;
      side.stamp = files.stamp(path_of(day.file)).value_or(platform::FileStamp{});
      notes_[date] = *day.text;
    }
    state_.pending.clear();
    state_.commit = store_.commit_number();
    return save_state();
  }

  Result<std::optional<std::string>> note_now_for_plan(const std::string& date) {
    const auto note = store_.read(date);
    if (!note) return store_failure(note.error());
    if (!note->has_value() || records::note_text_trim(**note).empty())
      return std::optional<std::string>();
    return std::optional<std::string>(records::note_text_trim(**note));
  }

  // Adds the texts this sync deletes to the restore file, before they go.
  Result<platform::Done> keep_deleted() {
    platform::FileSystem& files = platform::os().files();
    json kept = json::object();
    if (const auto bytes = platform::read_whole_file(files, request_.restore_path, 64u << 20)) {
      kept = json::parse(bytes->begin(), bytes->end(), nullptr, false);
      if (!kept.is_object()) kept = json::object();
    }
    for (const auto& [date, text] : deleted_) {
      json& texts = kept[date];
      if (!texts.is_array()) texts = json::array();
      // A sync cut short after it kept the text keeps it once.
      const std::string lines = ical::note_lines(text);
      bool kept_before = false;
      for (const json& kept_text : texts) {
        kept_before = kept_before ||
                      (kept_text.is_string() && kept_text.get_ref<const std::string&>() == lines);
      }
      if (!kept_before) texts.push_back(lines);
    }
    const std::string text = kept.dump(1) + "\n";
    const auto saved = platform::replace_whole_file(files, request_.restore_path, bytes_of(text));
    if (!saved) return os_failure("cannot write", request_.restore_path, saved.error().number);
    deleted_.clear();
    return platform::Done{};
  }

  const VdirSyncRequest& request_;
  records::NotesStore& store_;
  const std::string identity_;
  VdirState state_;
  VdirSyncDone done_;
  bool notes_read_ = false;
  std::map<std::string, std::string> notes_;       // the notes now, as far as known
  std::set<std::string> changed_notes_;            // changed by merged items
  std::map<std::string, OwnFile> own_files_;       // by date key
  std::set<std::string> foreign_seen_;
  std::vector<std::vector<ical::CalendarItem>> foreign_changed_;
  std::map<std::string, std::string> deleted_;     // texts this sync deletes
};

}  // namespace

Result<VdirSyncDone> vdir_sync(const VdirSyncRequest& request) {
  records::Result<records::NotesStore> store = records::NotesStore::open();
  if (!store) return store_failure(store.error());
  Sync sync(request, *store);
  Result<VdirSyncDone> done = sync.run();
  if (!done) return done;
  const records::Status closed = store->close();
  if (!closed) return store_failure(closed.error());
  return done;
}

Result<int> vdir_restore(const std::string& restore_path) {
  platform::FileSystem& files = platform::os().files();
  const auto bytes = platform::read_whole_file(files, restore_path, 64u << 20);
  if (!bytes) return 0;
  const json kept = json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!kept.is_object()) return SyncError{0, restore_path + " is not a restore file"};
  records::Result<records::NotesStore> store = records::NotesStore::open();
  if (!store) return store_failure(store.error());
  std::vector<records::NoteChange> changes;
  int restored = 0;
  for (const auto& [date, texts] : kept.items()) {
    const auto note = store->read(date);
    if (!note) return store_failure(note.error());
    std::vector<std::string> rows = ical::stored_rows(note->value_or(std::string()));
    for (const auto& text : texts) {
      if (!text.is_string()) continue;
      const auto back = ical::note_rows(text.get<std::string>());
      if (!back.ok()) continue;
      rows.insert(rows.end(), back->begin(), back->end());
      ++restored;
    }
    std::string joined = ical::note_rows_text(rows);
    if (joined.size() > records::kNoteTextCapacity) joined.resize(records::kNoteTextCapacity);
    changes.push_back({date, joined});
  }
  if (!changes.empty()) {
    const records::Status applied = store->apply(changes);
    if (!applied) return store_failure(applied.error());
  }
  const records::Status closed = store->close();
  if (!closed) return store_failure(closed.error());
  if (const auto removed = files.remove(restore_path); !removed)
    return os_failure("cannot remove", restore_path, removed.error().number);
  return restored;
}

}  // namespace calsync
