// Whether a database's data file and index file agree: the data file's block
// chain (its invariants 2 to 4, data_file.cc) and its entries in the index
// file (invariants 5 and 6). Made to run at every start of the program: the
// data file is read in large pieces, each record's keys are taken as a
// 64-bit hash while its bytes are at hand, and the index file's entries are
// visited leaf by leaf (cbt_scan) and compared with those hashes, so that
// thirty years of notes take a few milliseconds.
//
// Each breach is a line "data file: invariant N: ..." as the database check
// names them. Nothing here changes the files.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "platform/os/file_system.h"

namespace db {

// The blocks of the data file of an open database in storage order, as far
// as the chain holds, and the hash of each record's key in each index.
struct DataWalk {
  struct Block {
    std::int32_t position = 0;
    std::int32_t length = 0;  // without the length word, free blocks positive too
    bool free = false;
  };
  std::vector<Block> blocks;
  // By index number (1-96): the key hash of each record, in storage order;
  // empty for numbers that are no index of the database.
  std::vector<std::vector<std::uint64_t>> key_hashes;
  bool read = false;  // the file could be read to its end or to a break
};

// Walks the data file's blocks from the first record position; breaches of
// invariants 2, 3 and 4 are appended to `problems`. The walk stops at a
// break of the chain.
DataWalk walk_data_file(Database* db, std::vector<std::string>& problems);

// The same walk, handing each block to `each` as it is met, with the bytes
// after its length word (a record's; empty for a free block), valid during
// the call.
using DataBlockVisit = std::function<void(const DataWalk::Block&, std::span<const std::uint8_t>)>;
DataWalk walk_data_file(Database* db, std::vector<std::string>& problems,
                        const DataBlockVisit& each);

// The breaches of invariants 5 and 6 between the walk and the index file of
// an open database (with its index file), appended to `problems`: every
// entry of an index leads to a record start holding its key, every record
// has one entry in each index, every free-space entry names a free block
// and every free block has both of its entries. A walk of the index file
// that meets damage is a problem of its own ("index file: ...").
void check_agreement(Database* db, const DataWalk& walk, std::vector<std::string>& problems);

// The breaches of the index file's own invariants (btree_format.h) of an
// open database with its index file, each "index file: invariant N: ...".
void check_index_file(Database* db, std::vector<std::string>& problems);

// Invariant 1 of a data file, read from an open file.
void check_data_header(platform::File& file, std::vector<std::string>& problems);

// The hash under which keys that the ordinary comparison takes as equal
// (letters a-z as A-Z) are equal.
std::uint64_t key_hash(std::string_view key);

// The bytes of a key as hexadecimal pairs: "01 4E 00".
std::string hex_key(std::string_view key);

}  // namespace db
