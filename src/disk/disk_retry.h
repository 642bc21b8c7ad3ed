// The user's files with the disk half of the critical-error handler
// (disk/disk_error.h): the caller's side of the calls of disk/disk_file.h.
// A call whose fault asks (DiskFault::asks) shows the error window; Retry
// makes the same call again, Abort gives the file up. An open refused for
// another reason (no such file, no permission) shows nothing: the caller
// says what it says about it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_file.h"

enum class DiskOutcome : std::uint8_t {
  kDone,
  kAborted,  // the user answered Abort
  kFailed,   // an open failed without a disk error
};

struct DiskOpened {
  std::unique_ptr<platform::File> file;  // null unless kDone
  DiskOutcome outcome = DiskOutcome::kFailed;
  int error = 0;  // the errno value when kFailed
};

// Asks Abort or Retry for the fault of a call on the file at path; true for
// Retry. A fault that does not ask gives false without a window.
bool disk_retry_asked(const DiskFault& fault, const std::string& path);

// Opens the file; a mode that creates counts as writing.
DiskOpened disk_open(const std::string& path, platform::OpenMode mode);

// The bytes of the file opened from path (see disk_file_read). Retry takes
// the file's length again and reads anew, so a file cut short meanwhile is
// read as it is now.
struct DiskRead {
  DiskOutcome outcome = DiskOutcome::kDone;  // kDone or kAborted
  std::vector<std::uint8_t> bytes;
  bool whole = true;
};
DiskRead disk_read_file(platform::File& file, const std::string& path, std::size_t max_bytes);

// Creates a file that must not exist yet (see disk_file_create_exclusive);
// kFailed with the error when the name is taken or the open is refused for
// another reason than a disk error.
DiskOpened disk_create_exclusive(const std::string& path, std::uint32_t permissions);

// Writes exactly the bytes at offset into the file opened from path; with
// sync, makes them durable as well (a failed sync asks as a failed write
// does, and Retry writes them again).
DiskOutcome disk_write_at(platform::File& file, const std::string& path, std::uint64_t offset,
                          std::span<const std::uint8_t> bytes, bool sync = false);

// Makes bytes the whole content of the file at path, creating it or cutting
// it short: opened, written and closed; a close that fails asks as a write
// does, and Retry then writes the whole file again. After Abort the file
// holds what reached it. kFailed, with the error, for an open refused for
// another reason than a disk error.
struct DiskWritten {
  DiskOutcome outcome = DiskOutcome::kDone;
  int error = 0;
  friend bool operator==(const DiskWritten& written, DiskOutcome outcome) {
    return written.outcome == outcome;
  }
};
DiskWritten disk_file_write(const std::string& path, std::span<const std::uint8_t> bytes);
