// The POSIX file system: positioned exact reads and writes with pread/pwrite,
// retried on EINTR and on short transfers, durable writes with fdatasync and
// fsync of directories, the directory operations, the free space (statvfs),
// and advisory locks with flock on lock files of their own. Every descriptor is opened
// close-on-exec, so no child process inherits one (nor a lock). Every open is
// made without waiting (O_NONBLOCK, the mode set back once the file is
// known), and what is not a regular file or a character device (a FIFO, a
// socket, a directory) is refused, so that no name planted in the program's
// way can hold an open for ever.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/os/error_text.h"
#include "platform/os/file_system.h"

namespace platform {
namespace {

// Retries a system call interrupted by a signal.
template <typename Call>
auto retry(Call call) {
  // The call must report failure as a negative result with errno set; any other error goes back to
  // the caller with errno intact.
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// Done when a system call answered 0, its errno otherwise.
OsResult<Done> done_or_errno(int rc) {
  if (rc == 0) return Done{};
  return OsError{errno};
}

// Opens without waiting, then keeps the descriptor only when it names a
// regular file or a character device, set back to blocking mode; -1
// otherwise, errno telling why (EISDIR for a directory,
// kErrorNotRegularFile for a FIFO, a socket or a block device).
int open_unblocked(const char* path, int flags, mode_t mode = 0) {
  const int fd = retry([&] { return ::open(path, flags | O_NONBLOCK, mode); });
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
    error = kErrorNotRegularFile;
  } else {
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  // An error from this close is lost; a caller that needs to know calls close() first.
  ~PosixFile() override { close(); }

  OsResult<Done> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (fd_ < 0) return OsError{EBADF};
    std::size_t done = 0;
    while (done < out.size()) {
      ssize_t n =
          ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return OsError{errno};
      if (n == 0) return OsError{0};  // the end of the file came first
      done += static_cast<std::size_t>(n);
    }
    return Done{};
  }

  OsResult<Done> write_at(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (fd_ < 0) return OsError{EBADF};
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t n =
          ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return OsError{errno};
      if (n == 0) return OsError{EIO};
      done += static_cast<std::size_t>(n);
    }
    return Done{};
  }

  OsResult<std::uint64_t> size() override {
    struct stat st;
    if (fd_ < 0) return OsError{EBADF};
    if (::fstat(fd_, &st) != 0) return OsError{errno};
    return static_cast<std::uint64_t>(st.st_size);
  }

  OsResult<Done> close() override {
    if (fd_ < 0) return Done{};
    int rc = ::close(fd_);
    fd_ = -1;
    return done_or_errno(rc);
  }

  OsResult<Done> sync() override {
    if (fd_ < 0) return OsError{EBADF};
    return done_or_errno(retry([&] { return ::fdatasync(fd_); }));
  }

  OsResult<Done> truncate(std::uint64_t size) override {
    if (fd_ < 0) return OsError{EBADF};
    return done_or_errno(retry([&] { return ::ftruncate(fd_, static_cast<off_t>(size)); }));
  }

 private:
  int fd_;
};

// A flock on an open lock file; closing the descriptor releases it.
class PosixFileLock final : public FileLock {
 public:
  // Takes over a descriptor that already carries the lock.
  PosixFileLock(int fd, bool exclusive) : fd_(fd), exclusive_(exclusive) {}
  ~PosixFileLock() override {
    // The process id goes before the lock does, so that it never names a
    // program that no longer holds the lock.
    if (exclusive_) retry([&] { return ::ftruncate(fd_, 0); });
    ::close(fd_);
  }
  // A copy would close the same descriptor a second time and empty the lock file early.
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int fd_;
  bool exclusive_;
};

// The live process named in a lock file, 0 when it names none.
long lock_holder(int fd) {
  // One byte is never read into, so the text always ends in a zero for strtol.
  char text[24] = {};
  const ssize_t n = retry([&] { return ::pread(fd, text, sizeof text - 1, 0); });
  if (n <= 0) return 0;
  const long pid = std::strtol(text, nullptr, 10);
  // An empty or non-numeric file gives 0. Zero and negative numbers must not reach kill, which
  // takes them as process groups.
  if (pid <= 0) return 0;
  // Signal 0 sends nothing and only checks that the process exists. EPERM means that it does, but
  // belongs to another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM ? pid : 0;
}

class PosixFileSystem final : public FileSystem {
 public:
  OsResult<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override {
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::kReadWrite: flags |= O_RDWR; break;
      case OpenMode::kReadOnly: flags |= O_RDONLY; break;
      case OpenMode::kCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
      case OpenMode::kCreateExclusive: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
      case OpenMode::kReadOnlyNoFollow: flags |= O_RDONLY | O_NOFOLLOW; break;
      case OpenMode::kReadOnlyRegular: return open_regular(path);
    }
    return open_flags(path, flags, 0644);
  }
  OsResult<Done> remove(const std::string& path) override {
    return done_or_errno(::unlink(path.c_str()));
  }
  bool exists(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }

  OsResult<std::unique_ptr<File>> create_exclusive(const std::string& path,
                                                   std::uint32_t permissions) override {
    // The umask may take bits away, never add them.
    return open_flags(path, O_CLOEXEC | O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
                      static_cast<mode_t>(permissions & 07777));
  }
  OsResult<Done> rename(const std::string& from, const std::string& to) override {
    return done_or_errno(std::rename(from.c_str(), to.c_str()));
  }
  bool is_regular_file(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  OsResult<std::string> current_directory() override {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE || buffer.size() >= (1u << 20)) return OsError{errno};
      buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
  }
  OsResult<Done> change_directory(const std::string& path) override {
    return done_or_errno(::chdir(path.c_str()));
  }
  OsResult<std::vector<std::string>> list_directory(const std::string& path) override {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return OsError{errno};
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return OsError{error};
    std::sort(names.begin(), names.end());
    return names;
  }
  OsResult<Done> link(const std::string& from, const std::string& to) override {
    return done_or_errno(::link(from.c_str(), to.c_str()));
  }
  OsResult<Done> sync_directory(const std::string& path) override {
    const int fd = retry([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return OsError{errno};
    const OsResult<Done> synced = done_or_errno(retry([&] { return ::fsync(fd); }));
    ::close(fd);
    return synced;
  }

  // A lock file opened for reading and writing (created with 0600 when
  // `create` is O_CREAT), never through a link; a reader may lock one it
  // cannot write (a read-only file system, another user's directory). What
  // is not a regular file (a character device too) is refused with
  // kErrorNotRegularFile. -1 with errno on a failure.
  static int open_lock_file(const std::string& path, int create, bool exclusive) {
    int fd = open_unblocked(path.c_str(), O_RDWR | create | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && !exclusive && (errno == EACCES || errno == EROFS)) {
      fd = open_unblocked(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd);
      errno = kErrorNotRegularFile;
      return -1;
    }
    return fd;
  }

  LockResult lock(const std::string& path, LockMode mode) override {
    const bool exclusive = mode == LockMode::kExclusive;
    const int fd = open_lock_file(path, O_CREAT, exclusive);
    if (fd < 0) return LockRefusal{errno, 0};
    if (retry([&] { return ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB); }) != 0) {
      LockRefusal refusal{errno, 0};
      if (refusal.held_by_another()) refusal.holder = lock_holder(fd);
      ::close(fd);
      return refusal;
    }
    if (exclusive) {
      char text[24];
      const int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(::getpid()));
      retry([&] { return ::ftruncate(fd, 0); });
      retry([&] { return ::pwrite(fd, text, static_cast<std::size_t>(length), 0); });
    }
    return std::unique_ptr<FileLock>(std::make_unique<PosixFileLock>(fd, exclusive));
  }
  LockResult change_lock(const std::string& path, LockMode mode, int wait_ms) override {
    const bool exclusive = mode == LockMode::kExclusive;
    const int fd = open_lock_file(path, 0, exclusive);
    if (fd < 0) return LockRefusal{errno, 0};
    // An open file description lock: it belongs to this open of the file,
    // so that lock() on the same file (flock) and other opens in this
    // process do not touch it.
    struct flock section {};
    section.l_type = exclusive ? F_WRLCK : F_RDLCK;
    section.l_whence = SEEK_SET;
    section.l_start = 0;
    section.l_len = 1;
    struct timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      if (::fcntl(fd, F_OFD_SETLK, &section) == 0) break;
      const int error = errno;
      struct timespec now {};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      const long waited_ms =
          (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
      if ((error != EAGAIN && error != EACCES && error != EINTR) || waited_ms >= wait_ms) {
        ::close(fd);
        return LockRefusal{error == EACCES || error == EAGAIN ? EWOULDBLOCK : error, 0};
      }
      const struct timespec pause {0, 1000000};  // 1 ms
      ::nanosleep(&pause, nullptr);
    }
    return std::unique_ptr<FileLock>(std::make_unique<PosixFileLock>(fd, false));
  }
  OsResult<std::uint64_t> free_space(const std::string& path) override {
    struct statvfs st;
    if (retry([&] { return ::statvfs(path.c_str(), &st); }) != 0) return OsError{errno};
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
  }
  OsResult<FileStamp> stamp(const std::string& path) override {
    struct stat st;
    if (retry([&] { return ::stat(path.c_str(), &st); }) != 0) return OsError{errno};
    return FileStamp{static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     static_cast<std::uint64_t>(st.st_ino)};
  }

  OsResult<std::vector<NamedStamp>> list_directory_stamps(const std::string& path) override {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return OsError{errno};
    std::vector<NamedStamp> stamps;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") stamps.push_back({std::string(name), std::nullopt});
    }
    bool failed_read = errno != 0;
    const int error = errno;
    if (!failed_read) {
      std::sort(stamps.begin(), stamps.end(),
                [](const NamedStamp& a, const NamedStamp& b) { return a.name < b.name; });
      for (NamedStamp& named : stamps) {
        struct stat st;
        if (retry([&] { return ::fstatat(::dirfd(dir), named.name.c_str(), &st, 0); }) != 0) continue;
        named.stamp = FileStamp{static_cast<std::uint64_t>(st.st_size),
                                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                                    st.st_mtim.tv_nsec,
                                static_cast<std::uint64_t>(st.st_ino)};
      }
    }
    ::closedir(dir);
    if (failed_read) return OsError{error};
    return stamps;
  }

 private:
  // As every open, but a character device is refused too.
  OsResult<std::unique_ptr<File>> open_regular(const std::string& path) {
    const int fd = open_unblocked(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return OsError{errno};
    struct stat st;
    const int error = ::fstat(fd, &st) != 0 ? errno
                      : S_ISREG(st.st_mode) ? 0
                                            : kErrorNotRegularFile;
    if (error != 0) {
      ::close(fd);
      return OsError{error};
    }
    return std::unique_ptr<File>(std::make_unique<PosixFile>(fd));
  }
  OsResult<std::unique_ptr<File>> open_flags(const std::string& path, int flags, mode_t mode) {
    const int fd = open_unblocked(path.c_str(), flags, mode);
    if (fd < 0) return OsError{errno};
    return std::unique_ptr<File>(std::make_unique<PosixFile>(fd));
  }
};

}  // namespace

FileSystem& posix_file_system() {
  // Made on the first call and shared by all callers, so they also share one last_error().
  static PosixFileSystem files;
  return files;
}

}  // namespace platform
