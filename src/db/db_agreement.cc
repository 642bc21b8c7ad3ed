// The data file's block chain and its agreement with the index file, checked
// from one read of the data file and one walk along the index file's leaves.
#include "db/db_agreement.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "db/db_engine.h"

namespace db {
namespace {

std::uint32_t ub(char c) { return static_cast<unsigned char>(c); }

// Adds the line "data file: invariant N: ..." for a breach of the data
// file's invariant N (data_file.cc).
template <typename... Parts>
void breach(std::vector<std::string>& problems, int invariant, const Parts&... parts) {
  std::ostringstream out;
  out << "data file: invariant " << invariant << ": ";
  (out << ... << parts);
  problems.push_back(out.str());
}

// What the walk of the index file gathers.
struct Gathered {
  const Database* db = nullptr;
  const DataWalk* walk = nullptr;
  std::vector<std::int32_t> record_positions;  // ascending
  std::vector<std::size_t> record_blocks;      // the walk's block of each record
  // By index number: the entries found for each record, and the first
  // wrong key seen for it.
  std::vector<const DbIndex*> index_of;  // 0-96
  std::vector<std::vector<std::uint32_t>> counts;
  std::vector<std::vector<std::string>> wrong_keys;
  // Entries pointing to no record, by index number: (position, key).
  std::vector<std::vector<std::pair<std::int32_t, std::string>>> strays;
  std::vector<std::pair<std::int32_t, std::int32_t>> by_length;    // (L, P)
  std::vector<std::pair<std::int32_t, std::int32_t>> by_position;  // (P, L)
  std::vector<std::string> problems;                               // in the order met
  Key expected;
};

// The record's key in the index, built in g.expected.
void build_expected(Gathered& g, const DbIndex& ix, const DataWalk::Block& block) {
  g.expected.assign(1, static_cast<char>(ix.number));
  for (std::uint16_t f : ix.fields) {
    g.expected += g.walk->value(block, f);
    g.expected.push_back('\0');
  }
}

bool visit(void* context, std::string_view key, std::int32_t value) {
  Gathered& g = *static_cast<Gathered*>(context);
  const std::uint32_t prefix = key.empty() ? 0x100 : ub(key[0]);
  if (prefix == 0) return true;  // the directory
  if (prefix == kFreeByLength || prefix == kFreeByPosition) {
    const std::size_t size = prefix == kFreeByLength ? 3 : 5;
    if (key.size() != size) {
      breach(g.problems, 5, "free-space key [", hex_key(key), "] is ", key.size(),
             " bytes long, not ", size);
    } else if (prefix == kFreeByLength) {
      g.by_length.emplace_back(static_cast<std::int32_t>((ub(key[1]) << 8) | ub(key[2])), value);
    } else {
      g.by_position.emplace_back(static_cast<std::int32_t>((ub(key[1]) << 24) | (ub(key[2]) << 16) |
                                                           (ub(key[3]) << 8) | ub(key[4])),
                                 value);
    }
    return true;
  }
  if (prefix > 96 || g.index_of[prefix] == nullptr) {
    breach(g.problems, 6, "entry [", hex_key(key), "] belongs to no index");
    return true;
  }
  const auto at = std::lower_bound(g.record_positions.begin(), g.record_positions.end(), value);
  if (at == g.record_positions.end() || *at != value) {
    g.strays[prefix].emplace_back(value, std::string(key));
    return true;
  }
  const auto ordinal = static_cast<std::size_t>(at - g.record_positions.begin());
  if (g.counts[prefix][ordinal]++ == 0) {
    const DataWalk::Block& block = g.walk->blocks[g.record_blocks[ordinal]];
    build_expected(g, *g.index_of[prefix], block);
    if (compare_ordinary(g.expected, key) != 0) g.wrong_keys[prefix][ordinal] = std::string(key);
  }
  return true;
}

}  // namespace

std::string hex_key(std::string_view key) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char c : key) {
    if (!out.empty()) out += ' ';
    out += digits[ub(c) >> 4];
    out += digits[ub(c) & 15];
  }
  return out;
}

std::string_view DataWalk::value(const Block& block, std::size_t i) const {
  if (block.values < 0 || i >= field_count) return {};
  const std::uint32_t* starts = value_starts.data() + block.values;
  const std::uint32_t begin = starts[i];
  const std::uint32_t end = starts[i + 1] - 1;  // before the value's 0
  return {reinterpret_cast<const char*>(file.data()) + begin, end - begin};
}

void check_data_header(platform::File& file, std::vector<std::string>& problems) {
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

DataWalk walk_data_file(Database* db, std::vector<std::string>& problems) {
  DataWalk walk;
  const std::int64_t size = data_size(db->data);
  if (size < 0) return walk;
  walk.file.resize(static_cast<std::size_t>(size));
  if (!data_read(db->data, 0, walk.file)) {
    walk.file.clear();
    return walk;
  }
  walk.read = true;
  walk.field_count = db->field_count;
  std::int64_t p = db->first_record;
  if (size < p) return walk;  // invariant 1 names it
  const std::uint8_t* bytes = walk.file.data();
  while (p < size) {
    if (p + 2 > size) {
      breach(problems, 2, "block at ", p, " has no complete length word");
      return walk;
    }
    const auto word = static_cast<std::int16_t>(get16(bytes + p));
    if (word == 0) {
      breach(problems, 3, "block at ", p, " has length 0");
      return walk;
    }
    DataWalk::Block b;
    b.position = static_cast<std::int32_t>(p);
    b.free = word < 0;
    b.length = word < 0 ? -std::int32_t{word} : word;
    if (b.length > kMaxBlockLength) {
      breach(problems, 3, "block at ", p, " has length ", b.length, ", over ", kMaxBlockLength);
    }
    if (p + 2 + b.length > size) {
      breach(problems, 2, "block at ", p, " (length ", b.length,
             ") runs past the end of the file (", size, " bytes)");
      return walk;
    }
    if (!b.free) {
      // A record holds its F values, each ended by a 0, within its bytes.
      std::uint32_t at = static_cast<std::uint32_t>(p + 2);
      const std::uint32_t end = at + static_cast<std::uint32_t>(b.length);
      const std::size_t first = walk.value_starts.size();
      walk.value_starts.push_back(at);
      for (std::uint16_t i = 0; i < db->field_count; ++i) {
        const void* zero = std::memchr(bytes + at, 0, end - at);
        if (zero == nullptr) break;
        at = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - bytes) + 1;
        walk.value_starts.push_back(at);
      }
      if (walk.value_starts.size() - first == db->field_count + 1u) {
        b.values = static_cast<std::int64_t>(first);
      } else {
        walk.value_starts.resize(first);
        breach(problems, 4, "record at ", p, " holds fewer than ", db->field_count, " values");
      }
    }
    walk.blocks.push_back(b);
    p += 2 + b.length;
  }
  return walk;
}

void check_agreement(Database* db, const DataWalk& walk, std::vector<std::string>& problems) {
  if (db->directory == nullptr) return;
  Gathered g;
  g.db = db;
  g.walk = &walk;
  std::vector<std::pair<std::int32_t, std::int32_t>> free_blocks;  // (P, L)
  for (std::size_t i = 0; i < walk.blocks.size(); ++i) {
    const DataWalk::Block& b = walk.blocks[i];
    if (b.free) {
      free_blocks.emplace_back(b.position, b.length);
    } else {
      g.record_positions.push_back(b.position);
      g.record_blocks.push_back(i);
    }
  }
  g.index_of.assign(97, nullptr);
  g.counts.resize(97);
  g.wrong_keys.resize(97);
  g.strays.resize(97);
  for (const auto& ix : db->indexes) {
    if (ix->number < 1 || ix->number > 96) continue;
    g.index_of[static_cast<std::size_t>(ix->number)] = ix.get();
    g.counts[static_cast<std::size_t>(ix->number)].assign(g.record_positions.size(), 0);
    g.wrong_keys[static_cast<std::size_t>(ix->number)].resize(g.record_positions.size());
  }
  if (cbt_scan(db->directory, visit, &g) != 1) {
    problems.push_back("index file: the walk along the leaves failed (code " +
                       std::to_string(cbt_error) + ")");
  }
  problems.insert(problems.end(), g.problems.begin(), g.problems.end());

  for (std::size_t n = 1; n <= 96; ++n) {
    const DbIndex* ix = g.index_of[n];
    if (ix == nullptr) continue;
    for (std::size_t r = 0; r < g.record_positions.size(); ++r) {
      if (g.counts[n][r] != 1) {
        breach(problems, 6, "record at ", g.record_positions[r], " has ", g.counts[n][r],
               " entries in index \"", ix->name, "\"");
      }
      if (!g.wrong_keys[n][r].empty()) {
        breach(problems, 6, "record at ", g.record_positions[r], " has the wrong key in index \"",
               ix->name, "\": [", hex_key(g.wrong_keys[n][r]), "]");
      }
    }
    std::sort(g.strays[n].begin(), g.strays[n].end());
    for (const auto& [pos, key] : g.strays[n]) {
      breach(problems, 6, "entry [", hex_key(key), "] of index \"", ix->name, "\" points to ", pos,
             ", which is no record");
    }
  }

  std::sort(g.by_length.begin(), g.by_length.end());
  std::sort(g.by_position.begin(), g.by_position.end());
  for (const auto& [pos, len] : free_blocks) {
    const auto l = std::equal_range(g.by_length.begin(), g.by_length.end(), std::pair{len, pos});
    if (l.second - l.first != 1) {
      breach(problems, 5, "free block at ", pos, " (length ", len, ") has ", l.second - l.first,
             " by-length entries");
    }
    const auto p =
        std::equal_range(g.by_position.begin(), g.by_position.end(), std::pair{pos, len});
    if (p.second - p.first != 1) {
      breach(problems, 5, "free block at ", pos, " (length ", len, ") has ", p.second - p.first,
             " by-position entries");
    }
  }
  auto names_free_block = [&](std::int32_t pos, std::int32_t len) {
    return std::binary_search(free_blocks.begin(), free_blocks.end(), std::pair{pos, len});
  };
  for (const auto& [len, pos] : g.by_length) {
    if (!names_free_block(pos, len)) {
      breach(problems, 5, "free-space entry (length ", len, ") -> ", pos, " names no free block");
    }
  }
  for (const auto& [pos, len] : g.by_position) {
    if (!names_free_block(pos, len)) {
      breach(problems, 5, "free-space entry (position ", pos, ") -> ", len, " names no free block");
    }
  }
}

}  // namespace db
