// Private directories (lstat, mkdir) on POSIX.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os/private_directory.h"

namespace platform {

// Checks that a directory is closed to other users and makes missing ones; a private one, new or
// already there, must pass the check, while directories made along a path are not checked for
// owner or mode.
Result<Done, Refusal> private_directory_check(const std::string& path, std::uint32_t uid) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    return Refusal{errno, errno == ENOENT ? "does not exist" : "cannot be examined"};
  }
  if (S_ISLNK(st.st_mode)) return Refusal{ELOOP, "is a symbolic link"};
  if (!S_ISDIR(st.st_mode)) return Refusal{ENOTDIR, "is not a directory"};
  if (st.st_uid != uid) return Refusal{EPERM, "belongs to another user"};
  // 0755 & 077 leaves 055 and is refused; 0700 leaves 0.
  if ((st.st_mode & 077) != 0) return Refusal{EPERM, "is open to other users"};
  return Done{};
}

Result<Done, Refusal> private_directory_make(const std::string& path, std::uint32_t uid) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return Refusal{errno, "cannot be made"};
  return private_directory_check(path, uid);
}

OsResult<Done> directories_make(const std::string& path) {
  if (path.empty() || path[0] != '/') return OsError{EINVAL};
  std::size_t at = 1;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string prefix = path.substr(0, end);
    // For "/a//b/" this makes "/a" and "/a//b"; end > at skips the empty parts.
    if (end > at && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return OsError{errno};
    at = end + 1;
  }
  struct stat st;
  // EEXIST above also lets a plain file through, which is caught here; stat follows symbolic
  // links, so a link to a directory passes.
  if (::stat(path.c_str(), &st) != 0) return OsError{errno};
  if (!S_ISDIR(st.st_mode)) return OsError{ENOTDIR};
  return Done{};
}

}  // namespace platform
