// The block buffer pool: one set of equal buffers shared by every open index
// file. It keeps recently used blocks in memory, lets the B+tree code pin the
// blocks it works on, writes changed blocks back only when their buffer is
// reused, the file is flushed or closed, or the pool is destroyed, and reuses
// the least recently used unpinned buffer.
//
// Invariants: a pinned buffer is never reused or emptied; a buffer is empty
// (file and block -1), clean, or changed; a block of a file is held by at most
// one buffer; block n of a file with block size B lies at byte n * B.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/file_system.h"

namespace db {
// The engine reads and writes its files through the platform's file layer.
using platform::FaultyFileSystem;
using platform::File;
using platform::FileSystem;
using platform::OpenMode;
}  // namespace db

struct Pool;      // a buffer pool; pools form one list
struct PoolFile;  // an index file opened in a pool

// Pool error codes; pool_error holds the code of the last failure.
enum PoolError : int {
  kPoolOk = 0,
  kPoolUnknownPool = 1,  // the pool is not known
  kPoolOutOfMemory = 2,  // out of memory
  kPoolNoBuffer = 3,     // no unpinned buffer to reuse
  kPoolIoError = 4,      // a file could not be opened, or a block read or
                         // write failed
  kPoolStillPinned = 6,  // a buffer of the file was still pinned at close
  kPoolBlockTooBig = 7,  // the file's block size exceeds the buffer size
  kPoolUnknownFile = 8,  // the pool file is not known
};

extern int pool_error;
// The operating system's error number behind the last kPoolIoError of an
// open (ENOENT, EACCES, ...); 0 when that failure was not an open's.
extern int pool_os_error;

// Makes a pool of `buffer_count` empty, zeroed buffers of `buffer_size`
// bytes; files are opened through `files` (os()'s files when null).
// Null with code 2 when the buffers cannot all be allocated.
Pool* pool_create(int buffer_size, int buffer_count, platform::FileSystem* files = nullptr);
// Writes every changed buffer (code 4 on a failed write, the others are still
// written), then releases the pool. 1 or -1.
int pool_destroy(Pool* pool);

// Opens an existing file for reading and writing and reads its block size
// from its first 16-bit word. Null with code 4 (cannot open or read) or 7.
PoolFile* pool_open_file(const std::string& path, Pool* pool);
// Writes the file's changed buffers, empties its unpinned buffers, closes the
// file. -1 when a write failed or a buffer was still pinned (code 6); the
// file is closed and forgotten in every case.
int pool_close_file(PoolFile* file);

// The block's data, pinned; reads the file unless a buffer holds it already.
// Null with code 1, 3, 4 or 8.
// With `marks`, the block's marks (pool_block_marks) are put there too.
std::uint8_t* pool_get_block(PoolFile* file, std::uint32_t block, std::uint32_t* marks = nullptr);
// The block's data, pinned, when a buffer holds it; null (without reading
// the file or setting a code) when none does.
std::uint8_t* pool_held_block(PoolFile* file, std::uint32_t block, std::uint32_t* marks = nullptr);
// Empties every unpinned buffer of the file without writing the changed ones
// (their changes are dropped), closes the file and forgets it. -1 when a
// buffer was still pinned (code 6); the file is closed in every case.
int pool_drop_file(PoolFile* file);

// A zeroed, pinned data area for the block, without reading the file.
std::uint8_t* pool_new_block(PoolFile* file, std::uint32_t block);
// Unpins a block handed out by pool_get_block or pool_new_block, unchanged.
int pool_release(PoolFile* file, std::uint8_t* data);
// Unpins a block and marks it changed, or writes it at once when
// `write_now` (code 4 on failure; the changed flag then stays as it was).
int pool_release_changed(PoolFile* file, std::uint8_t* data, bool write_now);
// Writes every changed buffer of the file; -1 with code 4 when a write
// failed (the others are still written).
int pool_flush_file(PoolFile* file);

// Marks the caller keeps with a pinned block about its bytes (checks it made
// of them), kept while the block stays in its buffer unchanged: 0 for a
// block just read or made and for one handed back changed, and for data
// that is not a pinned block of the file.
std::uint32_t pool_block_marks(PoolFile* file, const std::uint8_t* data);
// Sets the marks of a pinned block (nothing for data that is not one).
void pool_mark_block(PoolFile* file, const std::uint8_t* data, std::uint32_t marks);
// As pool_release_changed without writing, the block keeping `marks`: for
// a caller that knows which of them its change left true.
int pool_release_changed_marked(PoolFile* file, std::uint8_t* data, std::uint32_t marks);

namespace db {

// Inspection for tests and the check tool.
int pool_buffer_size(const Pool* pool);          // -1 for an unknown pool
int pool_pinned_buffers(const Pool* pool);       // buffers with a pin, -1 unknown
int pool_changed_buffers(const Pool* pool);      // buffers marked changed
int pool_file_block_size(const PoolFile* file);  // -1 for an unknown file
Pool* pool_of(const PoolFile* file);

}  // namespace db
