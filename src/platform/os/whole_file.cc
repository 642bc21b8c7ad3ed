// Whole-file reads and writes on top of File's exact positioned transfers;
// each failure gives the error number of the step that failed.
#include "platform/os/whole_file.h"

#include <cerrno>

namespace platform {

// The checks run in the order open, size, limit, read, close, and the first that fails decides the
// error.
OsResult<std::vector<std::uint8_t>> read_whole_file(FileSystem& files, const std::string& path,
                                                    std::size_t max_bytes, OpenMode mode) {
  const auto opened = files.open(path, mode);
  if (!opened) return opened.error();
  File& file = **opened;
  const auto size = file.size();
  if (!size) return size.error();
  // Checked before the vector is made, so a file over the limit costs no allocation, and the cast
  // below loses nothing. A size equal to max_bytes passes.
  if (*size > max_bytes) return OsError{EFBIG};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
  if (auto read = file.read_at(0, bytes); !read) return read.error();
  if (auto closed = file.close(); !closed) return closed.error();
  return bytes;
}

OsResult<Done> write_whole_file(FileSystem& files, const std::string& path,
                                std::span<const std::uint8_t> bytes) {
  const auto opened = files.open(path, OpenMode::kCreate);
  if (!opened) return opened.error();
  const auto written = (*opened)->write_at(0, bytes);
  // The close runs even after a failed write; when both fail, the write's error is returned, as it
  // came first.
  const auto closed = (*opened)->close();
  if (!written) return written;
  return closed;
}

OsResult<Done> write_new_file(FileSystem& files, const std::string& path,
                              std::span<const std::uint8_t> bytes, std::uint32_t permissions) {
  (void)files.remove(path);
  // The result of the removal is ignored because a missing name is the usual case; a name that is
  // still taken makes this exclusive creation fail.
  const auto created = files.create_exclusive(path, permissions);
  if (!created) return created.error();
  const auto written = (*created)->write_at(0, bytes);
  const auto closed = (*created)->close();
  // A failed close counts like a failed write, since some systems report lost data only then.
  if (!written || !closed) {
    (void)files.remove(path);
    return !written ? written : closed;
  }
  return Done{};
}

OsResult<Done> replace_whole_file(FileSystem& files, const std::string& path,
                                  std::span<const std::uint8_t> bytes, std::uint32_t permissions) {
  const std::string fresh = path + ".new";
  (void)files.remove(fresh);
  const auto created = files.create_exclusive(fresh, permissions);
  if (!created) return created.error();
  File& file = **created;
  OsResult<Done> done = file.write_at(0, bytes);
  // The data must be on the disk before the rename; otherwise a power cut could leave the name
  // pointing at content that was never stored.
  if (done) done = file.sync();
  // Closed on every path, but its error is kept only when no earlier step failed.
  if (auto closed = file.close(); done && !closed) done = closed;
  if (done) done = files.rename(fresh, path);
  if (!done) {
    (void)files.remove(fresh);
    return done;
  }
  const std::size_t slash = path.rfind('/');
  // The directory holding the name: "a/b" gives "a", "/b" gives "/", and "b" gives ".".
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return files.sync_directory(directory);
}

}  // namespace platform
