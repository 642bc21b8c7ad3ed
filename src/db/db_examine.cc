// Reading a whole database (blocks and index entries) and checking that the
// data file and the index file agree.
#include "db/db_examine.h"

#include <map>
#include <set>

#include "db/btree_check.h"
#include "db/db_engine.h"

namespace db {
namespace {

std::uint32_t ub(char c) { return static_cast<unsigned char>(c); }

std::string hex_key(const std::string& key) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char c : key) {
    if (!out.empty()) out += ' ';
    out += digits[ub(c) >> 4];
    out += digits[ub(c) & 15];
  }
  return out;
}

void read_blocks(Database* db, Snapshot& s) {
  s.file_size = data_size(db->data);
  std::int64_t p = db->first_record;
  if (s.file_size < p) {
    s.problems.push_back("data file: shorter (" + std::to_string(s.file_size) +
                         " bytes) than its header (" + std::to_string(p) + ")");
    return;
  }
  while (p < s.file_size) {
    std::uint8_t w[2];
    if (p + 2 > s.file_size || !data_read(db->data, p, w)) {
      s.problems.push_back("data file: block at " + std::to_string(p) +
                           " has no complete length word");
      return;
    }
    const auto word = static_cast<std::int16_t>(get16(w));
    if (word == 0) {
      s.problems.push_back("data file: block at " + std::to_string(p) + " has length 0");
      return;
    }
    DataBlock b;
    b.position = static_cast<std::int32_t>(p);
    b.free = word < 0;
    b.length = word < 0 ? -word : word;
    if (p + 2 + b.length > s.file_size) {
      s.problems.push_back("data file: block at " + std::to_string(p) + " (length " +
                           std::to_string(b.length) + ") runs past the end of the file (" +
                           std::to_string(s.file_size) + " bytes)");
      return;
    }
    if (!b.free) {
      Bytes bytes(static_cast<std::size_t>(b.length));
      if (!data_read(db->data, p + 2, bytes)) {
        s.problems.push_back("data file: record at " + std::to_string(p) + " cannot be read");
        return;
      }
      b.record = split_values(bytes, db->field_count);
      // A record ends with the 0 of its last value.
      std::size_t need = 0;
      for (const auto& v : b.record) need += v.size() + 1;
      if (b.record.size() < db->field_count || need > bytes.size()) {
        s.problems.push_back("data file: record at " + std::to_string(p) + " holds fewer than " +
                             std::to_string(db->field_count) + " values");
      }
    }
    s.blocks.push_back(std::move(b));
    p += 2 + s.blocks.back().length;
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
  read_blocks(db, s);
  if (s.has_index_file) read_entries(db, s);
  return s;
}

std::vector<std::string> check_database(const std::string& name) {
  std::vector<std::string> problems;
  Database* db = db_open(name);
  if (db == nullptr) {
    problems.push_back(std::string("cannot open: ") + db_error_text(db_error));
    return problems;
  }
  if (db_error != kDbOk) {
    problems.push_back(std::string("index file: ") + db_error_text(db_error));
  }
  Snapshot s = read_snapshot(db);
  problems.insert(problems.end(), s.problems.begin(), s.problems.end());
  if (s.has_index_file) {
    CbtCursor* c = cbt_open(db->index_path, nullptr);
    if (c != nullptr) {
      for (auto& p : cbt_check(c).problems) problems.push_back("index file: " + p);
      cbt_close(c);
    }
    // Records and their entries.
    std::map<std::int32_t, const DataBlock*> records;
    std::map<std::int32_t, std::int32_t> free_blocks;  // position -> length
    for (const auto& b : s.blocks) {
      if (b.free) {
        free_blocks[b.position] = b.length;
      } else {
        records[b.position] = &b;
      }
    }
    std::map<int, const DbIndex*> by_number;
    for (const auto& ix : db->indexes) by_number[ix->number] = ix.get();
    // entries of index n by record position
    std::map<int, std::multimap<std::int32_t, const std::string*>> found;
    std::multiset<std::pair<std::int32_t, std::int32_t>> by_length;    // (L, P)
    std::multiset<std::pair<std::int32_t, std::int32_t>> by_position;  // (P, L)
    for (const auto& e : s.entries) {
      if (e.key.empty()) {
        problems.push_back("index file: entry with an empty key");
        continue;
      }
      const std::uint32_t prefix = ub(e.key[0]);
      if (prefix == 0) continue;  // the directory
      if (prefix == kFreeByLength && e.key.size() == 3) {
        by_length.insert({static_cast<std::int32_t>((ub(e.key[1]) << 8) | ub(e.key[2])), e.value});
      } else if (prefix == kFreeByPosition && e.key.size() == 5) {
        by_position.insert({static_cast<std::int32_t>((ub(e.key[1]) << 24) | (ub(e.key[2]) << 16) |
                                                      (ub(e.key[3]) << 8) | ub(e.key[4])),
                            e.value});
      } else if (by_number.count(static_cast<int>(prefix)) != 0 && prefix <= 96) {
        found[static_cast<int>(prefix)].insert({e.value, &e.key});
      } else {
        problems.push_back("index file: entry [" + hex_key(e.key) + "] belongs to no index");
      }
    }
    for (const auto& [number, ix] : by_number) {
      if (number == 0) continue;
      auto& entries = found[number];
      for (const auto& [pos, block] : records) {
        auto range = entries.equal_range(pos);
        const auto n = std::distance(range.first, range.second);
        if (n != 1) {
          problems.push_back("record at " + std::to_string(pos) + " has " + std::to_string(n) +
                             " entries in index \"" + ix->name + "\"");
        }
        Key expected;
        if (n >= 1 && build_key(*ix, block->record, expected) &&
            compare_ordinary(expected, *range.first->second) != 0) {
          problems.push_back("record at " + std::to_string(pos) + " has the wrong key in index \"" +
                             ix->name + "\": [" + hex_key(*range.first->second) + "]");
        }
      }
      for (const auto& [pos, key] : entries) {
        if (records.count(pos) == 0) {
          problems.push_back("entry [" + hex_key(*key) + "] of index \"" + ix->name +
                             "\" points to " + std::to_string(pos) + ", which is no record");
        }
      }
    }
    for (const auto& [pos, len] : free_blocks) {
      if (by_length.count({len, pos}) != 1) {
        problems.push_back("free block at " + std::to_string(pos) + " (length " +
                           std::to_string(len) + ") has " +
                           std::to_string(by_length.count({len, pos})) + " by-length entries");
      }
      if (by_position.count({pos, len}) != 1) {
        problems.push_back("free block at " + std::to_string(pos) + " (length " +
                           std::to_string(len) + ") has " +
                           std::to_string(by_position.count({pos, len})) + " by-position entries");
      }
    }
    for (const auto& [len, pos] : by_length) {
      auto it = free_blocks.find(pos);
      if (it == free_blocks.end() || it->second != len) {
        problems.push_back("free-space entry (length " + std::to_string(len) + ") -> " +
                           std::to_string(pos) + " names no free block");
      }
    }
    for (const auto& [pos, len] : by_position) {
      auto it = free_blocks.find(pos);
      if (it == free_blocks.end() || it->second != len) {
        problems.push_back("free-space entry (position " + std::to_string(pos) + ") -> " +
                           std::to_string(len) + " names no free block");
      }
    }
  }
  db_close(db);
  return problems;
}

}  // namespace db
