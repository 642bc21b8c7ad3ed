// Looking at a whole database from the outside: every block of the data
// file, every entry of the index file, and the check that the two agree.
// Used by the planifex-db tool (dump, check) and by tests.
//
// Nothing here changes the files.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"

namespace db {

struct DataBlock {
  std::int32_t position = 0;
  std::int32_t length = 0;  // without the length word; free blocks positive too
  bool free = false;
  DbRecord record;  // the values found (records only)
};

struct IndexInfo {
  std::string name;
  int number = 0;
  DbNames fields;
};

struct IndexEntry {
  std::string key;  // the B+tree key bytes
  std::int32_t value = 0;
};

struct Snapshot {
  DbNames fields;
  std::vector<IndexInfo> indexes;   // in the database's list order
  std::vector<DataBlock> blocks;    // in storage order
  std::vector<IndexEntry> entries;  // every entry of the index file, in order
  std::int64_t file_size = 0;
  bool has_index_file = false;
  std::vector<std::string> problems;  // found while reading
};

// Reads everything of an open database. Problems met on the way (a damaged
// header or block chain, unreadable entries) are listed in `problems`.
Snapshot read_snapshot(Database* db);

// The indexes of an open database as read_snapshot lists them.
std::vector<IndexInfo> snapshot_indexes(Database* db);

// What read_snapshot reads, handed out as it is read instead of held:
// `block` for each block of the data file in storage order with the bytes
// after its length word (a record's, whose values split_values takes from
// them; empty for a free block), then `entry` for each entry of the index
// file in order. Both views are valid during the call only. The problems
// are read_snapshot's, in its order. Either visitor may be empty.
struct SnapshotVisitor {
  std::function<void(std::int32_t position, std::int32_t length, bool free,
                     std::span<const std::uint8_t> bytes)>
      block;
  std::function<void(std::string_view key, std::int32_t value)> entry;
};
void visit_snapshot(Database* db, const SnapshotVisitor& visitor,
                    std::vector<std::string>& problems);

// Checks the database NAME: the index file's invariants (btree_format.h),
// each line "index file: invariant N: ...", and the data file's with its
// entries in the index file (data_file.cc), each line "data file: invariant
// N: ...". Empty when all holds. A database that cannot be opened gives the
// line "cannot open: " and the engine's message, after the breach of the
// header that kept it from opening; one opened without its index file gives
// "index file: " and the message.
std::vector<std::string> check_database(const std::string& name);

// The key field values of an index key (its first byte dropped).
DbNames key_values(const std::string& key);

}  // namespace db
