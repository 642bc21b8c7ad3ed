// Whether a database's data file and index file agree: the data file's block
// chain (its invariants 2 to 4, data_file.cc) and its entries in the index
// file (invariants 5 and 6). Made to run at every start of the program: the
// data file is read whole in one read, the index file's entries are visited
// leaf by leaf (cbt_scan), and nothing is allocated per record or entry
// beyond a few numbers, so that thirty years of notes take a few
// milliseconds.
//
// Each breach is a line "data file: invariant N: ..." as the database check
// names them. Nothing here changes the files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "platform/os/file_system.h"

namespace db {

// The data file of an open database, read whole, and its blocks in storage
// order as far as the chain holds.
struct DataWalk {
  struct Block {
    std::int32_t position = 0;
    std::int32_t length = 0;  // without the length word, free blocks positive too
    bool free = false;
    // Records: where in value_starts the F + 1 offsets of the record begin
    // (the start of each value in `file`, then the end of the F-th after
    // its 0); -1 when the record holds fewer than F values.
    std::int64_t values = -1;
  };
  std::vector<std::uint8_t> file;
  std::vector<Block> blocks;
  std::vector<std::uint32_t> value_starts;
  std::size_t field_count = 0;
  bool read = false;  // the file could be read

  // The i-th value of a record block (empty beyond those it holds).
  std::string_view value(const Block& block, std::size_t i) const;
};

// Reads the data file and walks its blocks from the first record position;
// breaches of invariants 2, 3 and 4 are appended to `problems`. The walk
// stops at a break of the chain.
DataWalk walk_data_file(Database* db, std::vector<std::string>& problems);

// The breaches of invariants 5 and 6 between the walk and the index file of
// an open database (with its index file), appended to `problems`: every
// entry of an index leads to a record start holding its key, every record
// has one entry in each index, every free-space entry names a free block
// and every free block has both of its entries. A walk of the index file
// that meets damage is a problem of its own ("index file: ...").
void check_agreement(Database* db, const DataWalk& walk, std::vector<std::string>& problems);

// Invariant 1 of a data file, read from an open file.
void check_data_header(platform::File& file, std::vector<std::string>& problems);

// The bytes of a key as hexadecimal pairs: "01 4E 00".
std::string hex_key(std::string_view key);

}  // namespace db
