// Test support: a file system held in memory, with directories and a
// current directory, for tests of code that finds, writes and replaces
// files. Paths are taken as POSIX does: a relative path from the current
// directory, "." and ".." resolved by name (there are no symbolic links).
//
// Invariants: "/" is always a directory; every file and directory has a
// directory as its parent; a name is a file or a directory, never both. A
// File opened before its name was removed or replaced keeps its bytes, as
// on POSIX, and two names made by link() share their bytes. Locks are kept
// per path, shared or exclusive, as flock keeps them per open file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_system.h"

namespace platform::testing {

class MemoryFileSystem final : public FileSystem {
 public:
  // The current directory is made with its parents.
  explicit MemoryFileSystem(std::string_view current_directory = "/");

  OsResult<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override;
  OsResult<Done> remove(const std::string& path) override;
  bool exists(const std::string& path) override;
  OsResult<std::unique_ptr<File>> create_exclusive(const std::string& path,
                                                   std::uint32_t permissions) override;
  OsResult<Done> rename(const std::string& from, const std::string& to) override;
  bool is_regular_file(const std::string& path) override;
  OsResult<std::string> current_directory() override { return current_; }
  OsResult<Done> change_directory(const std::string& path) override;
  OsResult<std::vector<std::string>> list_directory(const std::string& path) override;
  OsResult<Done> link(const std::string& from, const std::string& to) override;
  OsResult<Done> sync_directory(const std::string& path) override;
  LockResult lock(const std::string& path, LockMode mode) override;

  // Set-up: a directory with its parents; a file (its parents made) with the
  // permissions 0644.
  void add_directory(std::string_view path);
  void add_file(std::string_view path, std::string_view bytes);
  // Inspection; nothing when there is no such file.
  std::optional<std::string> contents(std::string_view path) const;
  std::optional<std::uint32_t> permissions(std::string_view path) const;
  // The absolute, resolved form of a path.
  std::string absolute(std::string_view path) const;

  // The holders of the locks of one path: shared ones counted, or one
  // exclusive.
  struct LockState {
    int shared = 0;
    bool exclusive = false;
  };

 private:
  struct Entry {
    std::shared_ptr<std::vector<std::uint8_t>> bytes;
    std::uint32_t permissions = 0644;
  };
  bool parent_is_directory(const std::string& absolute_path) const;
  OsResult<std::unique_ptr<File>> create(const std::string& absolute_path,
                                         std::uint32_t permissions);
  static OsResult<std::unique_ptr<File>> opened(std::shared_ptr<std::vector<std::uint8_t>> bytes,
                                                bool writable);

  std::map<std::string, Entry> files_;
  std::set<std::string> directories_;
  std::string current_;
  std::map<std::string, std::shared_ptr<LockState>> locks_;
};

}  // namespace platform::testing
