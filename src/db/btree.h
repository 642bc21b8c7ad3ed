// The B+tree index file: one tree of fixed-size blocks per index file, holding
// entries of a variable-length key (at most the pool's buffer size - 28
// bytes) and a 32-bit value, ordered by key and then by value. Cursors stand
// on leaf entries; every change through any cursor keeps every other cursor
// (and its mark) on its entry. The format itself is described in
// btree_format.h.
//
// Results: 1 done / on an entry, -1 failed (cbt_error says why), -2 before
// the first entry, -3 after the last; lookups answer 2 (exact key) or 3 (next
// greater key).
//
// Every walk over links read from the file is bounded, so that a damaged
// file ends a walk with an error instead of running it forever: a descent
// follows at most as many child links as the tree is high, and a cursor
// stepping in one direction crosses at most as many leaf links as the file
// has blocks (more means the links run in a circle: code 24).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/pool.h"
#include "platform/os/file_system.h"

// A key comparison: -1, 0 or 1 for a < b, a == b, a > b.
using CbtCompare = int (*)(std::string_view a, std::string_view b);

struct CbtCursor;  // owned by the B+tree layer, valid until cbt_close

// Results and cursor states.
enum CbtResult : int {
  kCbtDone = 1,          // done, or the cursor stands on an entry
  kCbtFailed = -1,       // failed; see cbt_error
  kCbtBeforeFirst = -2,  // before the first entry
  kCbtAfterLast = -3,    // after the last entry
  kCbtFoundExact = 2,    // the entry reached has exactly the key sought
  kCbtFoundGreater = 3,  // the entry reached has a greater key
};

// B+tree error codes; cbt_error holds the code of the last failure.
enum CbtError : int {
  kCbtOk = 0,
  kCbtCannotCreate = 1,    // the index file could not be created
  kCbtCannotOpen = 2,      // the index file could not be opened
  kCbtNotInitialised = 3,  // the layer is not initialised
  kCbtAlreadyInitialised = 4,
  kCbtOutOfMemory = 5,
  kCbtReadFailed = 6,            // a block could not be read
  kCbtNoNewBlock = 7,            // a new block could not be obtained
  kCbtWriteFailed = 8,           // a changed block could not be written or handed
                                 // back, or a new file's first word not written
  kCbtReleaseFailed = 9,         // a block could not be handed back to the pool
  kCbtFlushFailed = 10,          // writing the file's changed blocks failed
  kCbtCloseFailed = 11,          // closing the file in the pool failed
  kCbtBadCheckWord = 12,         // the header's check word is wrong
  kCbtBlockTooBig = 13,          // the block size exceeds the pool's buffers
  kCbtUnknownFile = 14,          // the open file record is not known
  kCbtUnknownCursor = 15,        // the cursor is not known
  kCbtBadIndex = 16,             // the cursor's entry index is outside its node
  kCbtDuplicateKey = 17,         // an equal key exists and duplicates are refused
  kCbtDuplicateEntry = 18,       // the entry (key and value) already exists
  kCbtEmptyTree = 19,            // the tree is empty
  kCbtFreeBlockReferenced = 20,  // a node refers to a free block
  kCbtNotFound = 21,             // the entry was not found
  kCbtNoMark = 22,               // no mark was set
  kCbtEntryTooLarge = 23,        // the key is too long, or the entry cannot fit
                                 // even an empty node of this block size
  kCbtLinkCycle = 24,            // stepping along the leaves came round to a leaf
                                 // again: the links run in a circle
};

extern int cbt_error;

// Creates the buffer pool (0 buffers means 5, fewer than 4 means 4; a size of
// 0 or below 26 means 512). Files are reached through `files` (os()'s files,
// as they are at this call, when null). Code 4 when already done, 5 when the pool cannot be made.
int cbt_init(int buffer_count, int buffer_size, platform::FileSystem* files = nullptr);
// Closes every open cursor and destroys the pool. 1 or -1 (first error kept).
int cbt_shutdown();

// Creates an index file of block size B (0 means 512, less than 37 means 37)
// and returns a cursor on it; null comparison = ordinary. A file of that name
// is replaced: removed, and the new one created exclusively with the
// permissions 0600, never through a symbolic link.
CbtCursor* cbt_create(const std::string& path, CbtCompare compare, int block_size);
CbtCursor* cbt_open(const std::string& path, CbtCompare compare);
// Flushes, then releases the cursor; the file closes with its last cursor.
int cbt_close(CbtCursor* cursor);
// Releases the cursor without writing anything (after a change that
// failed); when it was the file's last cursor, the file's changed blocks
// are dropped unwritten and the file closes.
int cbt_abandon(CbtCursor* cursor);
// Writes every changed block of the cursor's file, then the header block.
int cbt_flush(CbtCursor* cursor);
// The block size recorded in an index file's header, or -1.
int cbt_block_size(const std::string& path);

int cbt_find(CbtCursor* cursor, std::string_view key, std::int32_t* value);
// `value` is the value sought on entry and the value found on return.
int cbt_find_exact(CbtCursor* cursor, std::string_view key, std::int32_t* value);
int cbt_next(CbtCursor* cursor, std::int32_t* value);
int cbt_prev(CbtCursor* cursor, std::int32_t* value);
int cbt_last(CbtCursor* cursor, std::int32_t* value);
// Copies min(key length, size) bytes of the current key, then a 0 byte when
// the key is shorter than the buffer.
int cbt_key(CbtCursor* cursor, char* buffer, int size);
int cbt_key_length(CbtCursor* cursor, int* length);
int cbt_value(CbtCursor* cursor, std::int32_t* value);
// The first byte of the current key (0-255), -1 for the empty key.
int cbt_key_prefix(CbtCursor* cursor, int* prefix);
int cbt_mark(CbtCursor* cursor);
int cbt_goto_mark(CbtCursor* cursor, std::int32_t* value);

// Visits every entry of the tree in order, leaf after leaf along the leaf
// links, calling visit(key, value) (the key valid during the call only);
// stops early when visit answers false. 1, or -1 when the walk meets damage:
// a link to a block that is no leaf (code 20), an empty leaf (20), a leaf
// reached twice (the links run in a circle: 24), or a leaf chain that does
// not end at the header's last leaf (20). The cursor's position is kept.
using CbtVisit = bool (*)(void* context, std::string_view key, std::int32_t value);
int cbt_scan(CbtCursor* cursor, CbtVisit visit, void* context);

int cbt_insert(CbtCursor* cursor, std::string_view key, std::int32_t value,
               bool equal_keys_allowed);

// Adds many entries at once: the tree is built again from the entries it
// holds and the given ones, sorted, with full leaves (a bulk load; the same
// format, its blocks laid out as a tree made in one pass). Equal keys are
// allowed; an entry (key and value) given twice or already there is code 18,
// a key too long code 23, and then nothing changes. Every cursor on the file
// is placed before the first entry and loses its mark.
struct CbtLoadEntry {
  std::string key;
  std::int32_t value = 0;
};
int cbt_load(CbtCursor* cursor, std::vector<CbtLoadEntry> entries);
int cbt_delete(CbtCursor* cursor, std::string_view key, std::int32_t value);
int cbt_replace(CbtCursor* cursor, std::string_view old_key, std::int32_t old_value,
                std::string_view new_key, std::int32_t new_value, bool equal_keys_allowed);

namespace db {

// The ordinary comparison: the empty key is smallest; bytes compare over the
// shorter length with a-z taken as A-Z, others unsigned; then shorter first.
int compare_ordinary(std::string_view a, std::string_view b);
// The plain comparison: the same without folding letters (free-space keys).
int compare_plain(std::string_view a, std::string_view b);

// The twelve header words as the open file record holds them.
struct CbtHeader {
  std::uint16_t block_size = 0;
  std::uint32_t root = 0;
  std::uint32_t highest_block = 0;
  std::uint32_t first_leaf = 0;
  std::uint32_t last_leaf = 0;
  std::uint32_t free_list = 0;
  std::uint16_t height = 0;
};

// A cursor's position: state 1 with node and index, or -2 / -3 with both -1.
struct CbtPosition {
  int state = kCbtBeforeFirst;
  std::int32_t node = -1;
  int index = -1;
  friend bool operator==(const CbtPosition&, const CbtPosition&) = default;
};

// Inspection for tests and the check tool; false / null on an unknown cursor.
bool cbt_header(const CbtCursor* cursor, CbtHeader* header);
bool cbt_position(const CbtCursor* cursor, CbtPosition* position, CbtPosition* mark = nullptr);
CbtCompare cbt_comparison(const CbtCursor* cursor);
Pool* cbt_pool();  // the layer's pool, null before cbt_init
PoolFile* cbt_pool_file(const CbtCursor* cursor);
// The file system the layer uses (os()'s files before cbt_init), so that the
// data file goes through the same one.
FileSystem& cbt_file_system();
// The longest key an index takes: the pool's buffer size less the room a
// node needs besides (0 before cbt_init).
int cbt_key_limit();

}  // namespace db
