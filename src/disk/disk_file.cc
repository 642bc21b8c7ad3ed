// Opening, reading and writing the user's files with Abort or Retry on a
// disk error.
#include "disk/disk_file.h"

#include "disk/disk_error.h"
#include "platform/os/os.h"

namespace {

bool creates(platform::OpenMode mode) {
  return mode == platform::OpenMode::kCreate || mode == platform::OpenMode::kCreateExclusive;
}

}  // namespace

DiskOpened disk_open(const std::string& path, platform::OpenMode mode) {
  platform::FileSystem& files = platform::os().files();
  for (;;) {
    std::unique_ptr<platform::File> file = files.open(path, mode);
    if (file) return {std::move(file), DiskOutcome::kDone};
    const int error = files.last_error();
    if (!disk_error_of_medium(error)) return {nullptr, DiskOutcome::kFailed};
    if (disk_error_ask(error, creates(mode), path) == DiskErrorAnswer::kAbort)
      return {nullptr, DiskOutcome::kAborted};
  }
}

DiskOpened disk_create_exclusive(const std::string& path, std::uint32_t permissions) {
  platform::FileSystem& files = platform::os().files();
  for (;;) {
    std::unique_ptr<platform::File> file = files.create_exclusive(path, permissions);
    if (file) return {std::move(file), DiskOutcome::kDone};
    const int error = files.last_error();
    if (!disk_error_of_medium(error)) return {nullptr, DiskOutcome::kFailed};
    if (disk_error_ask(error, true, path) == DiskErrorAnswer::kAbort)
      return {nullptr, DiskOutcome::kAborted};
  }
}

DiskOutcome disk_write_at(platform::File& file, const std::string& path, std::uint64_t offset,
                          std::span<const std::uint8_t> bytes, bool sync) {
  while (!file.write_at(offset, bytes) || (sync && !file.sync())) {
    if (disk_error_ask(file.last_error(), true, path) == DiskErrorAnswer::kAbort)
      return DiskOutcome::kAborted;
  }
  return DiskOutcome::kDone;
}

DiskRead disk_read_file(platform::File& file, const std::string& path, std::size_t max_bytes) {
  DiskRead read;
  for (;;) {
    const std::int64_t size = file.size();
    if (size >= 0) {
      const auto length = static_cast<std::uint64_t>(size);
      read.whole = length <= max_bytes;
      read.bytes.resize(read.whole ? static_cast<std::size_t>(length) : max_bytes);
      if (file.read_at(0, read.bytes)) return read;
    }
    if (disk_error_ask(file.last_error(), false, path) == DiskErrorAnswer::kAbort) {
      read.outcome = DiskOutcome::kAborted;
      read.bytes.clear();
      return read;
    }
  }
}

DiskOutcome disk_file_write(const std::string& path, std::span<const std::uint8_t> bytes) {
  for (;;) {
    DiskOpened opened = disk_open(path, platform::OpenMode::kCreate);
    if (opened.outcome != DiskOutcome::kDone) return opened.outcome;
    platform::File& file = *opened.file;
    if (disk_write_at(file, path, 0, bytes) == DiskOutcome::kAborted) {
      file.close();
      return DiskOutcome::kAborted;
    }
    if (file.close()) return DiskOutcome::kDone;
    if (disk_error_ask(file.last_error(), true, path) == DiskErrorAnswer::kAbort)
      return DiskOutcome::kAborted;
  }
}
