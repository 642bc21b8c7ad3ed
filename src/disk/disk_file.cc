// The user's files through the operating system's files, each failure kept
// as a DiskFault.
#include "disk/disk_file.h"

#include "disk/disk_error.h"
#include "platform/os/os.h"

namespace {

bool creates(platform::OpenMode mode) {
  return mode == platform::OpenMode::kCreate || mode == platform::OpenMode::kCreateExclusive;
}

}  // namespace

bool DiskFault::asks() const { return !opening || disk_error_of_medium(number); }

DiskResult<DiskFile> disk_file_open(const std::string& path, platform::OpenMode mode) {
  platform::FileSystem& files = platform::os().files();
  DiskFile file = files.open(path, mode);
  if (file) return file;
  return DiskFault{files.last_error(), creates(mode), true};
}

DiskResult<DiskFile> disk_file_create_exclusive(const std::string& path,
                                                std::uint32_t permissions) {
  platform::FileSystem& files = platform::os().files();
  DiskFile file = files.create_exclusive(path, permissions);
  if (file) return file;
  return DiskFault{files.last_error(), true, true};
}

DiskResult<DiskBytes> disk_file_read(platform::File& file, std::size_t max_bytes) {
  const std::int64_t size = file.size();
  if (size < 0) return DiskFault{file.last_error(), false, false};
  const auto length = static_cast<std::uint64_t>(size);
  DiskBytes read;
  read.whole = length <= max_bytes;
  read.bytes.resize(read.whole ? static_cast<std::size_t>(length) : max_bytes);
  if (!file.read_at(0, read.bytes)) return DiskFault{file.last_error(), false, false};
  return read;
}

DiskResult<platform::Done> disk_file_write_at(platform::File& file, std::uint64_t offset,
                                              std::span<const std::uint8_t> bytes, bool sync) {
  if (!file.write_at(offset, bytes) || (sync && !file.sync())) {
    return DiskFault{file.last_error(), true, false};
  }
  return platform::Done{};
}

DiskResult<platform::Done> disk_file_close(platform::File& file) {
  if (!file.close()) return DiskFault{file.last_error(), true, false};
  return platform::Done{};
}
