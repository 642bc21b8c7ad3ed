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

// The blocks of the data file with their values (invariants 2, 3 and 4).
void read_blocks(Database* db, Snapshot& s) {
  s.file_size = data_size(db->data);
  const DataWalk walk = walk_data_file(db, s.problems);
  for (const DataWalk::Block& b : walk.blocks) {
    DataBlock block{b.position, b.length, b.free, {}};
    if (!b.free) {
      Bytes bytes(static_cast<std::size_t>(b.length));
      if (data_read(db->data, std::int64_t{b.position} + 2, bytes)) {
        block.record = split_values(bytes, db->field_count);
      }
    }
    s.blocks.push_back(std::move(block));
  }
}

void read_entries(Database* db, Snapshot& s) {
  CbtCursor* c = cbt_open(db->index_path, nullptr);
  if (c == nullptr) {
    s.problems.push_back("index file: cannot open a cursor");
    return;
  }
  for (;;) {
    IndexEntry e;
    int r = cbt::next(c, e.value);
    if (r == -1) {
      s.problems.push_back("index file: walk failed (code " + std::to_string(cbt_error) + ")");
      break;
    }
    if (r != 1) break;
    if (cbt::key(c, e.key) != 1) {
      s.problems.push_back("index file: key unreadable");
      break;
    }
    s.entries.push_back(std::move(e));
  }
  cbt_close(c);
}

}  // namespace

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

Snapshot read_snapshot(Database* db) {
  Snapshot s;
  s.fields = db->field_names;
  s.has_index_file = !db->index_path.empty();
  for (const auto& ix : db->indexes) {
    IndexInfo info{ix->name, ix->number, {}};
    for (auto f : ix->fields) {
      info.fields.push_back(db->field_names[static_cast<std::size_t>(f)]);
    }
    s.indexes.push_back(std::move(info));
  }
  if (db->data) check_data_header(*db->data, s.problems);
  read_blocks(db, s);
  if (s.has_index_file) read_entries(db, s);
  return s;
}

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
    db_error = error;
    return problems;
  }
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
  db_close(db);
  return problems;
}

}  // namespace db
