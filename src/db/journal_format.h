// The rollback journal file (NAME.JNL beside NAME.DB and NAME.IDX): the
// bytes of a database's files as they were before a change, so that a change
// cut short by a crash can be undone at the next open. Field by field,
// little-endian:
//
//   Offset  Size    Meaning
//   ------  ------  --------------------------------------------------------
//        0  8       "PLNFXJNL"
//        8  4       format version, 2
//       12  8       T: the journal's whole length in bytes
//       20  16      the identity of the database it belongs to (db_identity.h)
//       36  8       K: the number of the commit it undoes
//       44  4       F: number of files (2: the data file, then the index
//                   file)
//       48  16 * F  each file's length before the change, then its length
//                   after it (both 2^64 - 1 for a file the change left alone)
//   48+16F  ...     entries, one after the other:
//                     1 byte  the file's number (0 to F - 1)
//                     8       offset of the bytes in that file
//                     4       L: number of bytes
//                     L       the bytes as they were before the change
//   end-8   4       number of entries
//   end-4   4       CRC-32 (IEEE 802.3) of every byte before it
//
// Invariants:
//  1. A journal is whole when its magic and version match, T is the file's
//     length, the entries fill exactly the room between the lengths and the
//     count, the count matches and the CRC-32 matches. The first 48 bytes
//     tell how long it is, so a reader never takes in more than T bytes,
//     and refuses a T larger than the files it would undo could need.
//  2. Every entry lies within its file's length before the change, and no
//     file's length after the change is less than before (a commit only
//     writes and grows); the files, while the change is under way, are
//     between the two lengths.
//  3. A journal undoes commit K of the database of its identity, and is
//     played back only onto that database while the identity file says
//     K - 1 (db_identity.h, invariant 4); a journal not whole was cut short
//     while it was written, before any byte of the database files changed
//     (the files are changed only after their journal is whole on the
//     disk).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace db::journal {

struct Entry {
  std::uint8_t file = 0;
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> bytes;
};

// The length recorded for a file the change left alone.
inline constexpr std::uint64_t kLengthKept = ~std::uint64_t{0};
inline constexpr std::size_t kHeaderBytes = 48;

struct Header {
  std::uint64_t total = 0;  // T
  std::array<std::uint8_t, 16> identity{};
  std::uint64_t commit = 0;  // K
  std::uint32_t files = 0;   // F
};

struct Contents {
  std::array<std::uint8_t, 16> identity{};
  std::uint64_t commit = 0;
  std::vector<std::uint64_t> lengths;        // each file's length before the change
  std::vector<std::uint64_t> lengths_after;  // and after it
  std::vector<Entry> entries;
};

// The whole journal file of the contents.
std::vector<std::uint8_t> encode(const Contents& contents);
// The fixed head of a journal (its first kHeaderBytes bytes); nothing when
// the magic or the version does not match.
std::optional<Header> decode_header(std::span<const std::uint8_t> head);
// The contents of a journal file; nothing when it is not whole
// (invariant 1) or breaks invariant 2.
std::optional<Contents> decode(std::span<const std::uint8_t> bytes);

// The CRC-32 of IEEE 802.3 (as zlib computes it).
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace db::journal
