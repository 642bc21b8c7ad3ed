// The database interface: named databases of records made of text fields,
// named indexes over field lists, positioning, reading and writing records,
// and the engine-wide error number with its fixed messages.
//
// A database is a pair of files, NAME.DB (the records) and NAME.IDX (every
// index in one B+tree, the index directory and the free space of the data
// file). Every database has the built-in index "Physical Index" (storage
// order, no keys).
//
// Return conventions: 1 = done; -1 = failed with db_error set; -2 = before
// the first record, -3 = after the last record (no error); db_find answers 2
// (exact key found, now current) or 3 (positioned on the next greater key,
// or after the last record). Handle-returning operations give null on
// failure. Handles are owned by the engine and stay valid until db_close.
//
// Changes are kept in memory until the database is flushed or closed; then
// they reach both files together, with a rollback journal (NAME.JNL) that
// lets the next open undo a change cut short by a crash, so that the files
// hold the state before a flush or close or the state after it, never a mix.
// A change that fails (-1 from db_add, db_update, db_delete,
// db_create_index, db_flush) drops every change made since the last flush
// and leaves the database able only to be closed.
//
// The engine is single-threaded and not reentrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The state of one open database and of one of its indexes. Opaque to the
// application; defined in db/db_engine.h.
struct Database;
struct DbIndex;

// A record in exchange form: its field values in schema order. A value is a
// byte string that cannot contain the byte 0 (a 0 ends the value when the
// record is stored). A record handed to db_add/db_update with fewer values
// than the database has fields stores the missing ones empty; extra values
// are ignored.
using DbRecord = std::vector<std::string>;

// A list of names (field names, index names) or of key field values.
using DbNames = std::vector<std::string>;

// The engine-wide error numbers; their messages are in db_errors.cc.
enum DbError : int {
  kDbOk = 0,
  kDbBadDatabaseHandle = 1,    // the handle is not an open database
  kDbBadIndexHandle = 2,       // the index handle is not one of that database
  kDbInUse = 3,                // the database's data file is open already
  kDbNoCurrentRecord = 4,      // no current record or entry
  kDbOutOfMemory = 5,          // an allocation failed
  kDbNotForThisIndex = 6,      // keyed operation on "Physical Index"
  kDbFileError = 7,            // a data file read, write or seek failed
  kDbUnknownIndexName = 8,     // db_index finds no such index
  kDbCbtError = 9,             // the B+tree layer or the pool failed
  kDbFileNotFound = 10,        // db_open cannot open the data file
  kDbKeyTooLong = 11,          // a key longer than the key buffer
  kDbIndexFileCorrupt = 12,    // the index file cannot be opened or read
  kDbTooManyIndexes = 13,      // no free index number in 1-96
  kDbNoMarkedRecord = 14,      // never raised
  kDbCannotRename = 15,        // never raised
  kDbBadName = 16,             // a database name that gives no path
  kDbDuplicateIndexName = 17,  // db_create_index with a name in use
  kDbUnknownFieldName = 18,    // db_create_index with a name of no field
  kDbCopyToItself = 19,        // db_copy whose two names give one data file
  kDbBlockTooBig = 20,         // index block size above the pool's buffers
  kDbIndexFileExists = 21,     // never raised
  kDbAlreadyInitialised = 22,  // a second isaminit
};

// The engine-wide error number (a DbError): kDbOk after every successful
// operation that takes a handle.
extern int db_error;

// db_read without a size limit.
inline constexpr std::size_t kDbNoLimit = static_cast<std::size_t>(-1);

// Largest stored record size (sum over the fields of length + 1).
inline constexpr std::size_t kDbMaxRecordSize = 32767;

// --- Engine ---------------------------------------------------------------

// Sets up the buffer pool: buffers 0 = 5, at least 4; buffer_size 0 or less
// than 26 = 512. 1; -1 with error 22 if already done, 9 if the pool cannot be
// made. Registers db_shutdown to run at program exit. db_open and db_create
// call isaminit(5, 512) themselves when needed.
int isaminit(int buffers, int buffer_size);

// The pool the calendar program and its maintenance tool start the engine
// with (isaminit(kDbProgramBuffers, 512) before their first database
// operation): 512 KB, room for every block of the index file of thirty
// years of notes, so that a command reads each block it needs once. The
// engine works with any count from 4 on.
inline constexpr int kDbProgramBuffers = 1024;

// Closes every open database, shuts the B+tree layer and pool down. 1, or -1
// with db_error the first error met. Afterwards isaminit may run again.
int db_shutdown();

// Whether the changes a database commits are made durable (synced to the
// disk) before the commit answers; on by default. Benchmarks turn it off to
// measure the engine's own work; the order of the journal's steps stays.
void db_set_syncs(bool on);

// Whether db_open may change the files before it reads them: play back a
// journal a crash left, set aside one that does not belong, give a database
// that has none its identity file. On by default; a program that only
// reads (the tool's check and dump) turns it off, and db_open then changes
// nothing and reports a journal in db_journal_report().
void db_set_may_change(bool on);

// What the last db_open found of a journal beside the database.
struct DbJournalReport {
  enum Kind {
    kNone,        // there was none
    kRemoved,     // left from a commit that finished or never began to
                  // change the files: removed, the files as they were
    kPlayedBack,  // undid a commit cut short; `copies` hold the files as
                  // the crash left them
    kSetAside,    // does not belong (`reason`): renamed `set_aside`,
                  // nothing played back
    kFound,       // the open might not change the files: `reason` says
                  // what it is and what an open that may would do
    kFailed,      // could not be dealt with: `failed_path` and `error` say
                  // which file and why; the database did not open
  };
  Kind kind = kNone;
  std::string journal;
  std::string reason;
  std::string set_aside;
  std::vector<std::string> copies;
  std::string failed_path;
  int error = 0;
};
const DbJournalReport& db_journal_report();

// The database's identity: 32 hexadecimal digits of the random number made
// with it (kept in NAME.ID, see db/db_identity.h), the same at every open
// and kept by a condense or a repair; empty on a bad handle or when the
// database has no identity file (it is made at the first open that may
// change the files).
std::string db_identity(Database* db);

// Every record of the database's data file that can still be read, for a
// repair (db/data_salvage.h): the block chain, picked up again past a
// damaged block, and every position an index entry names; each record once,
// in storage order. `fields`, when given, are the field names the file
// should hold (its header may be damaged). 1, or -1 with error 7 when the
// data file cannot be read.
struct DbSalvage {
  std::vector<DbRecord> records;
  std::size_t damaged_stretches = 0;  // stretches of the data file passed over
  std::size_t lost_entries = 0;       // index entries whose record cannot be read
  bool index_walked = false;          // every leaf of the index file was walked
};
int db_salvage(Database* db, const DbNames& fields, DbSalvage& out);

// The number of the database's last commit (kept in NAME.ID beside the
// identity): it grows by one at every commit that changed the files, so a
// reader that saw number N knows the files are as it saw them while the
// number is N. 0 on a bad handle or before the first commit.
std::uint64_t db_commit_number(Database* db);

// The operating system's error number (ENOENT, EACCES, ENOSPC, ...) behind
// the last error 7 or 10 of a file that could not be opened, read, written
// or made durable; for messages that say why.
int db_os_error();

// --- Databases (names become NAME.DB / NAME.IDX, base name upper case) ----

// Opens a database. Without a readable index file the database still opens
// with only "Physical Index" and db_error keeps the reason (12); db_index
// then fails with 12.
Database* db_open(std::string_view name);

// Creates (overwriting) a database with the given field names and index block
// size (0 = 512, less than 37 = 37) and opens it.
Database* db_create(std::string_view name, int block_size, const DbNames& field_names);

// Flushes and closes; the handle is invalid afterwards in every case. -1
// when the changes could not be made durable (they are then not in the
// files) or a change had failed before.
int db_close(Database* db);

// Makes every change since the last flush durable in both files: 1, or -1
// with error 7 (the changes are then dropped).
int db_flush(Database* db);

// Closes the database without its changes since the last flush (they never
// reach the files); the handle is invalid afterwards. 1 or -1.
int db_discard(Database* db);

// Adds a named index over the given fields (names match ignoring letter
// case), fills it from the stored records and positions it on its first.
int db_create_index(Database* db, std::string_view name, const DbNames& field_names);

// Copies every record (in the order of the named source index, or of
// "Physical Index" when index_name is empty) into a newly created
// destination with the same fields and indexes. block_size 0 = that of the
// source's index file.
int db_copy(std::string_view source, std::string_view destination, std::string_view index_name,
            int block_size);

// --- Indexes and positioning -----------------------------------------------

// The index of that name (letter case ignored), positioned before its first
// record; null with error 8 (unknown) or 12 (database opened without its
// index file).
DbIndex* db_index(Database* db, std::string_view name);

int db_first(Database* db, DbIndex* index);  // 1, -3 (empty), -1
int db_last(Database* db, DbIndex* index);   // 1, -2 (empty), -1
int db_next(Database* db, DbIndex* index);   // 1, -3, -1
int db_prev(Database* db, DbIndex* index);   // 1, -2, -1

// Key lookup with one value per key field of the index, in its order.
// 2 = exact key, that record is current; 3 = on the next greater key or
// after the last record; -1.
int db_find(Database* db, DbIndex* index, const DbNames& key_values);

// Saves / restores the index's position. Not for "Physical Index" (6).
int db_mark(Database* db, DbIndex* index);
int db_goto_mark(Database* db, DbIndex* index);  // 1, -2, -3, -1

// --- Records ----------------------------------------------------------------

// Reads the current record. size is the size of the caller's buffer: only
// the first size - 1 stored bytes are looked at, so the last value found may
// be cut short and values lying wholly beyond are left out (out then has
// fewer entries than the database has fields). 1, or the index's state (-2
// or -3) when there is no current record, or -1.
int db_read(Database* db, DbIndex* index, DbRecord& out, std::size_t size = kDbNoLimit);

// Visits every record in the order the data file holds them (not in the
// order of any index), reading the file in large windows (db_scan.cc):
// visit gets the record's values as db_read with `size` would give them,
// valid during the call, and returns false to stop. 1 when every record was
// visited, 0 when visit stopped, -1 with db_error set on a failed read or a
// damaged block. Moves no index's position.
int db_scan(Database* db, std::size_t size,
            const std::function<bool(std::span<const std::string_view>)>& visit);

// Stores a record and enters it in every index. With an index given, that
// index is positioned on the new record. 1 or -1; a record whose key for an
// index would be too long for it is refused before anything is written
// (error 11).
int db_add(Database* db, DbIndex* index, const DbRecord& record);

// Replaces the current record. Afterwards the index stands on the record
// that followed the old one in its order (or at -3). 1, the state when there
// is no current record, or -1 (error 11 before anything is written when a
// new key would be too long).
int db_update(Database* db, DbIndex* index, const DbRecord& record);

// Deletes the current record; the index then stands on the record that
// followed it. 1 or -1 (error 4 when there is no current record).
int db_delete(Database* db, DbIndex* index);

// --- Queries ----------------------------------------------------------------

// Number of fields, -1 on a bad handle.
int db_field_count(Database* db);
// The field names in order; null on a bad handle. Owned by the database.
const DbNames* db_field_names(Database* db);
// Index names in list order; null on a bad handle. Valid until the next call.
const DbNames* db_index_names(Database* db);
// Names of an index's key fields; null on a bad handle. Valid until the next
// call.
const DbNames* db_index_fields(Database* db, DbIndex* index);
// Stored length of the current record: 1, the state when there is none, or
// -1 with error 7 or 9.
int db_record_length(Database* db, DbIndex* index, std::int32_t& length);

// --- Errors -----------------------------------------------------------------

// The message of an error number; "Unknown isam error number" outside 0-22.
const char* db_error_text(int error);
// Writes the message of the current db_error and "\n" to standard output.
void db_print_error();
