// Setting the engine up and down, and databases as files: creating, opening
// (also without a readable index file), closing, flushing, index lookup by
// name, adding an index with its fill.
//
// The index directory holds one entry per index: key 0x00, the index name,
// 0, then each key field name followed by 0; value: the index number.
//
// An open database reads and writes its two files through its transaction
// (transaction.h): opening deals with a journal left by a crash first
// (journal_playback.h), and db_flush and db_close commit. A database's
// identity file (db_identity.h) is made with it, and at the first open that
// may change the files for a database that has none. New files get the permissions 0600 (a
// personal notebook is not for other users to read) and are created
// exclusively, never through a symbolic link.
#include <cstdlib>
#include <optional>

#include "db/db_engine.h"
#include "db/db_identity.h"
#include "db/journal_playback.h"
#include "db/db_names.h"
#include "platform/os/os.h"

namespace {

using db::Key;

void shutdown_at_exit() { db_shutdown(); }

std::optional<std::string> path_of(std::string_view name, std::string_view ext) {
  auto p = db::database_path(name, ext);
  if (!p) db_error = kDbBadName;
  return p;
}

bool path_open(const std::string& data_path) {
  for (const auto& d : db::database_state().open) {
    if (d->data_path == data_path) return true;
  }
  return false;
}

// The directory key of an index; error 11 when longer than the key buffer.
bool directory_key(std::string_view name, const DbNames& fields, Key& key) {
  key.assign(1, '\0');
  key += db::stored_value(std::string(name));
  key.push_back('\0');
  for (const auto& f : fields) {
    key += db::stored_value(f);
    key.push_back('\0');
  }
  if (key.size() > static_cast<std::size_t>(db::database_state().buffer_size)) {
    db_error = kDbKeyTooLong;
    return false;
  }
  return true;
}

// Field number of a name (letter case ignored), -1 when none.
int field_number(const Database& db, std::string_view name) {
  for (std::size_t i = 0; i < db.field_names.size(); ++i) {
    if (db::same_name(db.field_names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// Closes every cursor of the database. A cursor that cannot be flushed (or
// every cursor, after a change failed) is let go without writing, so that
// no stale block of the index file outlives the database.
void close_cursors(Database& db, int& first_error) {
  auto close = [&](CbtCursor*& c) {
    if (c == nullptr) return;
    if (db.failure != kDbOk || cbt_close(c) != 1) {
      if (db.failure == kDbOk && first_error == kDbOk) first_error = kDbCbtError;
      cbt_abandon(c);
    }
    c = nullptr;
  };
  for (auto& ix : db.indexes) close(ix->cursor);
  close(db.directory);
  close(db.free_space);
}

std::unique_ptr<DbIndex> physical_index(Database& db) {
  auto ix = std::make_unique<DbIndex>();
  ix->number = 0;
  ix->name = std::string(db::kPhysicalIndex);
  ix->db = &db;
  for (std::uint16_t i = 0; i < db.field_count; ++i) {
    ix->fields.push_back(static_cast<std::uint16_t>(i));
  }
  return ix;
}

// Reads the index directory into DbIndex objects; 1 or -1 with db_error.
int read_directory(Database& db) {
  db.directory = cbt_open(db.index_path, nullptr);
  if (db.directory == nullptr && cbt_error == kCbtCannotOpen) {
    db::database_state().os_error = pool_os_error;
  }
  db.free_space = cbt_open(db.index_path, db::compare_plain);
  if (db.directory == nullptr || db.free_space == nullptr) {
    db_error = kDbIndexFileCorrupt;
    return -1;
  }
  // A directory has at most 97 entries (numbers 0-96); more means a
  // damaged file, perhaps a leaf chain that runs in a circle.
  for (int entries = 0;; ++entries) {
    if (entries > 97) {
      db_error = kDbIndexFileCorrupt;
      return -1;
    }
    std::int32_t number = 0;
    int r = db::cbt::next(db.directory, number);
    if (r == -1) {
      db_error = kDbCbtError;
      return -1;
    }
    if (r != 1) return 1;
    Key key;
    if (db::cbt::key(db.directory, key) != 1) {
      db_error = kDbCbtError;
      return -1;
    }
    if (key.empty() || key[0] != '\0') return 1;
    if (number < 0 || number > 96) {
      db_error = kDbIndexFileCorrupt;
      return -1;
    }
    auto ix = std::make_unique<DbIndex>();
    ix->number = static_cast<std::int16_t>(number);
    ix->db = &db;
    // name 0 field 0 field 0 ...
    std::size_t at = 1;
    auto take = [&](std::string& out) {
      std::size_t end = key.find('\0', at);
      if (end == Key::npos) end = key.size();
      out = key.substr(at, end - at);
      at = end + 1;
    };
    take(ix->name);
    while (at < key.size()) {
      std::string field;
      take(field);
      int f = field_number(db, field);
      if (f < 0) {
        db_error = kDbIndexFileCorrupt;
        return -1;
      }
      ix->fields.push_back(static_cast<std::uint16_t>(f));
    }
    if (ix->number > 0) {
      ix->cursor = cbt_open(db.index_path, nullptr);
      if (ix->cursor == nullptr) {
        db_error = kDbCbtError;
        return -1;
      }
    }
    db.indexes.insert(db.indexes.begin(), std::move(ix));
    ++db.index_count;
  }
}

void remove_open(Database* db) {
  auto& open = db::database_state().open;
  for (auto it = open.begin(); it != open.end(); ++it) {
    if (it->get() == db) {
      open.erase(it);
      return;
    }
  }
}

}  // namespace

namespace db {

void set_file_system(platform::FileSystem* files) { database_state().files = files; }

}  // namespace db

int isaminit(int buffers, int buffer_size) {
  auto& e = db::database_state();
  if (e.initialised) {
    db_error = kDbAlreadyInitialised;
    return -1;
  }
  e.journaling = std::make_unique<db::JournalingFileSystem>(
      e.files != nullptr ? *e.files : platform::os().files());
  if (cbt_init(buffers, buffer_size, e.journaling.get()) != 1) {
    e.journaling.reset();
    db_error = kDbCbtError;
    return -1;
  }
  e.initialised = true;
  e.buffer_size = db::pool_buffer_size(db::cbt_pool());
  if (!e.exit_handler_registered) {
    e.exit_handler_registered = true;
    std::atexit(shutdown_at_exit);
  }
  return 1;
}

int db_shutdown() {
  auto& e = db::database_state();
  if (!e.initialised) return 1;
  int first = kDbOk;
  e.index_names_result.clear();
  e.index_fields_result.clear();
  while (!e.open.empty()) {
    if (db_close(e.open.front().get()) != 1 && first == kDbOk) first = db_error;
  }
  if (cbt_shutdown() != 1 && first == kDbOk) first = kDbCbtError;
  e.journaling.reset();
  e.initialised = false;
  e.key.clear();
  e.record.clear();
  db_error = first;
  return first == kDbOk ? 1 : -1;
}

namespace {

// A database handle not yet opened, with the paths of the name; null with
// db_error set when the name is not valid or the database is open already
// (3).
std::unique_ptr<Database> database_named(std::string_view name) {
  db_error = kDbOk;
  if (!db::ensure_init()) return nullptr;
  auto data_path = path_of(name, ".DB");
  auto index_path = path_of(name, ".IDX");
  auto journal_path = path_of(name, ".JNL");
  auto identity_path = path_of(name, ".ID");
  if (!data_path || !index_path || !journal_path || !identity_path) return nullptr;
  if (path_open(*data_path)) {
    db_error = kDbInUse;
    return nullptr;
  }
  auto db = std::make_unique<Database>();
  db->data_path = *data_path;
  db->index_path = *index_path;
  db->journal_path = *journal_path;
  db->identity_path = *identity_path;
  return db;
}

// The database's files, data file first, as its transaction and journal
// know them.
std::vector<std::string> member_paths(const Database& db) { return {db.data_path, db.index_path}; }

// Lets go of a database that did not open: its file closed, its
// transaction no longer enrolled.
void drop_unopened(Database& db) {
  db.data.reset();
  if (db.transaction) db::database_state().journaling->release(db.transaction.get());
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the new files of a database and their names durable.
platform::OsResult<platform::Done> sync_new_files(const Database& named) {
  auto& e = db::database_state();
  if (!e.syncs) return platform::Done{};
  platform::FileSystem& files = e.journaling->base();
  for (const std::string& path : member_paths(named)) {
    auto file = files.open(path, platform::OpenMode::kReadWrite);
    if (!file) return file.error();
    if (auto synced = (*file)->sync(); !synced) return synced;
    if (auto closed = (*file)->close(); !closed) return closed;
  }
  return files.sync_directory(directory_of(named.data_path));
}

}  // namespace

void db_set_syncs(bool on) { db::database_state().syncs = on; }

void db_set_may_change(bool on) { db::database_state().may_change = on; }

const DbJournalReport& db_journal_report() { return db::database_state().journal_report; }

std::string db_identity(Database* db) {
  if (!db::valid_db(db) || !db->transaction || !db->transaction->identity()) return {};
  return db::identity_text(db->transaction->identity()->identity);
}

std::uint64_t db_commit_number(Database* db) {
  if (!db::valid_db(db) || !db->transaction || !db->transaction->identity()) return 0;
  return db->transaction->identity()->commit;
}

int db_os_error() { return db::database_state().os_error; }

Database* db_open(std::string_view name) {
  std::unique_ptr<Database> db = database_named(name);
  if (!db) return nullptr;
  auto& e = db::database_state();
  e.os_error = 0;
  platform::FileSystem& base = e.journaling->base();
  // A change cut short by a crash is undone before anything reads the files.
  e.journal_report = db::journal_recover(
      base, {db->journal_path, db->identity_path, member_paths(*db)}, e.syncs, e.may_change);
  if (e.journal_report.kind == DbJournalReport::kFailed) {
    e.os_error = e.journal_report.error;
    db_error = kDbFileError;
    return nullptr;
  }
  std::optional<db::IdentityRecord> identity = db::read_identity(base, db->identity_path);
  if (!identity && e.may_change && base.exists(db->data_path)) {
    // Made now rather than at the first commit, so that the database has
    // its identity from its first open on; where it cannot be made (a
    // directory the user may not write), the first commit tries again.
    if (const auto made = db::make_identity(base, db->identity_path, 0, e.syncs)) {
      identity = *made;
    }
  }
  db->transaction = std::make_shared<db::Transaction>(
      base, db->journal_path, db->identity_path, identity, member_paths(*db), e.syncs);
  e.journaling->enrol(db->transaction);
  auto data = db::file_system().open(db->data_path, platform::OpenMode::kReadWrite);
  if (data) db->data = std::move(*data);
  if (!data) {
    e.os_error = data.error().number;
    drop_unopened(*db);
    db_error = kDbFileNotFound;
    return nullptr;
  }
  if (rec_read_header(db.get()) != 1) {
    e.os_error = db->cache.error();
    drop_unopened(*db);
    return nullptr;
  }
  if (read_directory(*db) != 1) {
    // Opens anyway, with only "Physical Index"; db_error keeps the reason.
    int error = db_error;
    int ignored = 0;
    close_cursors(*db, ignored);
    db->indexes.clear();
    db->index_path.clear();
    db->indexes.push_back(physical_index(*db));
    db->index_count = 1;
    db_error = error;
  }
  Database* handle = db.get();
  db::database_state().open.insert(db::database_state().open.begin(), std::move(db));
  return handle;
}

Database* db_create(std::string_view name, int block_size, const DbNames& field_names) {
  const std::unique_ptr<Database> named = database_named(name);
  if (!named) return nullptr;
  const std::string* data_path = &named->data_path;
  const std::string* index_path = &named->index_path;
  auto& files = db::file_system();
  // Existing files of these names are replaced: removed, then created
  // afresh and exclusively, so that a symbolic link left in their place is
  // never followed. A journal of the old files goes with them.
  files.remove(*data_path);
  files.remove(*index_path);
  files.remove(named->journal_path);
  files.remove(named->identity_path);
  {
    Database fresh;
    fresh.field_names = field_names;
    auto created = files.create_exclusive(*data_path, 0600);
    if (created) fresh.data = std::move(*created);
    bool ok = fresh.data && rec_write_header(&fresh) == 1;
    if (fresh.data && !fresh.data->close()) ok = false;
    if (!ok) {
      db_error = kDbFileError;
      files.remove(*data_path);
      return nullptr;
    }
  }
  CbtCursor* c = cbt_create(*index_path, nullptr, block_size);
  if (c == nullptr) {
    db_error = cbt_error == kCbtBlockTooBig ? kDbBlockTooBig : kDbCbtError;
    files.remove(*data_path);
    return nullptr;
  }
  Key key;
  bool ok =
      directory_key(db::kPhysicalIndex, field_names, key) && cbt_insert(c, key, 0, false) == 1;
  if (!ok && db_error == kDbOk) db_error = kDbCbtError;
  if (cbt_close(c) != 1 && ok) {
    ok = false;
    db_error = kDbCbtError;
  }
  if (ok) {
    if (const auto made = db::make_identity(files, named->identity_path, 0,
                                            db::database_state().syncs);
        !made) {
      ok = false;
      db::database_state().os_error = made.error().number;
      db_error = kDbFileError;
    }
  }
  if (ok) {
    if (const auto synced = sync_new_files(*named); !synced) {
      ok = false;
      db::database_state().os_error = synced.error().number;
      db_error = kDbFileError;
    }
  }
  if (!ok) {
    files.remove(*data_path);
    files.remove(*index_path);
    files.remove(named->identity_path);
    return nullptr;
  }
  return db_open(name);
}

int db_flush(Database* db) {
  db_error = kDbOk;
  if (!db::usable_db(db)) return -1;
  // All cursors of a database share its one index file; flushing through
  // one of them writes every changed block and the header.
  if (db->free_space != nullptr && cbt_flush(db->free_space) != 1) {
    db_error = kDbCbtError;
    return db::change_failed(db);
  }
  return db::commit_changes(db);
}

int db_close(Database* db) {
  db_error = kDbOk;
  if (!db::valid_db(db)) return -1;
  int first = db->failure;
  if (first == kDbOk && db_flush(db) != 1) first = db_error;
  close_cursors(*db, first);
  // Whatever went wrong, nothing of this database's changes may reach the
  // files now.
  if (first != kDbOk && db->transaction) db->transaction->abandon();
  db->indexes.clear();
  if (db->data && !db->data->close() && first == kDbOk) first = kDbFileError;
  db->data.reset();
  db::database_state().journaling->release(db->transaction.get());
  remove_open(db);
  db_error = first;
  return first == kDbOk ? 1 : -1;
}

int db_discard(Database* db) {
  db_error = kDbOk;
  if (!db::valid_db(db)) return -1;
  if (db->failure == kDbOk) db->failure = kDbFileError;
  if (db->transaction) db->transaction->abandon();
  db_close(db);
  db_error = kDbOk;
  return 1;
}

DbIndex* db_index(Database* db, std::string_view name) {
  db_error = kDbOk;
  if (!db::usable_db(db)) return nullptr;
  if (db->index_path.empty()) {
    db_error = kDbIndexFileCorrupt;
    return nullptr;
  }
  for (auto& ix : db->indexes) {
    if (db::same_name(ix->name, name)) {
      ix->state = -2;
      ix->position = 0;
      return ix.get();
    }
  }
  db_error = kDbUnknownIndexName;
  return nullptr;
}

int db_create_index(Database* db, std::string_view name, const DbNames& field_names) {
  db_error = kDbOk;
  if (!db::usable_db(db)) return -1;
  if (db->index_path.empty()) {
    db_error = kDbIndexFileCorrupt;
    return -1;
  }
  for (auto& ix : db->indexes) {
    if (db::same_name(ix->name, name)) {
      db_error = kDbDuplicateIndexName;
      return -1;
    }
  }
  std::vector<std::uint16_t> fields;
  for (const auto& f : field_names) {
    int n = field_number(*db, f);
    if (n < 0) {
      db_error = kDbUnknownFieldName;
      return -1;
    }
    fields.push_back(static_cast<std::uint16_t>(n));
  }
  Key key;
  if (!directory_key(name, field_names, key)) return -1;
  int number = 1;
  for (; number <= 96; ++number) {
    bool used = false;
    for (auto& ix : db->indexes) used = used || ix->number == number;
    if (!used) break;
  }
  if (number > 96) {
    db_error = kDbTooManyIndexes;
    return -1;
  }
  if (cbt_insert(db->directory, key, number, false) != 1) {
    db_error = kDbCbtError;
    return db::change_failed(db);
  }
  auto ix = std::make_unique<DbIndex>();
  ix->number = static_cast<std::int16_t>(number);
  ix->name = std::string(db::stored_value(std::string(name)));
  ix->db = db;
  ix->fields = std::move(fields);
  ix->cursor = cbt_open(db->index_path, nullptr);
  if (ix->cursor == nullptr) {
    db_error = kDbCbtError;
    return db::change_failed(db);
  }
  DbIndex* index = ix.get();
  db->indexes.insert(db->indexes.begin(), std::move(ix));
  ++db->index_count;

  // Fill from the stored records; a record that fails is passed over and
  // the first error is kept.
  int result = 1;
  int error = kDbOk;
  auto failed = [&] {
    result = -1;
    if (error == kDbOk) error = db_error;
  };
  std::int32_t p = rec_first(db);
  for (; p > 0; p = rec_next(db, p)) {
    db_error = kDbOk;
    if (rec_read(db, p) != 1) {
      failed();
      continue;
    }
    const DbRecord record = db::split_values(db::database_state().record, db->field_count);
    if (!db::build_key(*index, record, key)) {
      failed();
    } else if (cbt_insert(index->cursor, key, p, true) != 1) {
      db_error = kDbCbtError;
      failed();
    }
  }
  if (p == -1) failed();
  if (result != 1) {
    // An index that holds only some of the records would hide the others:
    // the whole change is dropped.
    db_error = error;
    return db::change_failed(db);
  }
  if (db_first(db, index) == -1) return -1;
  db_error = error;
  return result;
}
