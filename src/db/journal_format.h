// The rollback journal file (NAME.JNL beside NAME.DB and NAME.IDX): the
// bytes of a database's files as they were before a change, so that a change
// cut short by a crash can be undone at the next open. Field by field,
// little-endian:
//
//   Offset  Size    Meaning
//   ------  ------  --------------------------------------------------------
//        0  8       "PLNFXJNL"
//        8  4       format version, 1
//       12  4       F: number of files (2: the data file, then the index file)
//       16  8 * F   each file's length before the change
//   16+8F   ...     entries, one after the other:
//                     1 byte  the file's number (0 to F - 1)
//                     8       offset of the bytes in that file
//                     4       L: number of bytes
//                     L       the bytes as they were before the change
//   end-8   4       number of entries
//   end-4   4       CRC-32 (IEEE 802.3) of every byte before it
//
// Invariants: a journal is valid only when it is whole: the magic and the
// version match, the entries fill exactly the room between the lengths and
// the count, the count matches, and the CRC-32 matches. A journal that is
// not valid was cut short while it was written, before any byte of the
// database files changed (the files are changed only after their journal
// is whole on the disk), so it is dropped unread.
#pragma once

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

struct Contents {
  std::vector<std::uint64_t> lengths;  // each file's length before the change
  std::vector<Entry> entries;
};

// The whole journal file of the contents.
std::vector<std::uint8_t> encode(const Contents& contents);
// The contents of a journal file; nothing when it is not valid.
std::optional<Contents> decode(std::span<const std::uint8_t> bytes);

// The CRC-32 of IEEE 802.3 (as zlib computes it).
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace db::journal
