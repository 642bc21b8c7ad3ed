// Files as the program sees them: every byte the database engine reads from or
// writes to its index and data files, and every other file the program keeps,
// goes through this interface, so that tests can put a fault-injecting file
// system in front of the real one.
//
// Reads and writes are positioned and exact: a call either moves all of the
// bytes asked for or reports failure. Nothing is buffered here.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

class File {
 public:
  virtual ~File() = default;
  // Reads exactly out.size() bytes from `offset`; false on any shortfall.
  virtual bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // Writes exactly data.size() bytes at `offset`; false on any shortfall.
  virtual bool write_at(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
  // The file's length in bytes, or -1 when it cannot be told.
  virtual std::int64_t size() = 0;
  // Closes the file; false when the operating system reports an error.
  // A File is closed by its destructor if close() was not called.
  virtual bool close() = 0;
};

enum class OpenMode {
  kReadWrite,        // an existing file, for reading and writing
  kReadOnly,         // an existing file, for reading only
  kCreate,           // create or truncate, for reading and writing
  kCreateExclusive,  // create a file that must not exist yet (never follows a
                     // symbolic link someone left there)
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Null when the file cannot be opened or created.
  virtual std::unique_ptr<File> open(const std::string& path, OpenMode mode) = 0;
  virtual bool remove(const std::string& path) = 0;
  virtual bool exists(const std::string& path) = 0;
};

// The operating system's files (POSIX open/pread/pwrite/fstat/close/unlink).
FileSystem& posix_file_system();

// A file system that passes everything to another one and fails chosen
// operations, so that tests can exercise every failure path:
// fail_read_at(n) makes the n-th read from now fail (1 = the next one),
// fail_write_at(n) the n-th write, fail_writes_after(n) every write after the
// n-th. Counters run over all files opened through this file system.
class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base = posix_file_system()) : base_(base) {}

  std::unique_ptr<File> open(const std::string& path, OpenMode mode) override;
  bool remove(const std::string& path) override { return base_.remove(path); }
  bool exists(const std::string& path) override { return base_.exists(path); }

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
  FileSystem& base_;
  std::int64_t reads_ = 0;
  std::int64_t writes_ = 0;
  std::int64_t fail_read_ = -1;   // absolute read number to fail, -1 none
  std::int64_t fail_write_ = -1;  // absolute write number to fail, -1 none
  std::int64_t fail_after_ = -1;  // every write above this number fails
  bool fail_opens_ = false;
  bool fired_ = false;
};

}  // namespace platform
