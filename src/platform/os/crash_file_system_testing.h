// Test support: a file system that simulates a crash of the machine in the
// middle of the program's work. Every change of the files (a write, a
// truncation, a file created, removed, renamed or linked) is counted; after
// the n-th change no change reaches the files any more, for good: each one
// fails with EIO, as do the syncs, while reads still see the files as the
// crash left them. With torn writes, the write at the crash point puts only
// the first half of its bytes into the file (a sector written, the next
// not).
//
// A test runs a command over it, drops the process state (the engine and
// everything the command kept in memory) and opens the files again through
// the real file system, as the next start after the crash would.
#pragma once

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/os/file_system.h"

namespace platform::testing {

class CrashFileSystem final : public ForwardingFileSystem {
 public:
  explicit CrashFileSystem(FileSystem& base = posix_file_system()) : ForwardingFileSystem(base) {}

  // Changes 1 to n (counted from now) reach the files, none after them.
  // A negative n: no crash.
  void crash_after(std::int64_t n, bool torn_write = false);
  // Changes made so far (also those refused after the crash).
  std::int64_t changes() const { return changes_; }
  bool crashed() const { return crashed_; }

  OsResult<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override;
  OsResult<Done> remove(const std::string& path) override;
  OsResult<std::unique_ptr<File>> create_exclusive(const std::string& path,
                                                   std::uint32_t permissions) override;
  OsResult<Done> rename(const std::string& from, const std::string& to) override;
  OsResult<Done> link(const std::string& from, const std::string& to) override;
  OsResult<Done> sync_directory(const std::string& path) override;

  // Used by the files this file system opens: whether the next change
  // reaches the file, and whether it is the torn one.
  enum class Change { kMade, kTorn, kRefused };
  Change next_change();
  bool down() const { return crashed_; }

 private:
  std::int64_t changes_ = 0;
  std::int64_t last_change_ = -1;  // absolute number of the last change made, -1: none refused
  bool torn_ = false;
  bool crashed_ = false;
};

}  // namespace platform::testing
