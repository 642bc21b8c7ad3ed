// The user's files through the operating system's files, each failure kept
// as a DiskFault.
#include "disk/disk_file.h"

#include "disk/disk_error.h"
#include "platform/os/os.h"

namespace {

// The answer becomes the fault's writing flag and so picks the text: EIO from an open that creates
// is a write fault, from any other open a read fault.
bool creates(platform::OpenMode mode) {
  return mode == platform::OpenMode::kCreate || mode == platform::OpenMode::kCreateExclusive;
}

}  // namespace

// Once a file is open its number no longer matters, so even the 0 of a short read asks.
bool DiskFault::asks() const { return !opening || disk_error_of_medium(number); }

DiskResult<DiskFile> disk_file_open(const std::string& path, platform::OpenMode mode) {
  platform::FileSystem& files = platform::os().files();
  auto file = files.open(path, mode);
  // The file is moved out of the result, and the caller becomes its owner.
  if (file) return std::move(*file);
  return DiskFault{file.error().number, creates(mode), true};
}

DiskResult<DiskFile> disk_file_create_exclusive(const std::string& path,
                                                std::uint32_t permissions) {
  platform::FileSystem& files = platform::os().files();
  auto file = files.create_exclusive(path, permissions);
  if (file) return std::move(*file);
  return DiskFault{file.error().number, true, true};
}

DiskResult<DiskBytes> disk_file_read(platform::File& file, std::size_t max_bytes) {
  const auto length = file.size();
  if (!length) return DiskFault{length.error().number, false, false};
  DiskBytes read;
  // For 6 bytes, a limit of 100 gives all 6 and a limit of 4 the first 4. The length is compared
  // before it is cast, so a huge one is never narrowed.
  read.whole = *length <= max_bytes;
  read.bytes.resize(read.whole ? static_cast<std::size_t>(*length) : max_bytes);
  if (const auto done = file.read_at(0, read.bytes); !done) {
    return DiskFault{done.error().number, false, false};
  }
  return read;
}

DiskResult<platform::Done> disk_file_write_at(platform::File& file, std::uint64_t offset,
                                              std::span<const std::uint8_t> bytes, bool sync) {
  platform::OsResult<platform::Done> done = file.write_at(offset, bytes);
  // The sync runs only after a write that succeeded, so the first failure is the one reported.
  if (done && sync) done = file.sync();
  if (!done) return DiskFault{done.error().number, true, false};
  return platform::Done{};
}

DiskResult<platform::Done> disk_file_close(platform::File& file) {
  if (const auto closed = file.close(); !closed) {
    // A failed close counts as writing even for a file that was only read, so its EIO is shown as
    // a write fault.
    return DiskFault{closed.error().number, true, false};
  }
  return platform::Done{};
}
