// Files as the program sees them: every byte the database engine reads from or
// writes to its index and data files, and every other file the program keeps,
// goes through this interface, so that tests can put a fault-injecting or an
// in-memory file system in front of the real one. The directory operations
// (current directory, change, list) belong here too: a relative path is
// always taken from the file system's current directory.
//
// Reads and writes are positioned and exact: a call either moves all of the
// bytes asked for or reports the error that stopped it. Nothing is buffered
// here; sync() (of a file) and sync_directory() (of the names in a
// directory) make what was done durable, so that it outlives a crash of the
// machine.
//
// Every operation that can fail returns an OsResult: on a failure, the
// operating system's error number (ENOENT, EACCES, EROFS, ENOSPC, EFBIG,
// ...), so that a caller can tell the user why.
//
// The database engine needs open, remove, exists, create_exclusive, rename,
// sync_directory and lock; a file system made for it alone may leave the
// other operations, which then report failure.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/os/file_lock.h"
#include "platform/os/os_error.h"

namespace platform {

class File {
 public:
  virtual ~File() = default;
  // Reads exactly out.size() bytes from `offset`; an error on any shortfall
  // (its number 0 when the end of the file came first).
  virtual OsResult<Done> read_at(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // Writes exactly data.size() bytes at `offset`; an error on any shortfall.
  virtual OsResult<Done> write_at(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
  // The file's length in bytes.
  virtual OsResult<std::uint64_t> size() = 0;
  // Closes the file; an error when the operating system reports one.
  // A File is closed by its destructor if close() was not called.
  virtual OsResult<Done> close() = 0;
  // Makes every byte written so far durable; an error when that failed (the
  // bytes may then be lost in a crash).
  virtual OsResult<Done> sync();
  // Cuts the file to `size` bytes (or lengthens it with zeros).
  virtual OsResult<Done> truncate(std::uint64_t size);
};

enum class OpenMode {
  kReadWrite,         // an existing file, for reading and writing
  kReadOnly,          // an existing file, for reading only
  kCreate,            // create or truncate, for reading and writing
  kCreateExclusive,   // create a file that must not exist yet (never follows a
                      // symbolic link someone left there)
  kReadOnlyNoFollow,  // an existing file, for reading only; a symbolic link of
                      // that name is refused, not followed
  kReadOnlyRegular,   // as kReadOnlyNoFollow, and only a regular file: a
                      // directory fails with EISDIR, a link with ELOOP,
                      // anything else (a character device too) with
                      // kErrorNotRegularFile (error_text.h)
};

struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t changed_ns = 0;  // the last change of the content, in nanoseconds since 1970
  std::uint64_t inode = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct NamedStamp {
  std::string name;
  std::optional<FileStamp> stamp;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The file opened (or created); the error when it cannot be.
  virtual OsResult<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) = 0;
  virtual OsResult<Done> remove(const std::string& path) = 0;
  // Whether the path names anything (a file, a directory, ...). It cannot
  // fail: a name that cannot be looked at (a directory on the way that the
  // user may not search) counts as missing, as every open of it would fail;
  // stamp() tells why a name cannot be looked at.
  virtual bool exists(const std::string& path) = 0;

  // Creates a file that must not exist yet, for reading and writing, with the
  // given permission bits (such as 0600); a symbolic link of that name makes
  // it fail rather than being followed.
  virtual OsResult<std::unique_ptr<File>> create_exclusive(const std::string& path,
                                                           std::uint32_t permissions);
  // Gives the file `from` the name `to` in one step, replacing a file that
  // had that name.
  virtual OsResult<Done> rename(const std::string& from, const std::string& to);
  // Whether the path names a regular file (a link to one counts); like
  // exists() it cannot fail, a name that cannot be looked at is none.
  virtual bool is_regular_file(const std::string& path);
  // The absolute path of the current directory; an error when it cannot be
  // told (it was removed, or its path is too long).
  virtual OsResult<std::string> current_directory();
  virtual OsResult<Done> change_directory(const std::string& path);
  // The names in a directory, "." and ".." left out, sorted by byte value.
  virtual OsResult<std::vector<std::string>> list_directory(const std::string& path);
  // Gives the existing file `from` a second name `to`, which must not exist
  // yet (a hard link; a symbolic link named `from` is not followed).
  virtual OsResult<Done> link(const std::string& from, const std::string& to);
  // Makes the names in the directory (files created, removed, renamed in
  // it) durable.
  virtual OsResult<Done> sync_directory(const std::string& path);
  // Takes an advisory lock on the lock file `path` (created with the
  // permissions 0600 when missing, never through a symbolic link) without
  // waiting; the refusal says why it cannot be had.
  virtual LockResult lock(const std::string& path, LockMode mode);
  // Takes the change lock of the existing lock file `path`: a lock of its
  // own on the file's first byte, apart from lock()'s (a program that holds
  // lock() on the file takes it too), shared for a read, exclusive for a
  // change, waiting up to wait_ms for a holder of the other kind to let it
  // go. The refusal's number is ENOENT when the file is not there,
  // EWOULDBLOCK when the lock was still held after the wait, ENOSYS when the
  // file system keeps no locks.
  virtual LockResult change_lock(const std::string& path, LockMode mode, int wait_ms);
  // The bytes free for the program's user on the file system that holds the
  // path (statvfs).
  virtual OsResult<std::uint64_t> free_space(const std::string& path);
  // What tells the file's content from the content it had at another look
  // without reading it (its size, its last change and its inode, as stat
  // gives them); an error when the system cannot tell, and the caller reads
  // the file instead.
  virtual OsResult<FileStamp> stamp(const std::string& path);
  // The names in a directory as list_directory gives them, each with its
  // stamp as stamp() gives it (one look at the directory and a stat of each
  // name in it, not a walk of the whole path each time).
  virtual OsResult<std::vector<NamedStamp>> list_directory_stamps(const std::string& path);
};

// A file system that hands every call to the one below it. A file system
// that changes a few calls (faults, crashes, a journal) derives from it and
// overrides just those; every other call, stamps and listings included,
// keeps reaching the files below.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& base) : base_(base) {}
  FileSystem& base() { return base_; }

  OsResult<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override {
    return base_.open(path, mode);
  }
  OsResult<Done> remove(const std::string& path) override { return base_.remove(path); }
  bool exists(const std::string& path) override { return base_.exists(path); }
  OsResult<std::unique_ptr<File>> create_exclusive(const std::string& path,
                                                   std::uint32_t permissions) override {
    return base_.create_exclusive(path, permissions);
  }
  OsResult<Done> rename(const std::string& from, const std::string& to) override {
    return base_.rename(from, to);
  }
  bool is_regular_file(const std::string& path) override { return base_.is_regular_file(path); }
  OsResult<std::string> current_directory() override { return base_.current_directory(); }
  OsResult<Done> change_directory(const std::string& path) override {
    return base_.change_directory(path);
  }
  OsResult<std::vector<std::string>> list_directory(const std::string& path) override {
    return base_.list_directory(path);
  }
  OsResult<Done> link(const std::string& from, const std::string& to) override {
    return base_.link(from, to);
  }
  OsResult<Done> sync_directory(const std::string& path) override {
    return base_.sync_directory(path);
  }
  LockResult lock(const std::string& path, LockMode mode) override {
    return base_.lock(path, mode);
  }
  LockResult change_lock(const std::string& path, LockMode mode, int wait_ms) override {
    return base_.change_lock(path, mode, wait_ms);
  }
  OsResult<std::uint64_t> free_space(const std::string& path) override {
    return base_.free_space(path);
  }
  OsResult<FileStamp> stamp(const std::string& path) override { return base_.stamp(path); }
  OsResult<std::vector<NamedStamp>> list_directory_stamps(const std::string& path) override {
    return base_.list_directory_stamps(path);
  }

 protected:
  FileSystem& base_;
};

// Done when the path names something (exists()); otherwise why it names
// nothing that can be looked at, as stamp() tells it (ENOENT, ENOTDIR,
// EACCES, ...), ENOENT from a file system that cannot tell.
OsResult<Done> path_present(FileSystem& files, const std::string& path);

// The operating system's files (POSIX open/pread/pwrite/fstat/close/unlink,
// rename, link, fdatasync/fsync, ftruncate, flock, getcwd/chdir, opendir,
// statvfs).
// New files get the permissions 0644 (less the umask) unless created with
// create_exclusive.
FileSystem& posix_file_system();

// A file system that passes everything to another one and fails chosen
// operations, so that tests can exercise every failure path:
// fail_read_at(n) makes the n-th read from now fail (1 = the next one),
// fail_write_at(n) the n-th write, fail_writes_after(n) every write after the
// n-th. Counters run over all files opened through this file system.
// refuse(path, error) makes every open of that path fail with the error
// number (EACCES, EROFS, ...), as a file the user may not open does.
class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base = posix_file_system()) : ForwardingFileSystem(base) {}

  OsResult<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override;
  // Subject to fail_opens; writes to the new file count like any other.
  OsResult<std::unique_ptr<File>> create_exclusive(const std::string& path,
                                                   std::uint32_t permissions) override;

  void refuse(const std::string& path, int error) { refused_[path] = error; }
  // Makes every creation (create_exclusive) of that path fail with the
  // error number, as a folder the user may not write in does; opens of an
  // existing file of that name pass.
  void refuse_creation(const std::string& path, int error) { creation_refused_[path] = error; }
  void fail_read_at(std::int64_t n);
  void fail_write_at(std::int64_t n);
  void fail_writes_after(std::int64_t n);
  void fail_opens(bool on) { fail_opens_ = on; }
  void clear_faults();

  std::int64_t reads() const { return reads_; }
  std::int64_t writes() const { return writes_; }
  // True once an injected fault has fired.
  bool fault_fired() const { return fired_; }

  // Used by the files this file system opens.
  bool next_read_ok();
  bool next_write_ok();

 private:
  // The error number an open of the path is refused with here; 0 when it
  // is not.
  int open_refused(const std::string& path) const;

  std::int64_t reads_ = 0;
  std::int64_t writes_ = 0;
  std::int64_t fail_read_ = -1;   // absolute read number to fail, -1 none
  std::int64_t fail_write_ = -1;  // absolute write number to fail, -1 none
  std::int64_t fail_after_ = -1;  // every write above this number fails
  bool fail_opens_ = false;
  bool fired_ = false;
  std::map<std::string, int> refused_;  // path -> error number of its opens
  std::map<std::string, int> creation_refused_;  // path -> error number of its creations
};

}  // namespace platform
