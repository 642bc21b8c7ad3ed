// The data file (NAME.DB): the records of a database and the space of
// deleted ones, field by field in little-endian order, and the entries of
// that free space in the index file. Writes go straight to the file.
//
//   Offset  Size    Meaning
//   ------  ------  --------------------------------------------------------
//        0  2       N: length of the field name block (unsigned)
//        2  2       F: number of fields (unsigned)
//        4  N       the F field names in field order, each followed by a 0
//    4 + N  ...     blocks, one after the other, to the end of the file
//
// Block at position P (a position is the offset of a block's length word;
// the indexes hold record positions as their entries' values):
//
//   Offset  Size    Meaning
//   ------  ------  --------------------------------------------------------
//        0  2       L: length word (signed), never 0
//        2  abs(L)  L > 0, a record: its F values in field order, each
//                   followed by a 0; bytes after the F-th value are stale
//                   L < 0, free space: its bytes mean nothing
//
// The next block starts at P + 2 + abs(L). A record gets a length word of its
// stored size S (the sum over its values of length + 1), or more when it
// took a free block at most 2 bytes longer or was rewritten shorter in place.
//
// Free-space entries in the index file, reached through the database's
// free-space cursor (plain comparison); both prefixes sort after every other
// key, so they are the last entries of the tree:
//
//   Key (bytes)                           Value       Equal keys
//   ------------------------------------  ----------  ----------
//   0xFF, L bits 15-8, 7-0                position P  allowed
//   0xFE, P bits 31-24, 23-16, 15-8, 7-0  length L    refused
//
// (L here is abs(L), the free block's length without its length word.)
//
// Invariants (numbered; the database check in db_examine.cc checks exactly
// these and names each breach "data file: invariant N"). Length words are
// decoded, and the chain walked for the check and the salvage, in one place:
// data_blocks.h. They hold whenever
// no write failed; 5 and 6 for changes made while the index file was open.
//  1. The file holds its whole header: N, F and the N bytes of the name
//     block, which are exactly F names, each followed by one 0 byte.
//  2. From 4 + N the blocks follow one another without gaps: each begins
//     with a whole length word, its 2 + abs(L) bytes end inside the file,
//     and the last one ends at the end of the file.
//  3. No length word is 0, and no block is longer than 32767 bytes (no length
//     word is -32768).
//  4. A record holds its F values within its L bytes, each ended by a 0.
//  5. Every free block has exactly one entry of each kind, (0xFF, L) -> P
//     and (0xFE, P) -> L; every free-space entry names a free block with its
//     position and length; a key beginning with 0xFF is 3 bytes long, one
//     beginning with 0xFE 5 bytes.
//  6. Every record has exactly one entry in each index numbered 1 to 96,
//     whose key is the record's key in that index, and every entry of an
//     index points at a record; every key of the tree begins with 0x00 (the
//     directory), the number of an index, 0xFE or 0xFF.
#include <array>
#include <cstring>

#include "db/data_blocks.h"
#include "db/db_engine.h"

namespace {

using db::Bytes;
using db::Key;
using db::kFreeByLength;
using db::kFreeByPosition;
using db::kMaxBlockLength;

char byte(std::uint32_t v) { return static_cast<char>(v & 0xFF); }
std::uint32_t ubyte(char c) { return static_cast<unsigned char>(c); }

Key length_key(std::int32_t length) {
  auto l = static_cast<std::uint32_t>(length);
  return {byte(kFreeByLength), byte(l >> 8), byte(l)};
}

Key position_key(std::int32_t position) {
  auto p = static_cast<std::uint32_t>(position);
  return {byte(kFreeByPosition), byte(p >> 24), byte(p >> 16), byte(p >> 8), byte(p)};
}

bool is_position_key(const Key& key) { return key.size() == 5 && ubyte(key[0]) == kFreeByPosition; }

std::int32_t position_from_key(const Key& key) {
  return static_cast<std::int32_t>((ubyte(key[1]) << 24) | (ubyte(key[2]) << 16) |
                                   (ubyte(key[3]) << 8) | ubyte(key[4]));
}

bool cbt_ok(int result) {
  if (result == -1) {
    db_error = kDbCbtError;
    return false;
  }
  return true;
}

bool write_bytes(Database* db, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  if (!db::data_write(db->data, offset, bytes)) {
    db->cache.forget();
    db_error = kDbFileError;
    return false;
  }
  db->cache.written(static_cast<std::uint64_t>(offset), bytes);
  return true;
}

// Reads bytes of the data file through its window; false at a short read.
bool read_bytes(Database* db, std::int64_t offset, std::span<std::uint8_t> out) {
  return db->data && offset >= 0 &&
         db->cache.read(*db->data, static_cast<std::uint64_t>(offset), out);
}

bool write_length_word(Database* db, std::int32_t position, std::int32_t word) {
  std::uint8_t w[2];
  db::put16(w, static_cast<std::uint16_t>(static_cast<std::int16_t>(word)));
  return write_bytes(db, position, w);
}

// Writes the record at position with length word `length` (at least its
// stored size) in one write. With tail_free > 0 the length word of a free
// block of that length follows the record's bytes in the same write, so
// that a failing write never leaves the block chain broken.
bool write_record(Database* db, std::int32_t position, std::int32_t length, const DbRecord& record,
                  std::int32_t tail_free = 0) {
  Bytes& out = db->record_bytes;
  out.clear();
  out.reserve(db::stored_size(record, db->field_count) + 4);
  out.resize(2);
  db::put16(out.data(), static_cast<std::uint16_t>(length));
  for (std::size_t i = 0; i < db->field_count; ++i) {
    std::string_view v = i < record.size() ? db::stored_value(record[i]) : std::string_view{};
    out.insert(out.end(), v.begin(), v.end());
    out.push_back(0);
  }
  if (tail_free > 0) {
    out.resize(out.size() + 2);
    db::put16(out.data() + out.size() - 2,
              static_cast<std::uint16_t>(static_cast<std::int16_t>(-tail_free)));
  }
  return write_bytes(db, position, out);
}

// Enters a free block with both of its entries.
bool enter_free(Database* db, std::int32_t position, std::int32_t length) {
  if (!write_length_word(db, position, -length)) return false;
  auto lk = length_key(length);
  auto pk = position_key(position);
  return cbt_ok(db::cbt::insert(db->free_space, lk, position, true)) &&
         cbt_ok(db::cbt::insert(db->free_space, pk, length, false));
}

// Turns the free block (old_pos, old_len) into (new_pos, new_len), writing
// the new length word.
bool change_free(Database* db, std::int32_t old_pos, std::int32_t old_len, std::int32_t new_pos,
                 std::int32_t new_len) {
  if (!write_length_word(db, new_pos, -new_len)) return false;
  auto olk = length_key(old_len);
  auto nlk = length_key(new_len);
  auto opk = position_key(old_pos);
  auto npk = position_key(new_pos);
  // Position keys are unique; an unchanged one only changes its value.
  return cbt_ok(db::cbt::replace(db->free_space, olk, old_pos, nlk, new_pos, true)) &&
         cbt_ok(db::cbt::replace(db->free_space, opk, old_len, npk, new_len, old_pos == new_pos));
}

bool remove_free(Database* db, std::int32_t position, std::int32_t length) {
  auto lk = length_key(length);
  auto pk = position_key(position);
  return cbt_ok(db::cbt::remove(db->free_space, lk, position)) &&
         cbt_ok(db::cbt::remove(db->free_space, pk, length));
}

}  // namespace

std::int32_t rec_store(Database* db, const DbRecord& record) {
  const auto size = static_cast<std::int64_t>(db::stored_size(record, db->field_count));
  if (size > kMaxBlockLength) {
    // The length word cannot hold it.
    db_error = kDbFileError;
    return 0;
  }
  const auto s = static_cast<std::int32_t>(size);
  if (db->free_space != nullptr) {
    std::int32_t q = 0;
    int r = db::cbt::last(db->free_space, q);
    if (!cbt_ok(r)) return 0;
    Key key;
    if (r == 1) {
      if (!cbt_ok(db::cbt::key(db->free_space, key))) return 0;
    }
    if (r == 1 && key.size() == 3 && ubyte(key[0]) == kFreeByLength) {
      const auto b = static_cast<std::int32_t>((ubyte(key[1]) << 8) | ubyte(key[2]));
      if (s <= b) {
        if (s + 2 < b) {
          if (!change_free(db, q, b, q + s + 2, b - s - 2)) return 0;
          if (!write_record(db, q, s, record)) return 0;
        } else {
          if (!remove_free(db, q, b)) return 0;
          if (!write_record(db, q, b, record)) return 0;
        }
        return q;
      }
    }
  }
  return rec_append(db, record);
}

std::int32_t rec_append_stored(Database* db, std::span<const std::uint8_t> stored) {
  const auto size = static_cast<std::int64_t>(stored.size());
  const std::int64_t end = db->data ? db->cache.length(*db->data) : -1;
  if (size == 0 || size > kMaxBlockLength || end < 0 || end > INT32_MAX - size - 2) {
    db_error = kDbFileError;
    return 0;
  }
  Bytes& out = db->record_bytes;
  out.resize(2 + stored.size());
  db::put16(out.data(), static_cast<std::uint16_t>(size));
  std::memcpy(out.data() + 2, stored.data(), stored.size());
  const auto position = static_cast<std::int32_t>(end);
  if (!write_bytes(db, position, out)) return 0;
  return position;
}

std::int32_t rec_append(Database* db, const DbRecord& record) {
  const auto size = static_cast<std::int64_t>(db::stored_size(record, db->field_count));
  if (size > kMaxBlockLength) {
    db_error = kDbFileError;
    return 0;
  }
  const std::int64_t end = db->data ? db->cache.length(*db->data) : -1;
  if (end < 0 || end > INT32_MAX - size - 2) {
    db_error = kDbFileError;
    return 0;
  }
  const auto position = static_cast<std::int32_t>(end);
  if (!write_record(db, position, static_cast<std::int32_t>(size), record)) return 0;
  return position;
}

int rec_view(Database* db, std::int32_t position, std::size_t limit, std::int32_t& length,
             std::span<const std::uint8_t>& bytes) {
  if (position < db->first_record || !db->data) {
    db_error = kDbFileError;
    return -1;
  }
  // The length word and, when the window holds them too, the bytes in one
  // look.
  const auto at = static_cast<std::uint64_t>(position);
  const std::uint8_t* word_bytes = db->cache.view(*db->data, at, 2);
  const db::LengthWord word = word_bytes != nullptr ? db::length_word(word_bytes) : db::LengthWord{};
  if (word.free || word.length == 0) {
    db_error = kDbFileError;
    return -1;
  }
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(word.length), limit);
  const std::uint8_t* record = db->cache.view(*db->data, at, 2 + n);
  if (record == nullptr) {
    db_error = kDbFileError;
    return -1;
  }
  length = word.length;
  bytes = std::span<const std::uint8_t>(record + 2, n);
  return 1;
}

int rec_read(Database* db, std::int32_t position) {
  auto& e = db::database_state();
  std::span<const std::uint8_t> bytes;
  if (rec_view(db, position, kDbNoLimit, e.record_length, bytes) != 1) return -1;
  e.record.assign(bytes.begin(), bytes.end());
  return 1;
}

std::int32_t rec_rewrite(Database* db, std::int32_t position, std::int32_t old_length,
                         const DbRecord& record) {
  const auto size = static_cast<std::int64_t>(db::stored_size(record, db->field_count));
  if (old_length < size) {
    std::int32_t moved = rec_store(db, record);
    if (moved == 0) return 0;
    if (rec_release(db, position, old_length) != 1) return 0;
    return moved;
  }
  const auto s = static_cast<std::int32_t>(size);
  if (s + 2 >= old_length) {
    if (!write_record(db, position, old_length, record)) return 0;
    return position;
  }
  const std::int32_t tail = old_length - s - 2;
  if (!write_record(db, position, s, record, tail)) return 0;
  if (rec_release(db, position + s + 2, tail) != 1) return 0;
  return position;
}

int rec_release(Database* db, std::int32_t p, std::int32_t l) {
  if (db->free_space == nullptr) {
    // Without the index file the space cannot be entered; mark it free so
    // the storage-order walk skips it.
    return write_length_word(db, p, -l) ? 1 : -1;
  }
  // Neighbours in position order.
  bool has_next = false, has_prev = false;
  std::int32_t pn = 0, ln = 0, pp = 0, lp = 0;
  auto pk = position_key(p);
  std::int32_t value = 0;
  int r = db::cbt::find(db->free_space, pk, value);
  if (!cbt_ok(r)) return -1;
  Key key;
  if (r == 2 || r == 3) {
    if (!cbt_ok(db::cbt::key(db->free_space, key))) return -1;
    if (is_position_key(key)) {
      has_next = true;
      pn = position_from_key(key);
      ln = value;
    }
  }
  r = db::cbt::prev(db->free_space, value);
  if (!cbt_ok(r)) return -1;
  if (r == 1) {
    if (!cbt_ok(db::cbt::key(db->free_space, key))) return -1;
    if (is_position_key(key)) {
      has_prev = true;
      pp = position_from_key(key);
      lp = value;
    }
  }
  // Only blocks that touch are merged, and only while the merged block's
  // length still fits the length word.
  const bool prev_touches = has_prev && std::int64_t{pp} + lp + 2 == std::int64_t{p};
  const bool next_touches = has_next && std::int64_t{p} + l + 2 == std::int64_t{pn};
  const std::int64_t with_both = std::int64_t{lp} + l + ln + 4;
  const std::int64_t with_prev = std::int64_t{lp} + l + 2;
  const std::int64_t with_next = std::int64_t{l} + ln + 2;
  bool ok;
  if (prev_touches && next_touches && with_both <= kMaxBlockLength) {
    ok = change_free(db, pp, lp, pp, static_cast<std::int32_t>(with_both)) &&
         remove_free(db, pn, ln);
  } else if (prev_touches && with_prev <= kMaxBlockLength) {
    ok = change_free(db, pp, lp, pp, static_cast<std::int32_t>(with_prev));
  } else if (next_touches && with_next <= kMaxBlockLength) {
    ok = change_free(db, pn, ln, p, static_cast<std::int32_t>(with_next));
  } else {
    ok = enter_free(db, p, l);
  }
  return ok ? 1 : -1;
}

namespace {

// The data file through its window, as the walk's decoding reads it
// (data_blocks.h): the storage-order steps decode their length words there.
class CachedBytes {
 public:
  explicit CachedBytes(Database* db) : db_(db) {}
  std::int64_t size() const { return db_->data ? db_->cache.length(*db_->data) : -1; }
  const std::uint8_t* at(std::int64_t p, std::size_t n) {
    return db_->cache.view(*db_->data, static_cast<std::uint64_t>(p), n);
  }

 private:
  Database* db_;
};

// Steps from `position` over free blocks to the next record; a length word
// of 0 is stepped over as 2 bytes.
std::int32_t skip_free(Database* db, std::int64_t position) {
  CachedBytes bytes(db);
  for (;;) {
    if (position > INT32_MAX - 2) return -3;
    const db::Block b = db::block_head(bytes, position);
    if ((b.faults & (db::kNoLengthWord | db::kUnreadable)) != 0) return -3;
    if ((b.faults & db::kZeroLength) == 0 && !b.free) return static_cast<std::int32_t>(position);
    position = b.next();
  }
}

}  // namespace

std::int32_t rec_first(Database* db) { return skip_free(db, db->first_record); }

std::int32_t rec_next(Database* db, std::int32_t position) {
  CachedBytes bytes(db);
  const db::Block b =
      position < db->first_record ? db::Block{} : db::block_head(bytes, position);
  if (position < db->first_record || (b.faults & (db::kNoLengthWord | db::kUnreadable)) != 0) {
    db_error = kDbFileError;
    return -1;
  }
  return skip_free(db, b.next());
}

int rec_write_header(Database* db) {
  Bytes names;
  for (const auto& name : db->field_names) {
    std::string_view v = db::stored_value(name);
    names.insert(names.end(), v.begin(), v.end());
    names.push_back(0);
  }
  if (names.size() > 0xFFFF || db->field_names.size() > 0xFFFF) {
    db_error = kDbFileError;
    return -1;
  }
  if (!write_bytes(db, 4, names)) return -1;
  std::uint8_t head[4];
  db::put16(head, static_cast<std::uint16_t>(names.size()));
  db::put16(head + 2, static_cast<std::uint16_t>(db->field_names.size()));
  if (!write_bytes(db, 0, head)) return -1;
  db->field_count = static_cast<std::uint16_t>(db->field_names.size());
  db->first_record = static_cast<std::int32_t>(4 + names.size());
  return 1;
}

int rec_read_header(Database* db) {
  std::uint8_t head[4];
  if (!read_bytes(db, 0, head)) {
    db_error = kDbFileError;
    return -1;
  }
  const std::uint16_t n = db::get16(head);
  const std::uint16_t f = db::get16(head + 2);
  Bytes names(n);
  if (!read_bytes(db, 4, names)) {
    db_error = kDbFileError;
    return -1;
  }
  // Split into F names; a name block that holds fewer gives empty names.
  db->field_names.clear();
  std::size_t at = 0;
  for (std::uint16_t i = 0; i < f; ++i) {
    std::size_t end = at;
    while (end < names.size() && names[end] != 0) ++end;
    db->field_names.emplace_back(names.begin() + static_cast<long>(at),
                                 names.begin() + static_cast<long>(end));
    at = end < names.size() ? end + 1 : end;
  }
  db->field_count = f;
  db->first_record = 4 + n;
  return 1;
}
