// Directories that belong to one user alone, and a lock that one process at
// a time can hold: what a resident program needs to keep its socket and its
// files where no other user can reach or replace them.
//
// A directory counts as private when it is a real directory (a symbolic
// link of that name is refused, not followed), owned by the user, and
// neither group nor others have any access to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Checks that the directory is private to the user; "" when it is, else
// what is wrong with it, as a phrase ("does not exist", "belongs to another
// user", ...).
std::string private_directory_check(const std::string& path, std::uint32_t uid);

// Makes the directory with mode 0700 when it does not exist (its parent
// must), then checks it as above.
std::string private_directory_make(const std::string& path, std::uint32_t uid);

// Makes every directory of the absolute path that does not exist yet, each
// with mode 0700 (as the XDG base directories ask); directories already
// there are left as they are. False when one cannot be made.
bool directories_make(const std::string& path);

// Puts the directory's entries (a file just renamed into it) on the storage
// device; false when that fails.
bool directory_sync(const std::string& path);

// An exclusive lock on a file (flock), held until the object goes. A forked
// child shares it with its parent, and it stays held while either keeps it.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens or creates the file (mode 0600, never through a symbolic link) and
  // takes the lock without waiting. Nothing when another holds it (*busy is
  // then set) or the file cannot be opened.
  static std::optional<FileLock> take(const std::string& path, bool* busy = nullptr);

 private:
  int fd_ = -1;
};

}  // namespace platform
