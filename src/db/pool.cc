// The block buffer pool. Buffers of one pool sit in one list ordered by
// recency: the front is the most recently used end, the back the least
// recently used end. Lookups walk from the front, reuse walks from the back
// and takes the first unpinned buffer, writing it first when it is changed.
//
// Invariants: a pinned buffer is never reused or emptied; the records keep
// those of pool_internal.h.
#include "db/pool.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "db/pool_internal.h"

int pool_error = kPoolOk;

namespace {

using db::pool_state;

bool pool_known(const Pool* pool) {
  const auto& pools = pool_state().pools;
  return pool &&
         std::any_of(pools.begin(), pools.end(), [&](const auto& p) { return p.get() == pool; });
}

bool file_known(const PoolFile* file) {
  const auto& files = pool_state().files;
  return file &&
         std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.get() == file; });
}

PoolFile* file_by_handle(int handle) {
  for (auto& f : pool_state().files)
    if (f->handle == handle) return f.get();
  return nullptr;
}

// Checks that the file is open and its pool exists; sets the code if not.
bool check_file(const PoolFile* file) {
  if (!file_known(file)) {
    pool_error = kPoolUnknownFile;
    return false;
  }
  if (!pool_known(file->pool)) {
    pool_error = kPoolUnknownPool;
    return false;
  }
  return true;
}

bool write_buffer(PoolBuffer& buffer) {
  PoolFile* owner = file_by_handle(buffer.file);
  if (!owner) return false;
  auto offset =
      static_cast<std::uint64_t>(buffer.block) * static_cast<std::uint64_t>(buffer.block_size);
  return owner->file->write_at(
      offset, std::span<const std::uint8_t>(buffer.data.get(),
                                            static_cast<std::size_t>(buffer.block_size)));
}

void empty_buffer(PoolBuffer& buffer) {
  buffer.file = -1;
  buffer.block = -1;
  buffer.changed = false;
}

using BufferIt = std::list<PoolBuffer>::iterator;

void touch(Pool& pool, BufferIt it) {
  if (it != pool.buffers.begin()) pool.buffers.splice(pool.buffers.begin(), pool.buffers, it);
}

// The least recently used unpinned buffer, written back first when changed;
// a changed buffer that cannot be written keeps its block and the walk goes
// on. end() with code 3 when none is left.
BufferIt take_buffer(Pool& pool) {
  for (auto it = std::prev(pool.buffers.end());; --it) {
    if (it->pins == 0) {
      if (!it->changed || write_buffer(*it)) {
        empty_buffer(*it);
        return it;
      }
      pool_error = kPoolIoError;
    }
    if (it == pool.buffers.begin()) break;
  }
  pool_error = kPoolNoBuffer;
  return pool.buffers.end();
}

BufferIt find_buffer(Pool& pool, int handle, std::uint8_t* data) {
  for (auto it = pool.buffers.begin(); it != pool.buffers.end(); ++it)
    if (it->data.get() == data && it->file == handle) return it;
  return pool.buffers.end();
}

}  // namespace

Pool* pool_create(int buffer_size, int buffer_count, platform::FileSystem* files) {
  auto pool = std::unique_ptr<Pool>(new (std::nothrow) Pool);
  if (!pool || buffer_size <= 0 || buffer_count <= 0) {
    pool_error = kPoolOutOfMemory;
    return nullptr;
  }
  pool->buffer_size = buffer_size;
  pool->files = files ? files : &platform::posix_file_system();
  try {
    for (int i = 0; i < buffer_count; ++i) {
      PoolBuffer buffer;
      buffer.data.reset(new std::uint8_t[static_cast<std::size_t>(buffer_size)]());
      pool->buffers.push_back(std::move(buffer));
    }
    pool_state().pools.push_back(std::move(pool));
  } catch (const std::bad_alloc&) {
    pool_error = kPoolOutOfMemory;
    return nullptr;
  }
  return pool_state().pools.back().get();
}

int pool_destroy(Pool* pool) {
  if (!pool_known(pool)) {
    pool_error = kPoolUnknownPool;
    return -1;
  }
  int result = 1;
  for (auto it = pool->buffers.rbegin(); it != pool->buffers.rend(); ++it) {
    if (it->changed && !write_buffer(*it)) {
      pool_error = kPoolIoError;
      result = -1;
    }
  }
  // Files still open in the pool are closed with it.
  std::erase_if(pool_state().files, [&](const auto& f) {
    if (f->pool != pool) return false;
    f->file->close();
    return true;
  });
  std::erase_if(pool_state().pools, [&](const auto& p) { return p.get() == pool; });
  return result;
}

PoolFile* pool_open_file(const std::string& path, Pool* pool) {
  if (!pool_known(pool)) {
    pool_error = kPoolUnknownPool;
    return nullptr;
  }
  auto file = pool->files->open(path, platform::OpenMode::kReadWrite);
  if (!file) {
    pool_error = kPoolIoError;
    return nullptr;
  }
  std::uint8_t word[2];
  if (!file->read_at(0, word)) {
    file->close();
    pool_error = kPoolIoError;
    return nullptr;
  }
  int block_size = word[0] | (word[1] << 8);
  if (block_size > pool->buffer_size) {
    file->close();
    pool_error = kPoolBlockTooBig;
    return nullptr;
  }
  auto record = std::make_unique<PoolFile>();
  record->handle = pool_state().next_handle++;
  record->file = std::move(file);
  record->pool = pool;
  record->block_size = block_size;
  pool_state().files.push_back(std::move(record));
  return pool_state().files.back().get();
}

int pool_close_file(PoolFile* file) {
  if (!file_known(file)) {
    pool_error = kPoolUnknownFile;
    return -1;
  }
  int result = 1;
  if (pool_known(file->pool)) {
    if (pool_flush_file(file) != 1) result = -1;
    for (auto& buffer : file->pool->buffers) {
      if (buffer.file != file->handle) continue;
      if (buffer.pins > 0) {
        pool_error = kPoolStillPinned;
        result = -1;
        continue;
      }
      empty_buffer(buffer);
    }
  }
  if (!file->file->close()) {
    pool_error = kPoolIoError;
    result = -1;
  }
  std::erase_if(pool_state().files, [&](const auto& f) { return f.get() == file; });
  return result;
}

int pool_drop_file(PoolFile* file) {
  if (!file_known(file)) {
    pool_error = kPoolUnknownFile;
    return -1;
  }
  int result = 1;
  if (pool_known(file->pool)) {
    for (auto& buffer : file->pool->buffers) {
      if (buffer.file != file->handle) continue;
      if (buffer.pins > 0) {
        pool_error = kPoolStillPinned;
        result = -1;
        continue;
      }
      empty_buffer(buffer);
    }
  }
  file->file->close();
  std::erase_if(pool_state().files, [&](const auto& f) { return f.get() == file; });
  return result;
}

std::uint8_t* pool_get_block(PoolFile* file, std::uint32_t block) {
  if (!check_file(file)) return nullptr;
  Pool& pool = *file->pool;
  for (auto it = pool.buffers.begin(); it != pool.buffers.end(); ++it) {
    if (it->file == file->handle && it->block == block) {
      ++it->pins;
      touch(pool, it);
      return it->data.get();
    }
  }
  auto it = take_buffer(pool);
  if (it == pool.buffers.end()) return nullptr;
  auto size = static_cast<std::size_t>(file->block_size);
  if (!file->file->read_at(static_cast<std::uint64_t>(block) * size,
                           std::span<std::uint8_t>(it->data.get(), size))) {
    pool_error = kPoolIoError;
    return nullptr;
  }
  it->file = file->handle;
  it->block = block;
  it->block_size = file->block_size;
  it->changed = false;
  it->pins = 1;
  touch(pool, it);
  return it->data.get();
}

std::uint8_t* pool_new_block(PoolFile* file, std::uint32_t block) {
  if (!check_file(file)) return nullptr;
  Pool& pool = *file->pool;
  // A buffer that still holds an older copy of the block is emptied, so the
  // block is never held twice.
  for (auto& buffer : pool.buffers) {
    if (buffer.file == file->handle && buffer.block == block && buffer.pins == 0)
      empty_buffer(buffer);
  }
  auto it = take_buffer(pool);
  if (it == pool.buffers.end()) return nullptr;
  it->pins = 1;
  it->file = file->handle;
  it->block = block;
  it->block_size = file->block_size;
  it->changed = false;
  std::fill_n(it->data.get(), pool.buffer_size, std::uint8_t{0});
  touch(pool, it);
  return it->data.get();
}

int pool_release(PoolFile* file, std::uint8_t* data) {
  if (!check_file(file)) return -1;
  Pool& pool = *file->pool;
  auto it = find_buffer(pool, file->handle, data);
  if (it == pool.buffers.end() || it->pins == 0) {
    pool_error = kPoolUnknownFile;
    return -1;
  }
  --it->pins;
  touch(pool, it);
  return 1;
}

int pool_release_changed(PoolFile* file, std::uint8_t* data, bool write_now) {
  if (!check_file(file)) return -1;
  Pool& pool = *file->pool;
  auto it = find_buffer(pool, file->handle, data);
  if (it == pool.buffers.end() || it->pins == 0) {
    pool_error = kPoolUnknownFile;
    return -1;
  }
  --it->pins;
  touch(pool, it);
  if (write_now) {
    if (!write_buffer(*it)) {
      pool_error = kPoolIoError;
      return -1;
    }
    it->changed = false;
  } else {
    it->changed = true;
  }
  return 1;
}

int pool_flush_file(PoolFile* file) {
  if (!check_file(file)) return -1;
  int result = 1;
  for (auto it = file->pool->buffers.rbegin(); it != file->pool->buffers.rend(); ++it) {
    if (it->file != file->handle || !it->changed) continue;
    if (write_buffer(*it)) {
      it->changed = false;
    } else {
      pool_error = kPoolIoError;
      result = -1;
    }
  }
  return result;
}

namespace db {

int pool_buffer_size(const Pool* pool) { return pool_known(pool) ? pool->buffer_size : -1; }

int pool_pinned_buffers(const Pool* pool) {
  if (!pool_known(pool)) return -1;
  return static_cast<int>(std::count_if(pool->buffers.begin(), pool->buffers.end(),
                                        [](const auto& b) { return b.pins > 0; }));
}

int pool_changed_buffers(const Pool* pool) {
  if (!pool_known(pool)) return -1;
  return static_cast<int>(std::count_if(pool->buffers.begin(), pool->buffers.end(),
                                        [](const auto& b) { return b.changed; }));
}

int pool_file_block_size(const PoolFile* file) { return file_known(file) ? file->block_size : -1; }

Pool* pool_of(const PoolFile* file) { return file_known(file) ? file->pool : nullptr; }

}  // namespace db
