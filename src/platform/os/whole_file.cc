// Whole-file reads and writes on top of File's exact positioned transfers.
#include "platform/os/whole_file.h"

namespace platform {

// Moves whole files through a FileSystem in one transfer from offset 0, and counts a failed close
// as a failure of the whole call. Reading yields all the bytes or nothing; of the two writers,
// only the one for new files removes what it could not finish.
std::optional<std::vector<std::uint8_t>> read_whole_file(FileSystem& files, const std::string& path,
                                                         std::size_t max_bytes, OpenMode mode) {
  const auto file = files.open(path, mode);
  if (!file) return std::nullopt;
  const std::int64_t size = file->size();
  // Checked before the buffer is allocated, so max_bytes also bounds the memory used.
  if (size < 0 || static_cast<std::uint64_t>(size) > max_bytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!file->read_at(0, bytes)) return std::nullopt;
  if (!file->close()) return std::nullopt;
  return bytes;
}

bool write_whole_file(FileSystem& files, const std::string& path,
                      std::span<const std::uint8_t> bytes) {
  const auto file = files.open(path, OpenMode::kCreate);
  if (!file) return false;
  const bool written = file->write_at(0, bytes);
  // The close comes first so that it runs even after a failed write.
  return file->close() && written;
}

bool write_new_file(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes,
                    std::uint32_t permissions) {
  // The result is ignored: if the name is still taken, the exclusive create fails.
  files.remove(path);
  const auto file = files.create_exclusive(path, permissions);
  if (!file) return false;
  const bool written = file->write_at(0, bytes);
  if (!file->close() || !written) {
    files.remove(path);
    return false;
  }
  return true;
}

}  // namespace platform
