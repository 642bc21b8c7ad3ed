// The B+tree layer's life cycle: initialisation with its buffer pool, index
// files created and opened (one open file record per path, shared by all of
// its cursors), flushing with the header written last, closing.
//
// The header words live in the open file record and reach block 0 only when
// the file is flushed (and so when its last cursor closes): a file changed
// but never flushed has a stale header on disk.
#include "db/btree.h"

#include <algorithm>

#include "db/btree_internal.h"
#include "platform/os/os.h"

using db::btree_state;
using db::btree::fail;
using db::btree::OpenFile;

namespace {

// Paths are compared as plain text, so two opens share one record, and with it one header and one
// pool file, only when they spell the path alike.
OpenFile* find_open_file(const std::string& path) {
  for (auto& f : btree_state().open_files)
    if (f->path == path) return f.get();
  return nullptr;
}

// Only addresses are compared, so the file pointer is not followed here. The error code is set on
// a miss because callers such as cbt_flush return -1 without setting one.
bool file_known(const OpenFile* file) {
  auto& files = btree_state().open_files;
  bool known =
      std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.get() == file; });
  if (!known) cbt_error = kCbtUnknownFile;
  return known;
}

void drop_open_file(OpenFile* file) {
  btree_state().open_files.remove_if([&](const auto& f) { return f.get() == file; });
}

void drop_cursor(CbtCursor* cursor) {
  btree_state().cursors.remove_if([&](const auto& c) { return c.get() == cursor; });
}

// Leaves the file's cursor count alone: the caller has set it to 1 or raised it beforehand. A
// count out of step with the cursor list would close the file too early or never.
CbtCursor* make_cursor(OpenFile* file, CbtCompare compare) {
  auto cursor = std::make_unique<CbtCursor>();
  cursor->file = file;
  cursor->compare = compare ? compare : db::compare_ordinary;
  btree_state().cursors.push_back(std::move(cursor));
  return btree_state().cursors.back().get();
}

OpenFile* new_open_file(const std::string& path) {
  auto file = std::make_unique<OpenFile>();
  file->path = path;
  btree_state().open_files.push_back(std::move(file));
  return btree_state().open_files.back().get();
}

// The order matters: cursor->file may be read only once the cursor is found among the live ones,
// since a closed cursor's memory is gone.
bool cursor_and_file_known(const CbtCursor* cursor) {
  return db::btree::cursor_known(cursor) && file_known(cursor->file);
}

}  // namespace

// A non-null pool is what marks the layer as initialised. When pool_create fails the pool stays
// null, so a later call may try again.
int cbt_init(int buffer_count, int buffer_size, platform::FileSystem* files) {
  auto& e = btree_state();
  if (e.pool) return fail(kCbtAlreadyInitialised), -1;
  if (buffer_count == 0) buffer_count = 5;
  if (buffer_count < 4) buffer_count = 4;
  if (buffer_size <= 0 || buffer_size < 26) buffer_size = 512;
  e.files = files ? files : &platform::os().files();
  e.pool = pool_create(buffer_size, buffer_count, e.files);
  if (!e.pool) return fail(kCbtOutOfMemory), -1;
  // Kept as the upper limit for block sizes in cbt_create and as the base of cbt_key_limit.
  e.buffer_size = buffer_size;
  return 1;
}

int cbt_shutdown() {
  auto& e = btree_state();
  if (!e.pool) return fail(kCbtNotInitialised), -1;
  int result = 1;
  int first_error = kCbtOk;
  while (!e.cursors.empty()) {
    CbtCursor* cursor = e.cursors.front().get();
    if (cbt_close(cursor) != 1) {
      if (first_error == kCbtOk) first_error = cbt_error;
      result = -1;
      // A cursor that cannot be flushed is released anyway.
      OpenFile* file = cursor->file;
      drop_cursor(cursor);
      if (--file->cursors <= 0) {
        pool_close_file(file->pool_file);
        drop_open_file(file);
      }
    }
  }
  if (pool_destroy(e.pool) != 1) {
    // The first failure is held in a local because later closes may overwrite cbt_error; it is put
    // back just before returning.
    if (first_error == kCbtOk) first_error = kCbtFlushFailed;
    result = -1;
  }
  // The layer counts as uninitialised from here on, even after a failed flush, so cbt_init can be
  // called again.
  e.pool = nullptr;
  e.files = nullptr;
  e.spare_nodes.clear();
  e.buffer_size = 0;
  if (result != 1) cbt_error = first_error;
  return result;
}

// Every argument check comes before the old file is removed, so a refused call leaves it
// untouched. The open file record is made only after the last step that can fail, so an error
// leaves no half-filled record behind.
CbtCursor* cbt_create(const std::string& path, CbtCompare compare, int block_size) {
  auto& e = btree_state();
  if (!e.pool) return fail(kCbtNotInitialised), nullptr;
  if (block_size == 0) block_size = db::btree::kDefaultBlockSize;
  if (block_size < db::btree::kMinBlockSize) block_size = db::btree::kMinBlockSize;
  if (block_size > e.buffer_size) return fail(kCbtBlockTooBig), nullptr;
  // Truncating a file that cursors still use would pull their tree away.
  if (OpenFile* open = find_open_file(path); open && open->cursors > 0)
    return fail(kCbtCannotCreate), nullptr;

  {
    e.files->remove(path);
    auto file = e.files->create_exclusive(path, 0600);
    if (!file) return fail(kCbtCannotCreate), nullptr;
    std::uint8_t word[2];
    // pool_open_file gets just a path and a pool, no block size, so the file must already carry
    // its block size in its first two bytes, written and closed, before that call.
    db::btree::put16(word, static_cast<std::uint16_t>(block_size));
    const bool written = (*file)->write_at(0, word).ok();
    const bool closed = (*file)->close().ok();
    if (!written || !closed) return fail(kCbtWriteFailed), nullptr;
  }
  PoolFile* pool_file = pool_open_file(path, e.pool);
  if (!pool_file) {
    return fail(pool_error == kPoolBlockTooBig ? kCbtBlockTooBig : kCbtCannotOpen), nullptr;
  }
  db::CbtHeader header;
  header.block_size = static_cast<std::uint16_t>(block_size);
  // Block 0 is the header block. It now gets the full header, describing an empty tree: root,
  // leaves, free list and height are all 0.
  std::uint8_t* data = pool_new_block(pool_file, 0);
  if (!data) {
    pool_close_file(pool_file);
    return fail(kCbtNoNewBlock), nullptr;
  }
  db::btree::encode_header(header,
                           std::span<std::uint8_t>(data, static_cast<std::size_t>(block_size)));
  if (pool_release_changed(pool_file, data, true) != 1) {
    pool_close_file(pool_file);
    return fail(kCbtWriteFailed), nullptr;
  }
  OpenFile* file = find_open_file(path);
  if (!file) file = new_open_file(path);
  file->header = header;
  file->check_word = db::btree::header_check_word(header);
  file->pool_file = pool_file;
  file->cursors = 1;
  return make_cursor(file, compare);
}

// The first open reads and verifies block 0; further opens of the same path only add a cursor to
// the record. Two opens give a count of 2, and the file stays open until both cursors are
// released.
CbtCursor* cbt_open(const std::string& path, CbtCompare compare) {
  auto& e = btree_state();
  if (!e.pool) return fail(kCbtNotInitialised), nullptr;
  OpenFile* file = find_open_file(path);
  // The shared record must be used here rather than block 0, whose header may be older than the
  // changes made through the other cursors.
  if (file && file->cursors > 0) {
    ++file->cursors;
    return make_cursor(file, compare);
  }
  PoolFile* pool_file = pool_open_file(path, e.pool);
  if (!pool_file) {
    return fail(pool_error == kPoolBlockTooBig ? kCbtBlockTooBig : kCbtCannotOpen), nullptr;
  }
  db::CbtHeader header;
  std::uint8_t* data = pool_get_block(pool_file, 0);
  if (!data) {
    pool_close_file(pool_file);
    return fail(kCbtReadFailed), nullptr;
  }
  bool good = db::btree::decode_header(std::span<const std::uint8_t>(data, db::btree::kHeaderBytes),
                                       &header);
  pool_release(pool_file, data);
  // A header with a good check word but a block size below the minimum is refused with the same
  // code. The block has already been handed back, so the pool file can be closed.
  if (!good || header.block_size < db::btree::kMinBlockSize) {
    pool_close_file(pool_file);
    return fail(kCbtBadCheckWord), nullptr;
  }
  if (!file) file = new_open_file(path);
  file->header = header;
  file->check_word = db::btree::header_check_word(header);
  file->pool_file = pool_file;
  file->cursors = 1;
  return make_cursor(file, compare);
}

// Changed blocks go out first; if that fails, block 0 is not touched and keeps its earlier header.
// The record's header is then encoded into block 0, which makes the file agree with memory again.
int cbt_flush(CbtCursor* cursor) {
  if (!cursor_and_file_known(cursor)) return -1;
  OpenFile* file = cursor->file;
  if (pool_flush_file(file->pool_file) != 1) return fail(kCbtFlushFailed), -1;
  std::uint8_t* data = pool_get_block(file->pool_file, 0);
  if (!data) return fail(kCbtReadFailed), -1;
  db::btree::encode_header(
      file->header,
      std::span<std::uint8_t>(data, static_cast<std::size_t>(file->header.block_size)));
  file->check_word = db::btree::header_check_word(file->header);
  if (pool_release_changed(file->pool_file, data, true) != 1) return fail(kCbtWriteFailed), -1;
  return 1;
}

// If the flush fails, the cursor and the count are unchanged: the caller can try again or give up
// through cbt_abandon.
int cbt_close(CbtCursor* cursor) {
  if (!cursor_and_file_known(cursor)) return -1;
  if (cbt_flush(cursor) != 1) return -1;
  // The file pointer is taken first because drop_cursor frees the cursor.
  OpenFile* file = cursor->file;
  drop_cursor(cursor);
  if (--file->cursors > 0) return 1;
  // The result is kept while the record is dropped, so even a failed close leaves no record of the
  // path.
  int closed = pool_close_file(file->pool_file);
  drop_open_file(file);
  if (closed != 1) return fail(kCbtCloseFailed), -1;
  return 1;
}

// While other cursors remain, the changed blocks stay in the pool and a later flush through one of
// them can still write them. Only the last cursor's release discards them.
int cbt_abandon(CbtCursor* cursor) {
  if (!cursor_and_file_known(cursor)) return -1;
  OpenFile* file = cursor->file;
  drop_cursor(cursor);
  if (--file->cursors > 0) return 1;
  pool_drop_file(file->pool_file);
  drop_open_file(file);
  return 1;
}

// Reads the header straight from disk, past the pool, so it also works before cbt_init. Changes
// not yet flushed do not show.
int cbt_block_size(const std::string& path) {
  auto file = db::cbt_file_system().open(path, platform::OpenMode::kReadOnly);
  if (!file) return fail(kCbtCannotOpen), -1;
  std::uint8_t bytes[db::btree::kHeaderBytes];
  if (!(*file)->read_at(0, bytes)) return fail(kCbtReadFailed), -1;
  db::CbtHeader header;
  if (!db::btree::decode_header(bytes, &header)) return fail(kCbtBadCheckWord), -1;
  return header.block_size;
}

namespace db {

// Copies the header from the open file record, so it includes changes that block 0 on disk does
// not have yet.
bool cbt_header(const CbtCursor* cursor, CbtHeader* header) {
  if (!cursor_and_file_known(cursor)) return false;
  *header = cursor->file->header;
  return true;
}

// Either output may be null when the caller does not want it.
bool cbt_position(const CbtCursor* cursor, CbtPosition* position, CbtPosition* mark) {
  if (!btree::cursor_known(cursor)) return false;
  if (position) *position = cursor->position;
  if (mark) *mark = cursor->mark;
  return true;
}

CbtCompare cbt_comparison(const CbtCursor* cursor) {
  return btree::cursor_known(cursor) ? cursor->compare : nullptr;
}

Pool* cbt_pool() { return btree_state().pool; }

PoolFile* cbt_pool_file(const CbtCursor* cursor) {
  return cursor_and_file_known(cursor) ? cursor->file->pool_file : nullptr;
}

FileSystem& cbt_file_system() {
  return btree_state().files ? *btree_state().files : platform::os().files();
}

// The limit follows the pool's buffers, not a file's block size: with 512-byte buffers and the 28
// bytes named in btree.h it is 484. A file with smaller blocks may refuse a shorter key.
int cbt_key_limit() {
  return btree_state().pool ? btree_state().buffer_size - btree::kKeyReserve : 0;
}

}  // namespace db
