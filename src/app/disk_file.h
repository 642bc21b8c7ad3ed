// The files the user names (export and import files, a note's rescue file),
// opened, read and written with the disk half of the critical-error handler
// (app/disk_error.h): an open, read or write that fails with a disk error
// shows the error window; Retry makes the same call again, Abort gives the
// file up. An open refused for another reason (no such file, no permission)
// shows nothing: the caller says what it says about it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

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

// Reads exactly out.size() bytes from offset of the file opened from path.
DiskOutcome disk_read_at(platform::File& file, const std::string& path, std::uint64_t offset,
                         std::span<std::uint8_t> out);

// Makes bytes the whole content of the file at path, creating it or cutting
// it short: opened, written and closed; a close that fails asks as a write
// does, and Retry then writes the whole file again. After Abort the file
// holds what reached it.
DiskOutcome disk_file_write(const std::string& path, std::span<const std::uint8_t> bytes);
