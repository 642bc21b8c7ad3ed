// A database's two files (NAME.DB and NAME.IDX) as one unit of change, with
// a rollback journal (NAME.JNL, journal_format.h) beside them and the
// database's identity file (NAME.ID, db_identity.h) counting its commits.
// Between two commits every change stays in memory (PendingFile); commit K
// (the identity file says K - 1)
//   1. writes the database's identity, K, the files' lengths before and
//      after the change, and the bytes that the changed parts of both files
//      hold now into a new journal, and syncs it and its directory;
//   2. writes the changes into both files and syncs them;
//   3. writes K into the identity file and syncs it;
//   4. removes the journal and syncs the directory.
// A crash before the end of 1 leaves the files untouched (and a journal that
// is not whole, which is dropped); a crash in 2 leaves a whole journal of
// commit K while the identity file says K - 1, which the next open plays
// back (journal_playback.h); a crash after 3 leaves a journal of a commit
// that finished, which is removed; after 4 the change is on the disk. So whatever happens, the files hold the state before the change or
// the state after it. A commit that fails puts the old bytes back at once
// from memory (or leaves the journal on the disk when even that fails) and
// answers false; the transaction then takes no more changes.
//
// The engine commits at db_flush and db_close; every command opens and closes
// its database, so a command's changes are one unit.
//
// A commit holds the change lock of NAME.LCK (platform/os/file_system.h)
// while it writes, when that file is there; readers in other programs take
// it shared (db/db_lock.h), so they see the state before a change or after
// it, and never play back the journal of a change being written.
//
// Invariants: the files on the disk change only inside commit(), never
// before their journal is whole and synced; after a failed commit or
// abandon() no write is taken and commit() answers false.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/db_identity.h"
#include "db/pending_file.h"
#include "platform/os/file_system.h"

namespace db {

// How long a commit waits for readers to let the change lock go.
inline constexpr int kChangeLockWaitMs = 10000;

class Transaction : public std::enable_shared_from_this<Transaction> {
 public:
  // The files of `paths` (the data file first) and their journal. Without
  // syncs nothing is made durable (for benchmarks); the order of the steps
  // stays.
  // The identity file's record as the database opened (nothing when it has
  // none yet: the first commit makes it).
  Transaction(platform::FileSystem& files, std::string journal_path, std::string identity_path,
              std::optional<IdentityRecord> identity, std::vector<std::string> paths, bool syncs);

  const std::optional<IdentityRecord>& identity() const { return identity_; }

  bool owns(const std::string& path) const;
  // One of its files opened for reading and writing through the
  // transaction; the error when the file cannot be opened (EBUSY while it
  // is open already). Closing the File commits first when anything changed.
  platform::OsResult<std::unique_ptr<platform::File>> open(const std::string& path);

  bool changed() const;
  // Makes every change durable (see above). True when nothing changed.
  bool commit();
  // Drops every change; the transaction takes no more.
  void abandon();
  bool failed() const { return failed_; }
  // The error number behind the failure of a commit (0 when none).
  int error() const { return error_; }

  // For the files handed out by open().
  PendingFile* member(std::size_t number) { return members_[number].get(); }
  bool close_member(std::size_t number);
  void fail_with(int error);

 private:
  platform::OsResult<platform::Done> write_journal(const std::vector<std::uint8_t>& bytes);
  bool put_back(const journal::Contents& contents);
  platform::OsResult<platform::Done> remove_journal();

  platform::FileSystem& files_;
  std::string journal_path_;
  std::string identity_path_;
  std::optional<IdentityRecord> identity_;
  std::string directory_;
  std::vector<std::string> paths_;
  std::vector<std::unique_ptr<PendingFile>> members_;  // null while not open
  bool syncs_;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace db
