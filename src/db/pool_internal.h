// The buffer pool's records and its part of the engine state: every pool
// and every file opened in one. Used by the pool layer and by the owner of
// the engine state (engine.cc), not by the layers above, which see only
// pool.h.
//
// Invariants: an empty buffer has file -1 and block -1 and is unchanged;
// (file, block) is held by at most one buffer of a pool; every pool and pool
// file handed out is on its list until released; pool file handles are
// never reused.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "db/pool.h"

struct PoolBuffer {
  int pins = 0;
  int file = -1;            // the pool file's handle, -1 when empty
  std::int64_t block = -1;  // block number, -1 when empty
  int block_size = 0;       // bytes read and written for this block
  bool changed = false;
  std::unique_ptr<std::uint8_t[]> data;
};

struct Pool {
  int buffer_size = 0;
  platform::FileSystem* files = nullptr;
  std::list<PoolBuffer> buffers;  // front: most recently used
};

struct PoolFile {
  int handle = -1;
  std::unique_ptr<platform::File> file;
  Pool* pool = nullptr;
  int block_size = 0;
};

namespace db {

struct PoolState {
  std::vector<std::unique_ptr<Pool>> pools;
  std::vector<std::unique_ptr<PoolFile>> files;
  int next_handle = 1;  // the handle of the next file opened
};

// The pool layer's part of the engine state.
PoolState& pool_state();

}  // namespace db
