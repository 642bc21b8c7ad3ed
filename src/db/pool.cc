// The block buffer pool. Buffers of one pool sit in one list ordered by
// recency: the most recently used end first, the least recently used end
// last. Lookups go through the pool's table of the blocks it holds; reuse
// walks from the least recently used end and takes the first unpinned
// buffer, writing it first when it is changed.
//
// Invariants: a pinned buffer is never reused or emptied; the records keep
// those of pool_internal.h.
#include "db/pool.h"

#include <algorithm>
#include <memory>
#include <new>

#include "db/pool_internal.h"
#include "platform/os/os.h"

int pool_error = kPoolOk;
int pool_os_error = 0;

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
  auto& state = pool_state();
  if (file != nullptr && file == state.checked && state.checked_at == state.forgets) return true;
  if (!file_known(file)) {
    pool_error = kPoolUnknownFile;
    return false;
  }
  if (!pool_known(file->pool)) {
    pool_error = kPoolUnknownPool;
    return false;
  }
  state.checked = file;
  state.checked_at = state.forgets;
  return true;
}

// Forgets the file check_file found last: a file or pool is let go.
void forget_checked() {
  ++pool_state().forgets;
  pool_state().checked = nullptr;
}

std::uint64_t held_key(int file, std::int64_t block) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(file)) << 32) |
         static_cast<std::uint32_t>(block);
}

std::uint8_t* data_of(Pool& pool, int i) {
  return pool.data.get() + static_cast<std::size_t>(i) * static_cast<std::size_t>(pool.buffer_size);
}

void set_changed(Pool& pool, PoolBuffer& buffer, bool changed) {
  if (buffer.changed != changed) pool.changed += changed ? 1 : -1;
  buffer.changed = changed;
}

bool write_buffer(Pool& pool, int i) {
  PoolBuffer& buffer = pool.buffers[static_cast<std::size_t>(i)];
  PoolFile* owner = file_by_handle(buffer.file);
  if (!owner) return false;
  auto offset =
      static_cast<std::uint64_t>(buffer.block) * static_cast<std::uint64_t>(buffer.block_size);
  if (owner->blocks >= 0) owner->blocks = std::max(owner->blocks, buffer.block + 1);
  return owner->file
      ->write_at(offset, std::span<const std::uint8_t>(data_of(pool, i),
                                                       static_cast<std::size_t>(buffer.block_size)))
      .ok();
}

void empty_buffer(Pool& pool, int i) {
  PoolBuffer& buffer = pool.buffers[static_cast<std::size_t>(i)];
  if (buffer.block != -1) {
    auto at = pool.held.find(held_key(buffer.file, buffer.block));
    if (at != pool.held.end() && at->second == i) pool.held.erase(at);
  }
  buffer.file = -1;
  buffer.block = -1;
  buffer.marks = 0;
  set_changed(pool, buffer, false);
}

// Makes buffer i hold (file, block); it is empty.
void hold(Pool& pool, int i, const PoolFile& file, std::uint32_t block) {
  PoolBuffer& buffer = pool.buffers[static_cast<std::size_t>(i)];
  buffer.file = file.handle;
  buffer.block = block;
  buffer.block_size = file.block_size;
  buffer.marks = 0;
  pool.held[held_key(file.handle, block)] = i;
}

// Moves buffer i to the most recently used end.
void touch(Pool& pool, int i) {
  if (pool.most_recent == i) return;
  PoolBuffer& buffer = pool.buffers[static_cast<std::size_t>(i)];
  // Out of the list...
  if (buffer.more_recent != -1)
    pool.buffers[static_cast<std::size_t>(buffer.more_recent)].less_recent = buffer.less_recent;
  if (buffer.less_recent != -1) {
    pool.buffers[static_cast<std::size_t>(buffer.less_recent)].more_recent = buffer.more_recent;
  } else {
    pool.least_recent = buffer.more_recent;
  }
  // ...and in again at its front.
  buffer.more_recent = -1;
  buffer.less_recent = pool.most_recent;
  pool.buffers[static_cast<std::size_t>(pool.most_recent)].more_recent = i;
  pool.most_recent = i;
}

// The least recently used unpinned buffer, written back first when changed;
// a changed buffer that cannot be written keeps its block and the walk goes
// on. -1 with code 3 when none is left.
int take_buffer(Pool& pool) {
  for (int i = pool.least_recent; i != -1;) {
    const PoolBuffer& buffer = pool.buffers[static_cast<std::size_t>(i)];
    if (buffer.pins == 0) {
      if (!buffer.changed || write_buffer(pool, i)) {
        empty_buffer(pool, i);
        return i;
      }
      pool_error = kPoolIoError;
    }
    i = buffer.more_recent;
  }
  pool_error = kPoolNoBuffer;
  return -1;
}

// While at least twice kReadAhead buffers are empty, a block read from a
// file brings the kReadAhead - 1 blocks after it along in the same read,
// into empty buffers (no block held is let go for them), so that a walk
// over much of a file costs a read per run of blocks instead of one per
// block. A pool too small to have so many empty buffers reads block by
// block.
constexpr std::size_t kReadAhead = 16;

// Reads `block` into buffer i (taken, not yet holding it) and the blocks
// after it, as far as the file reaches, that no buffer holds into empty
// buffers, with one read. False when the pool has too few empty buffers,
// the block is the file's last or the read fails; nothing was read then.
bool read_ahead(Pool& pool, PoolFile& file, std::uint32_t block, int i) {
  if (pool.buffers.size() - pool.held.size() < 2 * kReadAhead) return false;
  const auto size = static_cast<std::size_t>(file.block_size);
  if (file.blocks < 0) {
    const auto length = file.file->size();
    if (!length) return false;
    file.blocks = static_cast<std::int64_t>(*length) / file.block_size;
  }
  const std::int64_t run = std::min<std::int64_t>(kReadAhead, file.blocks - block);
  if (run < 2) return false;
  pool.read_ahead.resize(static_cast<std::size_t>(run) * size);
  if (!file.file->read_at(static_cast<std::uint64_t>(block) * size, pool.read_ahead)) return false;
  std::copy_n(pool.read_ahead.data(), size, data_of(pool, i));
  int empty = pool.least_recent;
  for (std::size_t k = 1; k < static_cast<std::size_t>(run); ++k) {
    const auto b = static_cast<std::uint32_t>(block + k);
    if (pool.held.contains(held_key(file.handle, b))) continue;
    while (empty != -1 &&
           (empty == i || pool.buffers[static_cast<std::size_t>(empty)].file != -1)) {
      empty = pool.buffers[static_cast<std::size_t>(empty)].more_recent;
    }
    if (empty == -1) break;
    const int into = empty;
    empty = pool.buffers[static_cast<std::size_t>(empty)].more_recent;
    std::copy_n(pool.read_ahead.data() + k * size, size, data_of(pool, into));
    hold(pool, into, file, b);
    // Out of the way of the empty buffers at the least recently used end,
    // which later blocks take first.
    touch(pool, into);
  }
  return true;
}

// The pinned buffer of the file whose data area is `data`, -1 when none.
int pinned_buffer(Pool& pool, int handle, const std::uint8_t* data) {
  const std::uint8_t* base = pool.data.get();
  const auto size = static_cast<std::size_t>(pool.buffer_size);
  if (data < base || data >= base + pool.buffers.size() * size) return -1;
  const auto offset = static_cast<std::size_t>(data - base);
  if (offset % size != 0) return -1;
  const int i = static_cast<int>(offset / size);
  const PoolBuffer& buffer = pool.buffers[static_cast<std::size_t>(i)];
  return buffer.file == handle && buffer.pins > 0 ? i : -1;
}

// Empties every unpinned buffer of the file; false when one was pinned.
bool empty_buffers_of(Pool& pool, int handle) {
  bool none_pinned = true;
  for (std::size_t i = 0; i < pool.buffers.size(); ++i) {
    if (pool.buffers[i].file != handle) continue;
    if (pool.buffers[i].pins > 0) {
      none_pinned = false;
      continue;
    }
    empty_buffer(pool, static_cast<int>(i));
  }
  return none_pinned;
}

}  // namespace

Pool* pool_create(int buffer_size, int buffer_count, platform::FileSystem* files) {
  auto pool = std::unique_ptr<Pool>(new (std::nothrow) Pool);
  if (!pool || buffer_size <= 0 || buffer_count <= 0) {
    pool_error = kPoolOutOfMemory;
    return nullptr;
  }
  pool->buffer_size = buffer_size;
  pool->files = files ? files : &platform::os().files();
  try {
    const auto count = static_cast<std::size_t>(buffer_count);
    pool->data.reset(
        static_cast<std::uint8_t*>(std::calloc(count, static_cast<std::size_t>(buffer_size))));
    if (!pool->data) throw std::bad_alloc();
    pool->buffers.resize(count);
    pool->held.reserve(count);
    // Each buffer joins at the least recently used end.
    for (int i = 0; i < buffer_count; ++i) {
      pool->buffers[static_cast<std::size_t>(i)].more_recent = i - 1;
      pool->buffers[static_cast<std::size_t>(i)].less_recent = i + 1 < buffer_count ? i + 1 : -1;
    }
    pool->most_recent = 0;
    pool->least_recent = buffer_count - 1;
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
  for (int i = pool->least_recent; i != -1;
       i = pool->buffers[static_cast<std::size_t>(i)].more_recent) {
    if (pool->buffers[static_cast<std::size_t>(i)].changed && !write_buffer(*pool, i)) {
      pool_error = kPoolIoError;
      result = -1;
    }
  }
  // Files still open in the pool are closed with it.
  forget_checked();
  std::erase_if(pool_state().files, [&](const auto& f) {
    if (f->pool != pool) return false;
    (void)f->file->close();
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
  auto opened = pool->files->open(path, platform::OpenMode::kReadWrite);
  pool_os_error = opened ? 0 : opened.error().number;
  if (!opened) {
    pool_error = kPoolIoError;
    return nullptr;
  }
  std::unique_ptr<platform::File> file = std::move(*opened);
  std::uint8_t word[2];
  if (!file->read_at(0, word)) {
    (void)file->close();
    pool_error = kPoolIoError;
    return nullptr;
  }
  int block_size = word[0] | (word[1] << 8);
  if (block_size > pool->buffer_size) {
    (void)file->close();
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
    if (!empty_buffers_of(*file->pool, file->handle)) {
      pool_error = kPoolStillPinned;
      result = -1;
    }
  }
  if (!file->file->close()) {
    pool_error = kPoolIoError;
    result = -1;
  }
  forget_checked();
  std::erase_if(pool_state().files, [&](const auto& f) { return f.get() == file; });
  return result;
}

int pool_drop_file(PoolFile* file) {
  if (!file_known(file)) {
    pool_error = kPoolUnknownFile;
    return -1;
  }
  int result = 1;
  if (pool_known(file->pool) && !empty_buffers_of(*file->pool, file->handle)) {
    pool_error = kPoolStillPinned;
    result = -1;
  }
  (void)file->file->close();
  forget_checked();
  std::erase_if(pool_state().files, [&](const auto& f) { return f.get() == file; });
  return result;
}

std::uint8_t* pool_get_block(PoolFile* file, std::uint32_t block, std::uint32_t* marks) {
  if (!check_file(file)) return nullptr;
  Pool& pool = *file->pool;
  int& hint = file->recent[block % file->recent.size()];
  if (hint >= 0 && static_cast<std::size_t>(hint) < pool.buffers.size()) {
    PoolBuffer& buffer = pool.buffers[static_cast<std::size_t>(hint)];
    if (buffer.file == file->handle && buffer.block == block) {
      ++buffer.pins;
      if (marks) *marks = buffer.marks;
      touch(pool, hint);
      return data_of(pool, hint);
    }
  }
  if (auto at = pool.held.find(held_key(file->handle, block)); at != pool.held.end()) {
    PoolBuffer& buffer = pool.buffers[static_cast<std::size_t>(at->second)];
    ++buffer.pins;
    if (marks) *marks = buffer.marks;
    touch(pool, at->second);
    hint = at->second;
    return data_of(pool, at->second);
  }
  const int i = take_buffer(pool);
  if (i < 0) return nullptr;
  auto size = static_cast<std::size_t>(file->block_size);
  if (!read_ahead(pool, *file, block, i) &&
      !file->file->read_at(static_cast<std::uint64_t>(block) * size,
                           std::span<std::uint8_t>(data_of(pool, i), size))) {
    pool_error = kPoolIoError;
    return nullptr;
  }
  hold(pool, i, *file, block);
  pool.buffers[static_cast<std::size_t>(i)].pins = 1;
  if (marks) *marks = 0;
  touch(pool, i);
  hint = i;
  return data_of(pool, i);
}

std::uint8_t* pool_held_block(PoolFile* file, std::uint32_t block, std::uint32_t* marks) {
  const int saved = pool_error;
  if (!check_file(file)) {
    pool_error = saved;
    return nullptr;
  }
  Pool& pool = *file->pool;
  int i = file->recent[block % file->recent.size()];
  if (i < 0 || static_cast<std::size_t>(i) >= pool.buffers.size() ||
      pool.buffers[static_cast<std::size_t>(i)].file != file->handle ||
      pool.buffers[static_cast<std::size_t>(i)].block != block) {
    const auto at = pool.held.find(held_key(file->handle, block));
    if (at == pool.held.end()) return nullptr;
    i = at->second;
  }
  ++pool.buffers[static_cast<std::size_t>(i)].pins;
  if (marks) *marks = pool.buffers[static_cast<std::size_t>(i)].marks;
  touch(pool, i);
  return data_of(pool, i);
}

std::uint8_t* pool_new_block(PoolFile* file, std::uint32_t block) {
  if (!check_file(file)) return nullptr;
  Pool& pool = *file->pool;
  // A buffer that still holds an older copy of the block is emptied, so the
  // block is never held twice.
  if (auto at = pool.held.find(held_key(file->handle, block));
      at != pool.held.end() && pool.buffers[static_cast<std::size_t>(at->second)].pins == 0) {
    empty_buffer(pool, at->second);
  }
  const int i = take_buffer(pool);
  if (i < 0) return nullptr;
  hold(pool, i, *file, block);
  pool.buffers[static_cast<std::size_t>(i)].pins = 1;
  std::fill_n(data_of(pool, i), pool.buffer_size, std::uint8_t{0});
  touch(pool, i);
  return data_of(pool, i);
}

int pool_release(PoolFile* file, std::uint8_t* data) {
  if (!check_file(file)) return -1;
  Pool& pool = *file->pool;
  const int i = pinned_buffer(pool, file->handle, data);
  if (i < 0) {
    pool_error = kPoolUnknownFile;
    return -1;
  }
  --pool.buffers[static_cast<std::size_t>(i)].pins;
  touch(pool, i);
  return 1;
}

int pool_release_changed(PoolFile* file, std::uint8_t* data, bool write_now) {
  if (!check_file(file)) return -1;
  Pool& pool = *file->pool;
  const int i = pinned_buffer(pool, file->handle, data);
  if (i < 0) {
    pool_error = kPoolUnknownFile;
    return -1;
  }
  PoolBuffer& buffer = pool.buffers[static_cast<std::size_t>(i)];
  --buffer.pins;
  buffer.marks = 0;
  touch(pool, i);
  if (write_now) {
    if (!write_buffer(pool, i)) {
      pool_error = kPoolIoError;
      return -1;
    }
    set_changed(pool, buffer, false);
  } else {
    set_changed(pool, buffer, true);
  }
  return 1;
}

std::uint32_t pool_block_marks(PoolFile* file, const std::uint8_t* data) {
  if (!check_file(file)) return 0;
  const int i = pinned_buffer(*file->pool, file->handle, data);
  return i < 0 ? 0 : file->pool->buffers[static_cast<std::size_t>(i)].marks;
}

void pool_mark_block(PoolFile* file, const std::uint8_t* data, std::uint32_t marks) {
  if (!check_file(file)) return;
  const int i = pinned_buffer(*file->pool, file->handle, data);
  if (i >= 0) file->pool->buffers[static_cast<std::size_t>(i)].marks = marks;
}

int pool_release_changed_marked(PoolFile* file, std::uint8_t* data, std::uint32_t marks) {
  if (pool_release_changed(file, data, false) != 1) return -1;
  // Still held: a released buffer keeps its block until it is taken.
  const Pool& pool = *file->pool;
  const auto i = static_cast<std::size_t>(data - pool.data.get()) /
                 static_cast<std::size_t>(pool.buffer_size);
  file->pool->buffers[i].marks = marks;
  return 1;
}

int pool_flush_file(PoolFile* file) {
  if (!check_file(file)) return -1;
  Pool& pool = *file->pool;
  int result = 1;
  if (pool.changed == 0) return result;
  for (int i = pool.least_recent; i != -1;
       i = pool.buffers[static_cast<std::size_t>(i)].more_recent) {
    PoolBuffer& buffer = pool.buffers[static_cast<std::size_t>(i)];
    if (buffer.file != file->handle || !buffer.changed) continue;
    if (write_buffer(pool, i)) {
      set_changed(pool, buffer, false);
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

int pool_changed_buffers(const Pool* pool) { return pool_known(pool) ? pool->changed : -1; }

int pool_file_block_size(const PoolFile* file) { return file_known(file) ? file->block_size : -1; }

Pool* pool_of(const PoolFile* file) { return file_known(file) ? file->pool : nullptr; }

}  // namespace db
