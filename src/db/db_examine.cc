// Reading a whole database (blocks and index entries), and the database
// check: the index file's numbered invariants (btree_format.h, checked by
// btree_check.cc) and the data file's (data_file.cc, checked here), each
// breach named by its number. Nothing here changes the files.
#include "db/db_examine.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "db/btree_check.h"
#include "db/db_engine.h"
#include "db/db_names.h"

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

// Adds the line "data file: invariant N: ..." for a breach of the data
// file's invariant N (data_file.cc).
template <typename... Parts>
void breach(std::vector<std::string>& problems, int invariant, const Parts&... parts) {
  std::ostringstream out;
  out << "data file: invariant " << invariant << ": ";
  (out << ... << parts);
  problems.push_back(out.str());
}

// Invariant 1: the header, N, F and the name block of exactly F names.
void check_header(platform::File& file, std::vector<std::string>& problems) {
  const std::int64_t size = file.size();
  std::uint8_t head[4];
  if (size < 4 || !file.read_at(0, head)) {
    breach(problems, 1, "the file holds ", size, " bytes, less than the 4 of N and F");
    return;
  }
  const std::uint16_t n = get16(head);
  const std::uint16_t f = get16(head + 2);
  Bytes names(n);
  if (size < 4 + std::int64_t{n} || !file.read_at(4, names)) {
    breach(problems, 1, "the name block of ", n, " bytes runs past the end of the file (", size,
           " bytes)");
    return;
  }
  const auto ended = std::count(names.begin(), names.end(), 0);
  const bool trailing = n > 0 && names.back() != 0;
  if (ended != f || trailing) {
    breach(problems, 1, "the name block of ", n, " bytes holds ", ended,
           " names each ended by a 0, not ", f,
           trailing ? ", and more bytes after the last 0" : "");
  }
}

// Walks the blocks (invariants 2, 3 and 4).
void read_blocks(Database* db, Snapshot& s) {
  s.file_size = data_size(db->data);
  std::int64_t p = db->first_record;
  if (s.file_size < p) return;  // invariant 1 names it
  while (p < s.file_size) {
    std::uint8_t w[2];
    if (p + 2 > s.file_size || !data_read(db->data, p, w)) {
      breach(s.problems, 2, "block at ", p, " has no complete length word");
      return;
    }
    const auto word = static_cast<std::int16_t>(get16(w));
    if (word == 0) {
      breach(s.problems, 3, "block at ", p, " has length 0");
      return;
    }
    DataBlock b;
    b.position = static_cast<std::int32_t>(p);
    b.free = word < 0;
    b.length = word < 0 ? -std::int32_t{word} : word;
    if (b.length > kMaxBlockLength) {
      breach(s.problems, 3, "block at ", p, " has length ", b.length, ", over ", kMaxBlockLength);
    }
    if (p + 2 + b.length > s.file_size) {
      breach(s.problems, 2, "block at ", p, " (length ", b.length,
             ") runs past the end of the file (", s.file_size, " bytes)");
      return;
    }
    if (!b.free) {
      Bytes bytes(static_cast<std::size_t>(b.length));
      if (!data_read(db->data, p + 2, bytes)) {
        breach(s.problems, 2, "record at ", p, " cannot be read");
        return;
      }
      b.record = split_values(bytes, db->field_count);
      // A record ends with the 0 of its last value.
      std::size_t need = 0;
      for (const auto& v : b.record) need += v.size() + 1;
      if (b.record.size() < db->field_count || need > bytes.size()) {
        breach(s.problems, 4, "record at ", p, " holds fewer than ", db->field_count, " values");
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

// Invariants 5 and 6: the free-space entries and the index entries of the
// tree agree with the blocks of the data file.
void check_entries(const Database& db, const Snapshot& s, std::vector<std::string>& problems) {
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
  for (const auto& ix : db.indexes) by_number[ix->number] = ix.get();
  // The entries of index n by record position.
  std::map<int, std::multimap<std::int32_t, const std::string*>> found;
  std::multiset<std::pair<std::int32_t, std::int32_t>> by_length;    // (L, P)
  std::multiset<std::pair<std::int32_t, std::int32_t>> by_position;  // (P, L)
  for (const auto& e : s.entries) {
    const std::uint32_t prefix = e.key.empty() ? 0x100 : ub(e.key[0]);
    if (prefix == 0) continue;  // the directory
    if (prefix == kFreeByLength || prefix == kFreeByPosition) {
      const std::size_t size = prefix == kFreeByLength ? 3 : 5;
      if (e.key.size() != size) {
        breach(problems, 5, "free-space key [", hex_key(e.key), "] is ", e.key.size(),
               " bytes long, not ", size);
      } else if (prefix == kFreeByLength) {
        by_length.insert({static_cast<std::int32_t>((ub(e.key[1]) << 8) | ub(e.key[2])), e.value});
      } else {
        by_position.insert({static_cast<std::int32_t>((ub(e.key[1]) << 24) | (ub(e.key[2]) << 16) |
                                                      (ub(e.key[3]) << 8) | ub(e.key[4])),
                            e.value});
      }
    } else if (prefix <= 96 && by_number.count(static_cast<int>(prefix)) != 0) {
      found[static_cast<int>(prefix)].insert({e.value, &e.key});
    } else {
      breach(problems, 6, "entry [", hex_key(e.key), "] belongs to no index");
    }
  }
  for (const auto& [number, ix] : by_number) {
    if (number == 0) continue;
    auto& entries = found[number];
    for (const auto& [pos, block] : records) {
      auto range = entries.equal_range(pos);
      const auto n = std::distance(range.first, range.second);
      if (n != 1) {
        breach(problems, 6, "record at ", pos, " has ", n, " entries in index \"", ix->name, "\"");
      }
      Key expected;
      if (n >= 1 && build_key(*ix, block->record, expected) &&
          compare_ordinary(expected, *range.first->second) != 0) {
        breach(problems, 6, "record at ", pos, " has the wrong key in index \"", ix->name, "\": [",
               hex_key(*range.first->second), "]");
      }
    }
    for (const auto& [pos, key] : entries) {
      if (records.count(pos) == 0) {
        breach(problems, 6, "entry [", hex_key(*key), "] of index \"", ix->name, "\" points to ",
               pos, ", which is no record");
      }
    }
  }
  for (const auto& [pos, len] : free_blocks) {
    if (by_length.count({len, pos}) != 1) {
      breach(problems, 5, "free block at ", pos, " (length ", len, ") has ",
             by_length.count({len, pos}), " by-length entries");
    }
    if (by_position.count({pos, len}) != 1) {
      breach(problems, 5, "free block at ", pos, " (length ", len, ") has ",
             by_position.count({pos, len}), " by-position entries");
    }
  }
  for (const auto& [len, pos] : by_length) {
    auto it = free_blocks.find(pos);
    if (it == free_blocks.end() || it->second != len) {
      breach(problems, 5, "free-space entry (length ", len, ") -> ", pos, " names no free block");
    }
  }
  for (const auto& [pos, len] : by_position) {
    auto it = free_blocks.find(pos);
    if (it == free_blocks.end() || it->second != len) {
      breach(problems, 5, "free-space entry (position ", pos, ") -> ", len, " names no free block");
    }
  }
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
  if (db->data) check_header(*db->data, s.problems);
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
        check_header(*file, problems);
      }
    }
    problems.push_back(std::string("cannot open: ") + db_error_text(error));
    db_error = error;
    return problems;
  }
  const int open_error = db_error;
  Snapshot s = read_snapshot(db);
  problems.insert(problems.end(), s.problems.begin(), s.problems.end());
  if (open_error != kDbOk) {
    problems.push_back(std::string("index file: ") + db_error_text(open_error));
  }
  if (s.has_index_file) {
    CbtCursor* c = cbt_open(db->index_path, nullptr);
    if (c != nullptr) {
      for (auto& p : cbt_check(c).problems) problems.push_back("index file: " + p);
      cbt_close(c);
    }
    check_entries(*db, s, problems);
  }
  db_close(db);
  return problems;
}

}  // namespace db
