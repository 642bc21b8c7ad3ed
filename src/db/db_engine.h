// The database layer's internals: the Database and DbIndex objects, its part
// of the engine state (the list of open databases, the key buffer and the
// record buffer), and small helpers shared by the data file layer and the
// database interface.
//
// Invariants: every Database in the open list is valid and has a distinct
// data file path; a DbIndex belongs to exactly one Database and numbers
// 1-96 own a B+tree cursor, number 0 ("Physical Index") none; the free-space
// and directory cursors exist exactly when the index file was opened; an
// open Database's two files are read and written through its transaction,
// which is enrolled with the engine's journaling file system until the
// database closes. A Database whose change failed (`failure` set) takes no
// more operations but db_close: its changes since the last commit are
// dropped, so the files keep the state before them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/data_cache.h"
#include "db/database.h"
#include "db/db_cbt.h"
#include "db/journaling_file_system.h"
#include "db/transaction.h"

struct DbIndex {
  std::int16_t number = 0;
  std::string name;
  CbtCursor* cursor = nullptr;  // none for "Physical Index"
  Database* db = nullptr;
  std::vector<std::uint16_t> fields;  // key field numbers
  std::int16_t state = -2;            // 1 on a record, -2 before first, -3 after last
  std::int32_t position = 0;          // "Physical Index" only; 0 = none
};

struct Database {
  std::string data_path;
  std::string journal_path;
  std::string identity_path;
  std::shared_ptr<db::Transaction> transaction;
  int failure = 0;                         // the error of a change that failed; 0 while usable
  db::DataHandle data;                     // the open data file
  db::DataCache cache;                     // what was last read of it; every write passes through
  std::vector<std::uint8_t> record_bytes;  // the last record written (reused)
  std::uint16_t field_count = 0;
  DbNames field_names;
  std::int32_t first_record = 0;  // 4 + length of the name block
  std::string index_path;         // empty when opened without the index file
  CbtCursor* directory = nullptr;
  CbtCursor* free_space = nullptr;
  std::int16_t index_count = 0;
  // The indexes; the newest first.
  std::vector<std::unique_ptr<DbIndex>> indexes;
};

namespace db {

inline constexpr std::string_view kPhysicalIndex = "Physical Index";
inline constexpr std::uint8_t kFreeByLength = 0xFF;
inline constexpr std::uint8_t kFreeByPosition = 0xFE;
// The longest block of the data file, record or free (its length word is a
// signed 16-bit number).
inline constexpr std::int32_t kMaxBlockLength = 32767;

using Bytes = std::vector<std::uint8_t>;
// A B+tree key (bytes in a string).
using Key = std::string;

// The database layer's part of the engine state.
struct DatabaseState {
  bool initialised = false;                     // isaminit has run
  bool exit_handler_registered = false;         // db_shutdown runs at exit
  int buffer_size = 512;                        // the pool's buffer size = the key buffer's size
  std::vector<std::unique_ptr<Database>> open;  // newest first
  Key key;                                      // the key buffer
  platform::FileSystem* files = nullptr;        // for the next isaminit; null = os().files()
  // The file system the layers below work through (from isaminit to
  // db_shutdown): `files` with the open databases' transactions.
  std::unique_ptr<JournalingFileSystem> journaling;
  bool syncs = true;  // whether commits make their changes durable
  bool may_change = true;          // whether db_open may change files (db_set_may_change)
  DbJournalReport journal_report;  // what the last db_open found of a journal
  int os_error = 0;   // the system's error number behind the last file error
  // The record buffer: the stored length of the last record read and its
  // bytes.
  std::int32_t record_length = 0;
  Bytes record;
  DbNames index_names_result;
  DbNames index_fields_result;
};
DatabaseState& database_state();

// Checks of handles; each sets db_error (1 or 2) and answers false.
bool valid_db(const Database* db);
bool valid_index(const Database* db, const DbIndex* index);
// As valid_db / valid_index, and also false (with db_error the error of the
// failure) for a database whose change failed.
bool usable_db(const Database* db);
bool usable_index(const Database* db, const DbIndex* index);
// A change of the database failed after it may have written: its changes
// since the last commit are dropped and it takes no more operations.
// Answers -1 for the caller to return; db_error is kept.
int change_failed(Database* db);
// Makes the database's changes durable: 1, or -1 with db_error 7 (the
// changes are then dropped; the files keep the state before them).
int commit_changes(Database* db);

// The file system the next isaminit starts the layers with (null: os()'s
// files as they are at that isaminit). For tests that inject faults.
void set_file_system(platform::FileSystem* files);

// Makes sure isaminit has run (5 buffers of 512 bytes).
bool ensure_init();

// The bytes of a value as stored: up to its first 0 byte.
std::string_view stored_value(const std::string& value);
// Stored size of a record with `count` fields.
std::size_t stored_size(const DbRecord& record, std::size_t count);

// Builds the key of `record` for index `index` in the engine's key buffer;
// error 11 and false when it would be longer than the key buffer.
bool build_key(const DbIndex& index, const DbRecord& record, Key& key);
// The same from the values of a record's fields in field order (each
// without its ending 0).
bool build_key(const DbIndex& index, std::span<const std::string_view> values, Key& key);
// The same from key field values given in the index's order.
bool build_key_from_values(const DbIndex& index, const DbNames& values, Key& key);

// Splits `count` 0-terminated values off the front of `bytes` (values lying
// wholly beyond the bytes are left out; a cut last value ends at the end).
DbRecord split_values(std::span<const std::uint8_t> bytes, std::size_t count);
// The same as views of `bytes`.
void split_views(std::span<const std::uint8_t> bytes, std::size_t count,
                 std::vector<std::string_view>& out);
// The same into `out`, whose strings are reused.
void split_values_into(std::span<const std::uint8_t> bytes, std::size_t count, DbRecord& out);

// Case-insensitive ASCII name comparison.
bool same_name(std::string_view a, std::string_view b);

// Folds the state of an index's cursor after a change of the tree into the
// index's state (1 when on a key of this index, else -2/-3).
void state_from_cursor(DbIndex& index);

// Current record position of an index (state must be 1): 1, or -1 with
// db_error set.
int current_position(DbIndex& index, std::int32_t& position);

// Little-endian helpers.
inline void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::uint16_t get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace db

// --- The data file (records and their free space) -----------------------
// Each sets db_error on failure.

// Stores a new record: its position, or 0 on failure.
std::int32_t rec_store(Database* db, const DbRecord& record);
// Stores a new record at the end of the data file without looking for free
// space, as rec_store does when there is none: its position, or 0.
std::int32_t rec_append(Database* db, const DbRecord& record);
// The same for a record given as its stored bytes: every value followed by
// a 0, as write_record lays them out.
std::int32_t rec_append_stored(Database* db, std::span<const std::uint8_t> stored);
// Reads the record at `position` into the engine's record buffer: 1 or -1.
int rec_read(Database* db, std::int32_t position);
// The record at `position`: its length word, and at most `limit` of its
// bytes as a view valid until the next read or write of the data file.
// 1 or -1 (error 7; also for a free block).
int rec_view(Database* db, std::int32_t position, std::size_t limit, std::int32_t& length,
             std::span<const std::uint8_t>& bytes);
// Rewrites the record at `position` (stored length old_length): the new
// position, or 0 on failure.
std::int32_t rec_rewrite(Database* db, std::int32_t position, std::int32_t old_length,
                         const DbRecord& record);
// Gives the block (position, length) back to the free space: 1 or -1.
int rec_release(Database* db, std::int32_t position, std::int32_t length);
// Storage-order walk: the position of the first/next record, -3 at the end
// of the file, -1 on error.
std::int32_t rec_first(Database* db);
std::int32_t rec_next(Database* db, std::int32_t position);
// Writes a new data file's header (field names); 1 or -1.
int rec_write_header(Database* db);
// Reads the header of an open data file into the Database; 1 or -1.
int rec_read_header(Database* db);
