// Reading a whole database (blocks and index entries), and the database
// check: the index file's numbered invariants (btree_format.h, checked by
// btree_check.cc) and the data file's (data_file.cc, checked by
// db_agreement.cc), each breach named by its number. Nothing here changes
// the files.
#include "db/db_examine.h"

#include "db/btree_check.h"
#include "db/db_agreement.h"
#include "db/db_engine.h"
#include "db/db_names.h"

namespace db {
namespace {

// The blocks of the data file with their bytes (invariants 2, 3 and 4).
void visit_blocks(Database* db, const SnapshotVisitor& visitor,
                  std::vector<std::string>& problems) {
  // The walk itself adds breaches to problems, so it runs even when the visitor has no block
  // function.
  walk_data_file(db, problems, [&](const DataWalk::Block& b, std::span<const std::uint8_t> bytes) {
    if (visitor.block) visitor.block(b.position, b.length, b.free, bytes);
  });
}

// Walks the index file with a cursor of its own, so the positions of the database's other cursors
// stay as they are.
void visit_entries(Database* db, const SnapshotVisitor& visitor,
                   std::vector<std::string>& problems) {
  CbtCursor* c = cbt_open(db->index_path, nullptr);
  if (c == nullptr) {
    problems.push_back("index file: cannot open a cursor");
    return;
  }
  std::string key;
  for (;;) {
    std::int32_t value = 0;
    int r = cbt::next(c, value);
    // 1 means the cursor stands on an entry and -1 an error; any other result ends the walk
    // without a problem.
    if (r == -1) {
      problems.push_back("index file: walk failed (code " + std::to_string(cbt_error) + ")");
      break;
    }
    if (r != 1) break;
    if (cbt::key(c, key) != 1) {
      problems.push_back("index file: key unreadable");
      break;
    }
    if (visitor.entry) visitor.entry(key, value);
  }
  cbt_close(c);
}

}  // namespace

// Each value ends at a zero byte, or at the end of the key if that is missing. For the 8 bytes 01
// 'N' 00 '1995' 00, at goes 1, 3, 8 and gives "N" and "1995"; the last zero adds no empty value,
// but two zeros in a row do. An empty key gives none.
DbNames key_values(const std::string& key) {
  DbNames out;
  std::size_t at = 1;
  while (at < key.size()) {
    std::size_t end = key.find('\0', at);
    if (end == std::string::npos) end = key.size();
    out.push_back(key.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

void visit_snapshot(Database* db, const SnapshotVisitor& visitor,
                    std::vector<std::string>& problems) {
  if (db->data) check_data_header(*db->data, problems);
  visit_blocks(db, visitor, problems);
  // db_open clears index_path when the index directory cannot be read; such a database has only
  // its blocks visited.
  if (!db->index_path.empty()) visit_entries(db, visitor, problems);
}

std::vector<IndexInfo> snapshot_indexes(Database* db) {
  std::vector<IndexInfo> indexes;
  for (const auto& ix : db->indexes) {
    IndexInfo info{ix->name, ix->number, {}};
    for (auto f : ix->fields) {
      // Index fields are stored as positions in field_names.
      info.fields.push_back(db->field_names[static_cast<std::size_t>(f)]);
    }
    indexes.push_back(std::move(info));
  }
  return indexes;
}

Snapshot read_snapshot(Database* db) {
  Snapshot s;
  s.fields = db->field_names;
  s.has_index_file = !db->index_path.empty();
  s.file_size = data_size(db->data);
  s.indexes = snapshot_indexes(db);
  SnapshotVisitor visitor;
  visitor.block = [&](std::int32_t position, std::int32_t length, bool free,
                      std::span<const std::uint8_t> bytes) {
    DataBlock block{position, length, free, {}};
    if (!free) block.record = split_values(bytes, db->field_count);
    s.blocks.push_back(std::move(block));
  };
  visitor.entry = [&](std::string_view key, std::int32_t value) {
    // The key is copied because the view points into a string that the walk reuses for the next
    // entry.
    s.entries.push_back({std::string(key), value});
  };
  visit_snapshot(db, visitor, s.problems);
  return s;
}

// Opens the database itself, so one that is already open gives only the "cannot open" line, with
// kDbInUse.
std::vector<std::string> check_database(const std::string& name) {
  std::vector<std::string> problems;
  Database* db = db_open(name);
  if (db == nullptr) {
    // A header too short to read keeps the database from opening; its
    // invariant is still named.
    const int error = db_error;
    const auto path = database_path(name, ".DB");
    if (error == kDbFileError && path) {
      if (auto file = file_system().open(*path, platform::OpenMode::kReadOnly)) {
        check_data_header(**file, problems);
      }
    }
    problems.push_back(std::string("cannot open: ") + db_error_text(error));
    // Restores the error of db_open, which the calls since may have overwritten.
    db_error = error;
    return problems;
  }
  // db_open can return a handle and still leave an error here, when it opened without the index
  // file; later calls may overwrite it.
  const int open_error = db_error;
  if (db->data) check_data_header(*db->data, problems);
  const DataWalk walk = walk_data_file(db, problems);
  if (open_error != kDbOk) {
    problems.push_back(std::string("index file: ") + db_error_text(open_error));
  }
  if (!db->index_path.empty()) {
    check_index_file(db, problems);
    check_agreement(db, walk, problems);
  }
  // This sets db_error anew, so an index file error from opening remains only in problems.
  db_close(db);
  return problems;
}

}  // namespace db
