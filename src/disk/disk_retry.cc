// Abort or Retry around the calls on the user's files: each call is made
// again while its fault asks and the user answers Retry.
#include "disk/disk_retry.h"

#include <utility>

#include "disk/disk_error.h"

namespace {

// Makes the call until it succeeds, its fault does not ask, or the user
// answers Abort.
template <typename Call>
auto retrying(const std::string& path, const Call& call) -> decltype(call()) {
  for (;;) {
    auto result = call();
    // The last failed result goes back with its fault, so callers can still see whether that fault
    // asked.
    if (result.ok() || !disk_retry_asked(result.error(), path)) return result;
  }
}

// Abort and a refused open both arrive as a failed result. A fault that asks leaves the retry loop
// only after Abort, so asks() tells them apart: a missing file, which does not ask, gives a null
// file, kFailed and ENOENT.
DiskOpened opened_of(DiskResult<DiskFile> result) {
  if (result.ok()) return {std::move(*result), DiskOutcome::kDone, 0};
  const DiskFault& fault = result.error();
  return {nullptr, fault.asks() ? DiskOutcome::kAborted : DiskOutcome::kFailed, fault.number};
}

}  // namespace

bool disk_retry_asked(const DiskFault& fault, const std::string& path) {
  if (!fault.asks()) return false;
  return disk_error_ask(fault.number, fault.writing, path) == DiskErrorAnswer::kRetry;
}

DiskOpened disk_open(const std::string& path, platform::OpenMode mode) {
  return opened_of(retrying(path, [&] { return disk_file_open(path, mode); }));
}

DiskOpened disk_create_exclusive(const std::string& path, std::uint32_t permissions) {
  return opened_of(retrying(path, [&] { return disk_file_create_exclusive(path, permissions); }));
}

DiskOutcome disk_write_at(platform::File& file, const std::string& path, std::uint64_t offset,
                          std::span<const std::uint8_t> bytes, bool sync) {
  const DiskResult<platform::Done> written =
      retrying(path, [&] { return disk_file_write_at(file, offset, bytes, sync); });
  // Whatever failure is left after the retries counts as kAborted; its errno value is dropped.
  return written.ok() ? DiskOutcome::kDone : DiskOutcome::kAborted;
}

DiskRead disk_read_file(platform::File& file, const std::string& path, std::size_t max_bytes) {
  DiskResult<DiskBytes> read = retrying(path, [&] { return disk_file_read(file, max_bytes); });
  // whole is true here although nothing was read, so look at the outcome first.
  if (!read.ok()) return {DiskOutcome::kAborted, {}, true};
  return {DiskOutcome::kDone, std::move(read->bytes), read->whole};
}

DiskWritten disk_file_write(const std::string& path, std::span<const std::uint8_t> bytes) {
  // Open and write retry within their own calls; only a failed close answered with Retry comes
  // round again.
  for (;;) {
    DiskOpened opened = disk_open(path, platform::OpenMode::kCreate);
    if (opened.outcome != DiskOutcome::kDone) return {opened.outcome, opened.error};
    platform::File& file = *opened.file;
    if (disk_write_at(file, path, 0, bytes) == DiskOutcome::kAborted) {
      // The user has already given the file up, so the result of this close is not looked at.
      file.close();
      return {DiskOutcome::kAborted, 0};
    }
    const DiskResult<platform::Done> closed = disk_file_close(file);
    if (closed.ok()) return {DiskOutcome::kDone, 0};
    // On Retry the old file object is destroyed before the path is opened again.
    if (!disk_retry_asked(closed.error(), path)) return {DiskOutcome::kAborted, 0};
  }
}
