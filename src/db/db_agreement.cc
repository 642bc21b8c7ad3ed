// The data file's block chain and its agreement with the index file, checked
// from one walk along the chain (data_blocks.h), which names each breach it
// meets, and one walk along the index file's leaves.
#include "db/db_agreement.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "db/btree_check.h"
#include "db/data_blocks.h"
#include "db/db_engine.h"

namespace db {
namespace {

// Finds where a data file and its index file contradict each other and appends a line of text for
// each finding to the caller's list. The walk of the data file comes first and leaves one key hash
// per record and index; check_agreement then needs that result. It turns the walk into sorted
// record positions, lets visit sort the index entries into the tables of a Gathered, and compares
// both sides afterwards. A record is known throughout by its ordinal among the non-free blocks,
// which links record_positions, counts, wrong_keys and the walk's key_hashes.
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
  // By index number: the entries found for each record, and the first
  // wrong key seen for it.
  std::vector<const DbIndex*> index_of;  // 0-96
  std::vector<std::vector<std::uint32_t>> counts;
  // An empty string means no wrong key was seen; a real one has at least its index number byte.
  std::vector<std::vector<std::string>> wrong_keys;
  // Entries pointing to no record, by index number: (position, key).
  std::vector<std::vector<std::pair<std::int32_t, std::string>>> strays;
  std::vector<std::pair<std::int32_t, std::int32_t>> by_length;    // (L, P)
  std::vector<std::pair<std::int32_t, std::int32_t>> by_position;  // (P, L)
  std::vector<std::string> problems;                               // in the order met
};

// A 64-bit hash of bytes with a-z taken as A-Z, as the ordinary comparison
// takes them, eight bytes at a time; bytes may be added in any pieces.
class KeyHash {
 public:
  void add(std::uint8_t b) {
    word_ |= std::uint64_t{b} << (8 * filled_);
    if (++filled_ == 8) mix();
  }
  void add(std::string_view bytes) {
    std::size_t i = 0;
    while (filled_ != 0 && i < bytes.size()) add(static_cast<std::uint8_t>(bytes[i++]));
    // Whole words are taken only once no byte is pending: the loop above ends either with filled_
    // at 0 or with the input used up, so clearing word_ here loses nothing.
    for (; i + 8 <= bytes.size(); i += 8) {
      word_ = 0;
      // Builds the word with the first byte lowest, as the single-byte add does, so the way a key
      // is cut into pieces does not change its hash.
      for (int k = 7; k >= 0; --k)
        word_ = (word_ << 8) | static_cast<std::uint8_t>(bytes[i + static_cast<std::size_t>(k)]);
      mix();
    }
    while (i < bytes.size()) add(static_cast<std::uint8_t>(bytes[i++]));
  }
  // Mixes in a last partial word, which closes the hash: bytes added afterwards would start a new
  // word and give another result than the same bytes in one run.
  std::uint64_t value() {
    if (filled_ != 0) mix();
    std::uint64_t h = hash_ ^ length_;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }

 private:
  // Folds the letters a-z of the word to A-Z (bytes of 0x80 and above stay)
  // and mixes it in.
  void mix() {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t low = word_ & (0x7F * kOnes);
    // Eight bytes are tested at once. Adding 0x1F sets a byte's top bit from 'a' (0x61) upwards,
    // and adding 5 below sets it from 0x7B, just past 'z'. The top bits were cleared first, so no
    // sum exceeds 0x9E and nothing carries into the next byte.
    const std::uint64_t from_a = low + (0x80 - 'a') * kOnes;
    const std::uint64_t past_z = low + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t lower = from_a & ~past_z & ~word_ & (0x80 * kOnes);
    // The marker 0x80 shifted right by two is 0x20, the distance from a small letter to its
    // capital: 0x61 becomes 0x41.
    const std::uint64_t folded = word_ - (lower >> 2);
    hash_ = (hash_ ^ folded) * 0x9E3779B97F4A7C15ull;
    hash_ ^= hash_ >> 29;
    // filled_ is 0 when the whole-word loop calls, which stands for eight bytes. The length keeps
    // apart keys that differ only in trailing zeros, since a partial word is padded with zeros.
    length_ += filled_ == 0 ? 8 : filled_;
    word_ = 0;
    filled_ = 0;
  }

  std::uint64_t hash_ = 0x243F6A8885A308D3ull;
  std::uint64_t word_ = 0;
  std::uint64_t length_ = 0;
  unsigned filled_ = 0;
};

// Receives each index entry from cbt_scan and sorts it by its first key byte. It returns true even
// for a bad entry, so one breach does not keep the rest from being examined.
bool visit(void* context, std::string_view key, std::int32_t value) {
  Gathered& g = *static_cast<Gathered*>(context);
  // An empty key gets 0x100, a value no byte can have, so it ends up reported as belonging to no
  // index.
  const std::uint32_t prefix = key.empty() ? 0x100 : ub(key[0]);
  if (prefix == 0) return true;  // the directory
  if (prefix == kFreeByLength || prefix == kFreeByPosition) {
    const std::size_t size = prefix == kFreeByLength ? 3 : 5;
    if (key.size() != size) {
      breach(g.problems, 5, "free-space key [", hex_key(key), "] is ", key.size(),
             " bytes long, not ", size);
    } else if (prefix == kFreeByLength) {
      // The length is stored high byte first: key FF 01 2C with value 4096 is a free block of 300
      // bytes at 4096. The by-position key holds the position in four bytes and has the length as
      // its value.
      g.by_length.emplace_back(static_cast<std::int32_t>((ub(key[1]) << 8) | ub(key[2])), value);
    } else {
      g.by_position.emplace_back(static_cast<std::int32_t>((ub(key[1]) << 24) | (ub(key[2]) << 16) |
                                                           (ub(key[3]) << 8) | ub(key[4])),
                                 value);
    }
    return true;
  }
  // The range test must come first, because index_of has only 97 slots.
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
  // Only the first entry met for a record has its key compared; further ones raise the count,
  // which is reported later. Since the hash folds case, a key differing only in a-z against A-Z
  // counts as right.
  if (g.counts[prefix][ordinal]++ == 0 && key_hash(key) != g.walk->key_hashes[prefix][ordinal]) {
    g.wrong_keys[prefix][ordinal] = std::string(key);
  }
  return true;
}

}  // namespace

std::string hex_key(std::string_view key) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char c : key) {
    if (!out.empty()) out += ' ';
    // ub keeps the digit index within 0-15; a plain char of 0xFE may be negative.
    out += digits[ub(c) >> 4];
    out += digits[ub(c) & 15];
  }
  return out;
}

std::uint64_t key_hash(std::string_view key) {
  KeyHash hash;
  hash.add(key);
  return hash.value();
}

void check_data_header(platform::File& file, std::vector<std::string>& problems) {
  const auto length = file.size();
  const std::int64_t size = length ? static_cast<std::int64_t>(*length) : -1;
  std::uint8_t head[4];
  if (size < 4 || !file.read_at(0, head)) {
    breach(problems, 1, "the file holds ", size, " bytes, less than the 4 of N and F");
    return;
  }
  // Both numbers are little-endian: 05 00 02 00 gives N = 5 and F = 2.
  const std::uint16_t n = get16(head);
  const std::uint16_t f = get16(head + 2);
  Bytes names(n);
  // The sum is made in 64 bits, and the size is tested before the read.
  if (size < 4 + std::int64_t{n} || !file.read_at(4, names)) {
    breach(problems, 1, "the name block of ", n, " bytes runs past the end of the file (", size,
           " bytes)");
    return;
  }
  const auto ended = std::count(names.begin(), names.end(), 0);
  // The count of zeros alone would miss an unfinished name at the end. With N = 5 and F = 2, 41 00
  // 42 43 00 passes, while 41 00 42 00 43 has two zeros but a stray last byte. The test of n
  // guards back() on an empty block.
  const bool trailing = n > 0 && names.back() != 0;
  if (ended != f || trailing) {
    breach(problems, 1, "the name block of ", n, " bytes holds ", ended,
           " names each ended by a 0, not ", f,
           trailing ? ", and more bytes after the last 0" : "");
  }
}

DataWalk walk_data_file(Database* db, std::vector<std::string>& problems) {
  return walk_data_file(db, problems, {});
}

DataWalk walk_data_file(Database* db, std::vector<std::string>& problems,
                        const DataBlockVisit& each) {
  DataWalk walk;
  const std::int64_t size = data_size(db->data);
  if (size < 0) return walk;
  // 97 slots let an index number from 1 to 96 serve directly as the subscript; slot 0 stays empty.
  walk.key_hashes.resize(97);
  std::vector<const DbIndex*> indexes;
  for (const auto& ix : db->indexes) {
    if (ix->number >= 1 && ix->number <= 96) indexes.push_back(ix.get());
  }
  walk.read = true;
  if (size < db->first_record) return walk;  // invariant 1 names it
  PieceBytes file(db, size);
  walk_blocks(file, db->first_record, db->field_count, [&](const Block& b) -> std::int64_t {
    const std::int64_t p = b.position;
    // Faults that leave no way to the next block stop the walk. An over-long block or a record
    // with too few values is only reported, and the walk goes on unless the block also runs past
    // the end.
    if (b.faults != 0) {
      if (b.faults & kUnreadable) {
        walk.read = false;
        return kWalkStop;
      }
      if (b.faults & kNoLengthWord) {
        breach(problems, 2, "block at ", p, " has no complete length word");
        return kWalkStop;
      }
      if (b.faults & kZeroLength) {
        breach(problems, 3, "block at ", p, " has length 0");
        return kWalkStop;
      }
      if (b.faults & kOverLong) {
        breach(problems, 3, "block at ", p, " has length ", b.length, ", over ", kMaxBlockLength);
      }
      if (b.faults & kPastEnd) {
        breach(problems, 2, "block at ", p, " (length ", b.length,
               ") runs past the end of the file (", size, " bytes)");
        return kWalkStop;
      }
      if (b.faults & kFewValues) {
        breach(problems, 4, "record at ", p, " holds fewer than ", db->field_count, " values");
      }
    }
    if (!b.free) {
      for (const DbIndex* ix : indexes) {
        KeyHash hash;
        // Feeds the hash the bytes the index key should have, without building the key: the index
        // number, then each field value with a 0 after it. Index 1 on the value "No" gives 01 4E
        // 6F 00. A change to the key layout must be made here too, or every record seems to have a
        // wrong key.
        hash.add(static_cast<std::uint8_t>(ix->number));
        for (std::uint16_t f : ix->fields) {
          hash.add(b.values[f]);
          hash.add(std::uint8_t{0});
        }
        walk.key_hashes[static_cast<std::size_t>(ix->number)].push_back(hash.value());
      }
    }
    const DataWalk::Block block{static_cast<std::int32_t>(p), b.length, b.free};
    if (each) each(block, b.bytes);
    walk.blocks.push_back(block);
    return b.next();
  });
  return walk;
}

void check_index_file(Database* db, std::vector<std::string>& problems) {
  // A database opened without its index file has no directory cursor, so there is nothing to
  // check.
  if (db->directory == nullptr) return;
  for (auto& p : cbt_check(db->directory).problems) problems.push_back("index file: " + p);
}

void check_agreement(Database* db, const DataWalk& walk, std::vector<std::string>& problems) {
  if (db->directory == nullptr) return;
  Gathered g;
  g.db = db;
  g.walk = &walk;
  std::vector<std::pair<std::int32_t, std::int32_t>> free_blocks;  // (P, L)
  for (const DataWalk::Block& b : walk.blocks) {
    if (b.free) {
      free_blocks.emplace_back(b.position, b.length);
    } else {
      g.record_positions.push_back(b.position);
    }
  }
  g.index_of.assign(97, nullptr);
  g.counts.resize(97);
  g.wrong_keys.resize(97);
  g.strays.resize(97);
  for (const auto& ix : db->indexes) {
    if (ix->number < 1 || ix->number > 96) continue;
    // A walk made before an index was added has no hashes for it.
    if (walk.key_hashes.size() <= static_cast<std::size_t>(ix->number) ||
        walk.key_hashes[static_cast<std::size_t>(ix->number)].size() != g.record_positions.size())
      continue;
    g.index_of[static_cast<std::size_t>(ix->number)] = ix.get();
    g.counts[static_cast<std::size_t>(ix->number)].assign(g.record_positions.size(), 0);
    g.wrong_keys[static_cast<std::size_t>(ix->number)].resize(g.record_positions.size());
  }
  // A failed scan is reported but does not end the check: what was gathered up to then is still
  // compared, so entries the scan did not reach are also reported as absent.
  if (cbt_scan(db->directory, visit, &g) != 1) {
    problems.push_back("index file: the walk along the leaves failed (code " +
                       std::to_string(cbt_error) + ")");
  }
  problems.insert(problems.end(), g.problems.begin(), g.problems.end());

  for (std::size_t n = 1; n <= 96; ++n) {
    const DbIndex* ix = g.index_of[n];
    if (ix == nullptr) continue;
    for (std::size_t r = 0; r < g.record_positions.size(); ++r) {
      // 0 means the entry is absent, 2 or more that the record is entered repeatedly.
      if (g.counts[n][r] != 1) {
        breach(problems, 6, "record at ", g.record_positions[r], " has ", g.counts[n][r],
               " entries in index \"", ix->name, "\"");
      }
      if (!g.wrong_keys[n][r].empty()) {
        breach(problems, 6, "record at ", g.record_positions[r], " has the wrong key in index \"",
               ix->name, "\": [", hex_key(g.wrong_keys[n][r]), "]");
      }
    }
    // Entries arrive in key order; sorting puts the report in order of position.
    std::sort(g.strays[n].begin(), g.strays[n].end());
    for (const auto& [pos, key] : g.strays[n]) {
      breach(problems, 6, "entry [", hex_key(key), "] of index \"", ix->name, "\" points to ", pos,
             ", which is no record");
    }
  }

  std::sort(g.by_length.begin(), g.by_length.end());
  std::sort(g.by_position.begin(), g.by_position.end());
  for (const auto& [pos, len] : free_blocks) {
    // Counts the exact pair, so an entry with the right position but another length does not
    // match. A free block of 300 bytes at 4096 needs (300, 4096) here and (4096, 300) in the other
    // list, once each.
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
  // The binary search relies on free_blocks being ascending, which it is because the walk met the
  // blocks in storage order.
  auto names_free_block = [&](std::int32_t pos, std::int32_t len) {
    return std::binary_search(free_blocks.begin(), free_blocks.end(), std::pair{pos, len});
  };
  // The opposite direction: finds entries left for blocks that are no longer free or have another
  // length, which the loop over the free blocks cannot see.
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
