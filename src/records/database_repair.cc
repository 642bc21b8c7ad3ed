// The repair of a damaged database: the engine's salvage walk of the data
// file, the copy built and checked aside, the originals kept, the copy
// renamed into place.
#include "records/database_repair.h"

#include <algorithm>
#include <optional>

#include "db/database.h"
#include "db/db_names.h"
#include "platform/os/error_text.h"
#include "platform/os/os.h"
#include "platform/os/whole_file.h"
#include "records/database_check.h"
#include "records/open_database.h"
#include "records/schema.h"
#include "records/store_result.h"

namespace records {

namespace {

constexpr std::string_view kCopyName = "newdb";
// Larger than any data file the engine can address.
constexpr std::size_t kMaxDataFile = std::size_t{1} << 31;

std::string engine_failure(std::string_view what) {
  std::string text = std::string(what) + ": " + db_error_text(db_error);
  if (db_os_error() != 0 && (db_error == kDbFileError || db_error == kDbFileNotFound))
    text += " (" + platform::error_text(db_os_error()) + ")";
  return text;
}

// Makes NEWDB with both indexes and every record; the reason when it fails.
std::optional<std::string> build_copy(const std::vector<DbRecord>& records) {
  OpenDatabase copy(db_create(kCopyName, 0, field_names()));
  if (!copy) return engine_failure("the copy cannot be created");
  if (db_answer(db_create_index(copy.db(), kDateIndex, date_index_fields())) != DbAnswer::kDone)
    return engine_failure("Error Creating date index");
  if (db_answer(db_create_index(copy.db(), kPhoneIndex, phone_index_fields())) != DbAnswer::kDone)
    return engine_failure("Error Creating phone index");
  for (const DbRecord& record : records) {
    if (db_answer(db_add(copy.db(), nullptr, record)) != DbAnswer::kDone)
      return engine_failure("a record cannot be copied");
  }
  if (db_answer(copy.close()) != DbAnswer::kDone)
    return engine_failure("the copy cannot be written");
  return std::nullopt;
}

// Checks NEWDB: sound, and holding exactly the records, in storage order.
std::optional<std::string> check_copy(const std::vector<DbRecord>& records) {
  Database* db = db_open(kCopyName);
  if (db == nullptr) return engine_failure("the copy cannot be opened");
  OpenDatabase copy(db);
  const std::vector<std::string> problems = planifex_problems(db, db_error);
  if (!problems.empty()) return "the copy is not sound: " + problems.front();
  DbIndex* walk = db_index(db, "Physical Index");
  std::size_t found = 0;
  DbRecord record;
  for (DbAnswer r = walk != nullptr ? db_answer(db_first(db, walk)) : DbAnswer::kFailed;
       r == DbAnswer::kDone; r = db_answer(db_next(db, walk))) {
    if (db_answer(db_read(db, walk, record)) != DbAnswer::kDone || found >= records.size() ||
        record != records[found])
      return "the copy does not hold the records of the data file";
    ++found;
  }
  if (found != records.size()) return "the copy does not hold every record of the data file";
  return std::nullopt;
}

// The name the original `path` is kept under.
std::string kept_name(platform::FileSystem& files, const std::string& path,
                      std::string_view stamp) {
  const std::string base = path + ".damaged-" + std::string(stamp);
  std::string name = base;
  for (int n = 2; files.exists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Keeps the original under a second name: a hard link, or a copy where the
// file system has none.
platform::OsResult<platform::Done> keep_original(platform::FileSystem& files,
                                                 const std::string& path, std::string_view stamp,
                                                 std::vector<std::string>& kept_names) {
  if (!files.exists(path)) return platform::Done{};
  const std::string kept = kept_name(files, path, stamp);
  kept_names.push_back(kept);
  if (files.link(path, kept)) return platform::Done{};
  const auto bytes = platform::read_whole_file(files, path, kMaxDataFile);
  if (!bytes) return bytes.error();
  if (auto written = platform::write_new_file(files, kept, *bytes, 0600); !written) return written;
  auto file = files.open(kept, platform::OpenMode::kReadWrite);
  if (!file) return file.error();
  if (auto synced = (*file)->sync(); !synced) return synced;
  return (*file)->close();
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

platform::Result<RepairReport, RepairFailure> database_repair(std::string_view name,
                                                              std::string_view stamp) {
  platform::FileSystem& files = platform::os().files();
  const std::string data = db::database_path(name, ".DB").value_or(std::string(name));
  const std::string index = db::database_path(name, ".IDX").value_or(std::string(name));
  const std::string copy_data = db::database_path(kCopyName, ".DB").value_or("NEWDB.DB");
  const std::string copy_index = db::database_path(kCopyName, ".IDX").value_or("NEWDB.IDX");
  const std::string copy_identity = db::database_path(kCopyName, ".ID").value_or("NEWDB.ID");

  Database* damaged = db_open(name);
  if (damaged == nullptr) {
    return RepairFailure{
        "the data file cannot be read (" +
        platform::error_text(db_os_error()) + ")"};
  }
  DbSalvage salvage;
  const int salvaged = db_salvage(damaged, field_names(), salvage);
  db_close(damaged);
  if (salvaged != 1) return RepairFailure{engine_failure("the data file cannot be read")};
  // Only records of the schema's shape go into the copy.
  std::vector<DbRecord> records;
  for (DbRecord& record : salvage.records) {
    if (record.size() == kFieldNames.size()) records.push_back(std::move(record));
  }
  RepairReport done;
  for (const DbRecord& record : records) done.notes_kept += record[3] == "N" ? 1 : 0;
  done.unreadable = salvage.index_walked ? salvage.lost_entries
                                         : std::max(salvage.lost_entries, salvage.damaged_stretches);

  // A copy left by an earlier try (or a link someone left in its place)
  // goes first, so that the copy is made in new files.
  files.remove(copy_data);
  files.remove(copy_index);
  files.remove(copy_identity);
  auto why = build_copy(records);
  if (!why) why = check_copy(records);
  if (!why) {
    platform::OsResult<platform::Done> kept = keep_original(files, data, stamp, done.damaged);
    if (kept) kept = keep_original(files, index, stamp, done.damaged);
    if (!kept) why = "the damaged files cannot be kept (" + kept.error().text() + ")";
  }
  // The database keeps its identity; the copy's goes.
  files.remove(copy_identity);
  if (why) {
    files.remove(copy_data);
    files.remove(copy_index);
    return RepairFailure{*why};
  }
  // Each rename replaces its file in one step: the data file first, so that
  // a crash between the two leaves the repaired records.
  platform::OsResult<platform::Done> placed = files.rename(copy_data, data);
  if (placed) placed = files.rename(copy_index, index);
  if (placed) placed = files.sync_directory(directory_of(data));
  if (!placed)
    return RepairFailure{"the repaired files cannot be put in place (" + placed.error().text() +
                         ")"};
  return done;
}

}  // namespace records
