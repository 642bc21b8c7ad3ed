// Whole-file reads and writes on top of File's exact positioned transfers;
// each failure gives the error number of the step that failed.
#include "platform/os/whole_file.h"

#include <cerrno>

namespace platform {

OsResult<std::vector<std::uint8_t>> read_whole_file(FileSystem& files, const std::string& path,
                                                    std::size_t max_bytes, OpenMode mode) {
  const auto file = files.open(path, mode);
  if (!file) return OsError{files.last_error()};
  const std::int64_t size = file->size();
  if (size < 0) return OsError{file->last_error()};
  if (static_cast<std::uint64_t>(size) > max_bytes) return OsError{EFBIG};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!file->read_at(0, bytes)) return OsError{file->last_error()};
  if (!file->close()) return OsError{file->last_error()};
  return bytes;
}

OsResult<Done> write_whole_file(FileSystem& files, const std::string& path,
                                std::span<const std::uint8_t> bytes) {
  const auto file = files.open(path, OpenMode::kCreate);
  if (!file) return OsError{files.last_error()};
  const bool written = file->write_at(0, bytes);
  const int write_error = written ? 0 : file->last_error();
  if (!file->close()) return OsError{written ? file->last_error() : write_error};
  if (!written) return OsError{write_error};
  return Done{};
}

OsResult<Done> write_new_file(FileSystem& files, const std::string& path,
                              std::span<const std::uint8_t> bytes, std::uint32_t permissions) {
  files.remove(path);
  const auto file = files.create_exclusive(path, permissions);
  if (!file) return OsError{files.last_error()};
  const bool written = file->write_at(0, bytes);
  const int write_error = written ? 0 : file->last_error();
  const bool closed = file->close();
  if (!closed || !written) {
    const int error = written ? file->last_error() : write_error;
    files.remove(path);
    return OsError{error};
  }
  return Done{};
}

OsResult<Done> replace_whole_file(FileSystem& files, const std::string& path,
                                  std::span<const std::uint8_t> bytes, std::uint32_t permissions) {
  const std::string fresh = path + ".new";
  files.remove(fresh);
  const auto file = files.create_exclusive(fresh, permissions);
  if (!file) return OsError{files.last_error()};
  int error = 0;
  if (!file->write_at(0, bytes) || !file->sync()) error = file->last_error();
  if (!file->close() && error == 0) error = file->last_error();
  if (error == 0 && !files.rename(fresh, path)) error = files.last_error();
  if (error != 0) {
    files.remove(fresh);
    return OsError{error};
  }
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (!files.sync_directory(directory)) return OsError{files.last_error()};
  return Done{};
}

}  // namespace platform
