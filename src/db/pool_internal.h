// The buffer pool's records and its part of the engine state: every pool
// and every file opened in one. Used by the pool layer and by the owner of
// the engine state (engine.cc), not by the layers above, which see only
// pool.h.
//
// A pool's buffers are one array, their data areas one allocation (buffer
// i's data lies at data + i * buffer_size), so that the buffer of a data
// pointer is found by arithmetic. The recency list runs through the buffers
// by index; a table maps each (file, block) held to its buffer, so that a
// lookup costs the same whatever the number of buffers.
//
// Invariants: an empty buffer has file -1 and block -1, is unchanged and has
// no marks;
// (file, block) is held by at most one buffer of a pool, and `held` has an
// entry for exactly the buffers that hold a block; the recency list holds
// every buffer once; every pool and pool file handed out is on its list
// until released; pool file handles are never reused.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "db/pool.h"

struct PoolBuffer {
  int pins = 0;
  int file = -1;            // the pool file's handle, -1 when empty
  std::int64_t block = -1;  // block number, -1 when empty
  int block_size = 0;       // bytes read and written for this block
  bool changed = false;
  // What a caller found of the block's bytes (pool_block_marks): 0 whenever
  // the bytes may have changed since (read, made, handed back changed).
  std::uint32_t marks = 0;
  int more_recent = -1;  // the neighbour towards the most recently used end
  int less_recent = -1;  // the neighbour towards the least recently used end
};

// The data areas come from calloc: zero like the rest, but a large pool's
// pages are the system's zero pages until a buffer is first used, so a
// command that uses few buffers does not touch them all.
struct CallocFree {
  void operator()(std::uint8_t* p) const { std::free(p); }
};

struct Pool {
  int buffer_size = 0;
  platform::FileSystem* files = nullptr;
  std::vector<PoolBuffer> buffers;
  // The data areas, buffer after buffer.
  std::unique_ptr<std::uint8_t[], CallocFree> data;
  int most_recent = -1;  // ends of the recency list
  int least_recent = -1;
  // The buffer holding each (file, block), keyed by file << 32 | block.
  std::unordered_map<std::uint64_t, int> held;
  int changed = 0;                       // buffers marked changed
  std::vector<std::uint8_t> read_ahead;  // the bytes of the last read of a run of blocks
};

struct PoolFile {
  int handle = -1;
  std::unique_ptr<platform::File> file;
  Pool* pool = nullptr;
  int block_size = 0;
  // The blocks the file is known to have (asked of the file at its first
  // read of a run of blocks, raised by every block written); -1 not yet.
  std::int64_t blocks = -1;
  // The buffers of the blocks last looked up, by block number modulo its
  // size (-1: none): a hint, taken only when that buffer still holds the
  // block, that spares most lookups the table.
  std::array<int, 64> recent;
  PoolFile() { recent.fill(-1); }
};

namespace db {

struct PoolState {
  std::vector<std::unique_ptr<Pool>> pools;
  std::vector<std::unique_ptr<PoolFile>> files;
  int next_handle = 1;  // the handle of the next file opened
  // The file last found open with its pool, while no file or pool has been
  // let go since (forgets counts those): most calls name the same file.
  const PoolFile* checked = nullptr;
  std::uint64_t forgets = 0;
  std::uint64_t checked_at = 0;
};

// The pool layer's part of the engine state.
PoolState& pool_state();

}  // namespace db
