// The files the user names (export and import files, a note's rescue file):
// opened, read, written and closed through the operating system's files.
// Each call gives its result or the fault that stopped it and opens no
// window; asking Abort or Retry is the caller's (disk/disk_retry.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/os/result.h"

// Why a call on a user's file failed.
struct DiskFault {
  int number = 0;        // the errno value (0 for a read that came up short)
  bool writing = false;  // writing, syncing, closing, or an open that creates
  bool opening = false;  // the file could not be opened or created
  // Whether the fault asks Abort or Retry: every failed read, write, sync or
  // close, and an open refused by the disk itself (disk_error_of_medium);
  // an open refused for another reason (no such file, no permission, a
  // name taken) is the caller's to report.
  bool asks() const;
};

template <typename T>
using DiskResult = platform::Result<T, DiskFault>;
using DiskFile = std::unique_ptr<platform::File>;

// Opens the file; a mode that creates counts as writing.
DiskResult<DiskFile> disk_file_open(const std::string& path, platform::OpenMode mode);

// Creates a file that must not exist yet, as FileSystem::create_exclusive
// does (never through a link), with the permissions; EEXIST when the name
// is taken.
DiskResult<DiskFile> disk_file_create_exclusive(const std::string& path, std::uint32_t permissions);

// The bytes of the file from its start: all of them, or the first max_bytes
// of a longer file (whole false then); the length is taken at each call.
// Throws std::bad_alloc when there is no memory for the bytes.
struct DiskBytes {
  std::vector<std::uint8_t> bytes;
  bool whole = true;
};
DiskResult<DiskBytes> disk_file_read(platform::File& file, std::size_t max_bytes);

// Writes exactly the bytes at offset; with sync, makes them durable too.
DiskResult<platform::Done> disk_file_write_at(platform::File& file, std::uint64_t offset,
                                              std::span<const std::uint8_t> bytes,
                                              bool sync = false);

DiskResult<platform::Done> disk_file_close(platform::File& file);
