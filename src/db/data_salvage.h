// Finding every record of a damaged data file that can still be read, for
// a repair. The walk follows the block chain (data_file.cc) from the first
// record position, through the data file's one walk (data_blocks.h); a
// block it cannot take (a length word that is 0, over 32767 or runs past
// the end; a record that does not hold its values within its length) does
// not end it:
//   - a record whose values are whole within a few bytes past where its
//     length word says it ends, followed there by a valid block (or the end
//     of the file), is taken with the length its values give (its length
//     word was damaged);
//   - otherwise the walk skips the damaged stretch and picks the chain up
//     again at the next position that starts a valid block followed by
//     another valid block or the end of the file, or that an index entry
//     names.
// Besides, every position that an entry of an index of the index file
// names (as far as its leaves can be walked) and that holds a valid record
// with the entry's key in that index is taken, so that a record the chain
// lost but the index still reaches is kept (an index file of another state
// of the data file leads to no record but those with its keys).
//
// Invariants: each record is taken once, in storage order; a record is
// taken only when its F values, each ended by a 0, lie within the bytes the
// walk gives it; nothing here changes the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "db/database.h"

namespace db {

// The records found and what could not be read.
struct Salvage {
  std::vector<std::int32_t> positions;  // of the records taken, ascending
  std::vector<DbRecord> records;        // in the same order
  std::size_t damaged_stretches = 0;    // stretches of the file passed over
  std::size_t lost_entries = 0;  // positions index entries name that hold no readable record
  bool read = false;             // the data file could be read
};

// An entry of an index: the record position it names, the hash of its key
// (key_hash, db_agreement.h), and the index's key fields.
struct SalvageEntry {
  std::int32_t position = 0;
  std::uint64_t key_hash = 0;
  std::uint8_t index = 0;
  const std::vector<std::uint16_t>* fields = nullptr;
};

// The walk of the bytes of a data file whose records hold `fields` values
// and start at `first`, with the entries of its indexes.
Salvage salvage_records(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t fields,
                        const std::vector<SalvageEntry>& entries);

}  // namespace db
