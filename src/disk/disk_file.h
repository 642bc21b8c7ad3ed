// The files the user names (export and import files, a note's rescue file),
// opened, read and written with the disk half of the critical-error handler
// (disk/disk_error.h): an open, read or write that fails with a disk error
// shows the error window; Retry makes the same call again, Abort gives the
// file up. An open refused for another reason (no such file, no permission)
// shows nothing: the caller says what it says about it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/os/file_system.h"

enum class DiskOutcome : std::uint8_t {
  kDone,
  kAborted,  // the user answered Abort
  kFailed,   // an open failed without a disk error
};

struct DiskOpened {
  std::unique_ptr<platform::File> file;  // null unless kDone
  DiskOutcome outcome = DiskOutcome::kFailed;
};

// Opens the file through the operating system's files; a mode that creates
// counts as writing.
DiskOpened disk_open(const std::string& path, platform::OpenMode mode);

// The bytes of a file opened from path, from its start: all of them, or the
// first max_bytes of a longer file (whole false then). A read that fails
// asks; Retry takes the file's length again and reads anew, so a file cut
// short meanwhile is read as it is now. Throws std::bad_alloc when there is
// no memory for the bytes.
struct DiskRead {
  DiskOutcome outcome = DiskOutcome::kDone;  // kDone or kAborted
  std::vector<std::uint8_t> bytes;
  bool whole = true;
};
DiskRead disk_read_file(platform::File& file, const std::string& path, std::size_t max_bytes);

// Creates a file that must not exist yet, as FileSystem::create_exclusive
// does (never through a link), with the permissions. kFailed, the file
// system's last_error telling why, when the name is taken or the open is
// refused for another reason than a disk error.
DiskOpened disk_create_exclusive(const std::string& path, std::uint32_t permissions);

// Writes exactly the bytes at offset into the file opened from path; with
// sync, makes them durable as well (a failed sync asks as a failed write
// does, and Retry writes them again).
DiskOutcome disk_write_at(platform::File& file, const std::string& path, std::uint64_t offset,
                          std::span<const std::uint8_t> bytes, bool sync = false);

// Makes bytes the whole content of the file at path, creating it or cutting
// it short: opened, written and closed; a close that fails asks as a write
// does, and Retry then writes the whole file again. After Abort the file
// holds what reached it.
DiskOutcome disk_file_write(const std::string& path, std::span<const std::uint8_t> bytes);
