// Whole files read and written in one call through a FileSystem: for files
// the program takes in or writes out at once (screen files, the help file,
// a rescued note), as opposed to the database files, which are read and
// written in place. Each gives its result or the OsError of the step that
// failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/os/os_error.h"

namespace platform {

// Every byte of the file; an error when it cannot be opened or read, and
// EFBIG when it holds more than max_bytes. mode is kReadOnly or
// kReadOnlyNoFollow.
OsResult<std::vector<std::uint8_t>> read_whole_file(FileSystem& files, const std::string& path,
                                                    std::size_t max_bytes,
                                                    OpenMode mode = OpenMode::kReadOnly);

// Makes bytes the whole content of the file, creating it or cutting it
// short first. An error when any step fails (the file may then be partly
// written).
OsResult<Done> write_whole_file(FileSystem& files, const std::string& path,
                                std::span<const std::uint8_t> bytes);

// A work file: whatever has the name (a stale file, a link someone planted)
// is removed, and a new file is created exclusively with the permissions and
// filled with bytes. A file that could not be written whole is removed
// again, so that no partial file is ever left under the name.
OsResult<Done> write_new_file(FileSystem& files, const std::string& path,
                              std::span<const std::uint8_t> bytes, std::uint32_t permissions);

// Makes bytes the content of the file in one step, as a power cut or a
// crash leaves it: the old content or the new, never a part. A new file
// beside it (the name with ".new" added; a stale one is removed first) is
// written, made durable and renamed over the name, then the directory is
// made durable. On a failure the name keeps its old content and the new
// file is removed.
OsResult<Done> replace_whole_file(FileSystem& files, const std::string& path,
                                  std::span<const std::uint8_t> bytes,
                                  std::uint32_t permissions = 0600);

}  // namespace platform
