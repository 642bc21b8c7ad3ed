// Opening, reading and writing the user's files with Abort or Retry on a
// disk error.
#include "app/disk_file.h"

#include "app/disk_error.h"
#include "platform/os/os.h"

namespace {

// Runs the platform file calls in retry loops: a failed call puts its error code to
// disk_error_ask, and any answer but kAbort repeats the call. disk_file_write builds on disk_open,
// so an abort or plain refusal while opening goes straight back to its caller. The flag passed to
// disk_error_ask tells writing from reading, and creates derives it from the open mode.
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

DiskOutcome disk_read_at(platform::File& file, const std::string& path, std::uint64_t offset,
                         std::span<std::uint8_t> out) {
  while (!file.read_at(offset, out)) {
    if (disk_error_ask(file.last_error(), false, path) == DiskErrorAnswer::kAbort)
      return DiskOutcome::kAborted;
  }
  return DiskOutcome::kDone;
}

DiskOutcome disk_file_write(const std::string& path, std::span<const std::uint8_t> bytes) {
  for (;;) {
    DiskOpened opened = disk_open(path, platform::OpenMode::kCreate);
    if (opened.outcome != DiskOutcome::kDone) return opened.outcome;
    platform::File& file = *opened.file;
    // A retry can use the same open file because it starts again at offset 0.
    while (!file.write_at(0, bytes)) {
      if (disk_error_ask(file.last_error(), true, path) == DiskErrorAnswer::kAbort) {
        file.close();
        return DiskOutcome::kAborted;
      }
    }
    // When close fails and the user retries, the outer loop opens the path afresh with kCreate,
    // since this file is already given up.
    if (file.close()) return DiskOutcome::kDone;
    if (disk_error_ask(file.last_error(), true, path) == DiskErrorAnswer::kAbort)
      return DiskOutcome::kAborted;
  }
}
