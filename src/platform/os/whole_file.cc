// Whole-file reads and writes on top of File's exact positioned transfers;
// each failure gives the error number of the step that failed.
#include "platform/os/whole_file.h"

#include <cerrno>

namespace platform {

OsResult<std::vector<std::uint8_t>> read_whole_file(FileSystem& files, const std::string& path,
                                                    std::size_t max_bytes, OpenMode mode) {
  const auto file = files.open(path, mode);
  if (!file) return OsError{files.last_error()};
  const auto size = file->size();
  if (!size) return size.error();
  if (*size > max_bytes) return OsError{EFBIG};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
  if (auto read = file->read_at(0, bytes); !read) return read.error();
  if (auto closed = file->close(); !closed) return closed.error();
  return bytes;
}

OsResult<Done> write_whole_file(FileSystem& files, const std::string& path,
                                std::span<const std::uint8_t> bytes) {
  const auto file = files.open(path, OpenMode::kCreate);
  if (!file) return OsError{files.last_error()};
  const auto written = file->write_at(0, bytes);
  const auto closed = file->close();
  if (!written) return written;
  return closed;
}

OsResult<Done> write_new_file(FileSystem& files, const std::string& path,
                              std::span<const std::uint8_t> bytes, std::uint32_t permissions) {
  files.remove(path);
  const auto file = files.create_exclusive(path, permissions);
  if (!file) return OsError{files.last_error()};
  const auto written = file->write_at(0, bytes);
  const auto closed = file->close();
  if (!written || !closed) {
    files.remove(path);
    return !written ? written : closed;
  }
  return Done{};
}

OsResult<Done> replace_whole_file(FileSystem& files, const std::string& path,
                                  std::span<const std::uint8_t> bytes, std::uint32_t permissions) {
  const std::string fresh = path + ".new";
  files.remove(fresh);
  const auto file = files.create_exclusive(fresh, permissions);
  if (!file) return OsError{files.last_error()};
  OsResult<Done> done = file->write_at(0, bytes);
  if (done) done = file->sync();
  if (auto closed = file->close(); done && !closed) done = closed;
  if (done && !files.rename(fresh, path)) done = OsError{files.last_error()};
  if (!done) {
    files.remove(fresh);
    return done;
  }
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (!files.sync_directory(directory)) return OsError{files.last_error()};
  return Done{};
}

}  // namespace platform
