// Private directories (lstat, mkdir), directory sync (fsync on the
// directory) and file locks (flock) on POSIX.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os/private_directory.h"

namespace platform {

std::string private_directory_check(const std::string& path, std::uint32_t uid) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? "does not exist" : "cannot be examined";
  }
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "is not a directory";
  if (st.st_uid != uid) return "belongs to another user";
  if ((st.st_mode & 077) != 0) return "is open to other users";
  return "";
}

std::string private_directory_make(const std::string& path, std::uint32_t uid) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return "cannot be made";
  return private_directory_check(path, uid);
}

bool directories_make(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  std::size_t at = 1;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string prefix = path.substr(0, end);
    if (end > at && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    at = end + 1;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool directory_sync(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  ::close(fd);
  return rc == 0;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::optional<FileLock> FileLock::take(const std::string& path, bool* busy) {
  if (busy != nullptr) *busy = false;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (busy != nullptr) *busy = errno == EWOULDBLOCK;
    ::close(fd);
    return std::nullopt;
  }
  FileLock lock;
  lock.fd_ = fd;
  return lock;
}

}  // namespace platform
