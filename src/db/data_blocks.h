// The data file's blocks (layout and invariants in data_file.cc) decoded in
// one place, and the one walk along its chain. The engine's reads and
// writes decode length words here (length_word); the database check
// (db_agreement.cc) and the salvage of a damaged file (data_salvage.cc)
// walk the chain here (walk_blocks) and differ only in what they do with a
// block that breaks an invariant: the check names the breach, the salvage
// goes on from a position of its choosing.
//
// Invariants: a Block says exactly which of the data file's invariants 2
// to 4 the block at its position breaks (its faults); its values are the
// record's first F values as the file holds them, each ended by a 0 within
// its abs(L) bytes; nothing here writes the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/db_engine.h"

namespace db {

// A length word decoded: abs(L), and whether it marks free space.
struct LengthWord {
  std::int32_t length = 0;  // abs(L); 0 for the word 0 (a breach of 3)
  bool free = false;        // L < 0
};
inline LengthWord length_word(const std::uint8_t* word) {
  const auto l = static_cast<std::int16_t>(get16(word));
  return {l < 0 ? -std::int32_t{l} : std::int32_t{l}, l < 0};
}

// The bytes of a data file as a walk reads them: a class with
//   std::int64_t size() const;  the file's length in bytes;
//   const std::uint8_t* at(std::int64_t p, std::size_t n);  the bytes
//     [p, p + n), which lie within the file; null when they cannot be read;
//     valid until the next call.

// A data file held in memory.
class MemoryBytes {
 public:
  explicit MemoryBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }
  const std::uint8_t* at(std::int64_t p, std::size_t) const { return bytes_.data() + p; }

 private:
  std::span<const std::uint8_t> bytes_;
};

// The data file of an open database, read in large pieces, each holding at
// least the bytes asked for.
class PieceBytes {
 public:
  static constexpr std::int64_t kPiece = std::int64_t{1} << 18;
  // size: the file's length (data_size).
  PieceBytes(Database* db, std::int64_t size) : db_(db), size_(size) {}
  std::int64_t size() const { return size_; }
  const std::uint8_t* at(std::int64_t p, std::size_t n) {
    if (p < start_ || p + static_cast<std::int64_t>(n) > start_ + held_) return fill(p, n);
    return buffer_.data() + (p - start_);
  }

 private:
  const std::uint8_t* fill(std::int64_t p, std::size_t n);
  Database* db_;
  std::int64_t size_;
  std::vector<std::uint8_t> buffer_;
  std::int64_t start_ = 0;
  std::int64_t held_ = 0;
};

// What keeps a block from being whole, as bits; each but kUnreadable is a
// breach of the data file's invariant named.
enum BlockFault : unsigned {
  kNoLengthWord = 1u << 0,  // 2: fewer than 2 bytes are left for the length word
  kZeroLength = 1u << 1,    // 3: the length word is 0
  kOverLong = 1u << 2,      // 3: the length word is -32768
  kPastEnd = 1u << 3,       // 2: its 2 + abs(L) bytes run past the end of the file
  kFewValues = 1u << 4,     // 4: a record without its F values within its bytes
  kUnreadable = 1u << 5,    // its bytes could not be read
};

// The block at a position, as far as it could be decoded: a fault of
// kNoLengthWord, kZeroLength, kPastEnd or kUnreadable ends the decoding
// (the later fields keep their defaults); kOverLong and kFewValues do not.
struct Block {
  std::int64_t position = 0;
  std::int32_t length = 0;  // abs(L), without the length word
  bool free = false;
  unsigned faults = 0;
  // A record's values (walk_blocks: at least F of them, those the record
  // does not hold empty), valid until the next block.
  std::span<const std::string_view> values;
  // A record's abs(L) bytes after its length word, its stale tail
  // included; empty for free space. Valid until the next read of the bytes.
  std::span<const std::uint8_t> bytes;

  bool whole() const { return faults == 0; }
  bool record() const { return whole() && !free; }
  // Where the chain goes on after it.
  std::int64_t next() const { return position + 2 + length; }
};

// Where `fields` values that begin at bytes[0] end (the offset past the
// last one's 0); 0 when they do not all end within `bytes`.
std::size_t values_end(std::span<const std::uint8_t> bytes, std::size_t fields);

// The first `fields` values of a record's bytes into values[0, fields);
// false when they do not all end within the bytes (those missing are
// empty).
inline bool record_values(std::span<const std::uint8_t> bytes, std::size_t fields,
                          std::vector<std::string_view>& values) {
  if (values.size() < fields) [[unlikely]]
    values.resize(fields);
  const std::uint8_t* at = bytes.data();
  const std::uint8_t* end = at + bytes.size();
  for (std::size_t found = 0; found < fields; ++found) {
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(at, 0, end - at));
    if (zero == nullptr) [[unlikely]] {
      for (; found < fields; ++found) values[found] = {};
      return false;
    }
    values[found] = {reinterpret_cast<const char*>(at), static_cast<std::size_t>(zero - at)};
    at = zero + 1;
  }
  return true;
}

// Decodes the length word of the block at p (at least 0) and where the
// block ends, reading none of its other bytes: a Block without values,
// whose faults are those of its length word and its place in the file.
template <typename Bytes>
Block block_head(Bytes& bytes, std::int64_t p) {
  Block b;
  b.position = p;
  const std::int64_t size = bytes.size();
  if (p + 2 > size) {
    b.faults = kNoLengthWord;
    return b;
  }
  const std::uint8_t* word = bytes.at(p, 2);
  if (word == nullptr) {
    b.faults = kUnreadable;
    return b;
  }
  const LengthWord w = length_word(word);
  if (w.length == 0) {
    b.faults = kZeroLength;
    return b;
  }
  b.length = w.length;
  b.free = w.free;
  if (b.length > kMaxBlockLength) b.faults |= kOverLong;
  if (p + 2 + b.length > size) b.faults |= kPastEnd;
  return b;
}

// Decodes the block at p (at least 0) of a file whose records hold `fields`
// values; a record's values are put in `values`.
template <typename Bytes>
Block block_at(Bytes& bytes, std::int64_t p, std::size_t fields,
               std::vector<std::string_view>& values) {
  Block b = block_head(bytes, p);
  if ((b.faults & (kNoLengthWord | kUnreadable | kZeroLength | kPastEnd)) != 0 || b.free) return b;
  const std::uint8_t* record = bytes.at(p + 2, static_cast<std::size_t>(b.length));
  if (record == nullptr) {
    b.faults |= kUnreadable;
    return b;
  }
  b.bytes = {record, static_cast<std::size_t>(b.length)};
  if (!record_values(b.bytes, fields, values))
    b.faults |= kFewValues;
  b.values = {values.data(), fields};
  return b;
}

// Follows the chain from `first` to the end of the file: visit is given
// each block and answers the position the walk goes on from (block.next()
// follows the chain), or kWalkStop.
inline constexpr std::int64_t kWalkStop = -1;
template <typename Bytes, typename Visit>
void walk_blocks(Bytes& bytes, std::int64_t first, std::size_t fields, Visit&& visit) {
  std::vector<std::string_view> values(fields);
  for (std::int64_t p = first; p >= 0 && p < bytes.size();) {
    p = visit(block_at(bytes, p, fields, values));
  }
}

}  // namespace db
