// libFuzzer target: opens a database made of arbitrary data file and index
// file bytes and walks it every way the engine offers. It must not crash,
// hang or read outside a buffer, and must report only the engine's own
// error numbers.
//
// Input: a 16-bit little-endian length n, then n bytes of data file, then
// the index file. Files live in memory.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/btree_check.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "db/db_examine.h"

namespace {

class MemoryFile final : public platform::File {
 public:
  explicit MemoryFile(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  platform::OsResult<platform::Done> read_at(std::uint64_t offset,
                                             std::span<std::uint8_t> out) override {
    if (offset > bytes_.size() || bytes_.size() - offset < out.size()) return platform::OsError{0};
    std::copy_n(bytes_.begin() + static_cast<long>(offset), out.size(), out.begin());
    return platform::Done{};
  }
  platform::OsResult<platform::Done> write_at(std::uint64_t offset,
                                              std::span<const std::uint8_t> data) override {
    if (offset + data.size() > (1u << 24)) return platform::OsError{EFBIG};
    if (bytes_.size() < offset + data.size()) bytes_.resize(offset + data.size());
    std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<long>(offset));
    return platform::Done{};
  }
  platform::OsResult<std::uint64_t> size() override {
    return static_cast<std::uint64_t>(bytes_.size());
  }
  platform::OsResult<platform::Done> close() override { return platform::Done{}; }
  platform::OsResult<platform::Done> sync() override { return platform::Done{}; }
  platform::OsResult<platform::Done> truncate(std::uint64_t size) override {
    if (size > (1u << 24)) return platform::OsError{EFBIG};
    bytes_.resize(size);
    return platform::Done{};
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

class MemoryFileSystem final : public platform::FileSystem {
 public:
  platform::OsResult<std::unique_ptr<platform::File>> open(const std::string& path,
                                                           platform::OpenMode mode) override {
    auto it = files_.find(path);
    if (mode == platform::OpenMode::kCreate || mode == platform::OpenMode::kCreateExclusive) {
      if (mode == platform::OpenMode::kCreateExclusive && it != files_.end())
        return platform::OsError{EEXIST};
      files_[path].clear();
      return std::unique_ptr<platform::File>(std::make_unique<MemoryFile>(files_[path]));
    }
    if (it == files_.end()) return platform::OsError{ENOENT};
    return std::unique_ptr<platform::File>(std::make_unique<MemoryFile>(it->second));
  }
  platform::OsResult<platform::Done> remove(const std::string& path) override {
    if (files_.erase(path) == 0) return platform::OsError{ENOENT};
    return platform::Done{};
  }
  bool exists(const std::string& path) override { return files_.count(path) > 0; }
  std::map<std::string, std::vector<std::uint8_t>> files_;
};

// Aborting makes libFuzzer report the input as a crash.
void expect_engine_error() {
  if (db_error < 0 || db_error > kDbAlreadyInitialised) std::abort();
}

constexpr int kSteps = 300;  // bounds every walk, whatever the links say

// Results of the single calls are ignored, since damaged input may make them fail; only the error
// number is checked.
void walk(Database* db, DbIndex* ix) {
  DbRecord r;
  int steps = 0;
  for (int s = db_first(db, ix); s == 1 && steps < kSteps; s = db_next(db, ix), ++steps) {
    expect_engine_error();
    std::int32_t length = 0;
    db_record_length(db, ix, length);
    db_read(db, ix, r, 100);
    db_read(db, ix, r);
    expect_engine_error();
  }
  expect_engine_error();
  steps = 0;
  for (int s = db_last(db, ix); s == 1 && steps < kSteps; s = db_prev(db, ix), ++steps) {
    db_read(db, ix, r);
    expect_engine_error();
  }
  // The same two values are sought whatever fields the index has. The step after the mark moves
  // the position, so that going back has something to undo.
  db_find(db, ix, {"N", "19950101"});
  db_mark(db, ix);
  db_next(db, ix);
  db_goto_mark(db, ix);
  db_read(db, ix, r);
  expect_engine_error();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFileSystem* fs = [] {
    auto* f = new MemoryFileSystem;
    db::set_file_system(f);
    return f;
  }();
  if (size < 2) return 0;
  std::size_t n = static_cast<std::size_t>(data[0] | (data[1] << 8));
  n = std::min(n, size - 2);
  fs->files_.clear();
  fs->files_["/fuzz/F.DB"].assign(data + 2, data + 2 + n);
  fs->files_["/fuzz/F.IDX"].assign(data + 2 + n, data + size);

  Database* db = db_open("/fuzz/f");
  expect_engine_error();
  if (db != nullptr) {
    const DbNames* names = db_index_names(db);
    const DbNames copy = names != nullptr ? *names : DbNames{};
    for (const auto& name : copy) {
      DbIndex* ix = db_index(db, name);
      expect_engine_error();
      if (ix != nullptr) walk(db, ix);
    }
    db::read_snapshot(db);
    // The data file's walks that go on past damage or stop at it: the
    // salvage (with the header's field count and with fields named), the
    // storage-order scan.
    DbSalvage salvage;
    db_salvage(db, {}, salvage);
    expect_engine_error();
    db_salvage(db, {"Date", "Time", "Note"}, salvage);
    expect_engine_error();
    db_scan(db, 0, [](std::span<const std::string_view>) { return true; });
    expect_engine_error();
    db_close(db);
    expect_engine_error();
    db::check_database("/fuzz/f");
  }
  db_shutdown();
  return 0;
}
