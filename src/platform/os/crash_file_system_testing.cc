// The crash-simulating file system of crash_file_system_testing.h.
#include "platform/os/crash_file_system_testing.h"

#include <cerrno>

namespace platform::testing {
namespace {

// Wraps the files and operations of another file system and cuts off their changes at a chosen
// point. Each change first asks next_change(), which counts it and decides whether it is passed
// on. Open files hold a reference to the CrashFileSystem, so they share one counter and one crash
// with the directory operations, and it must outlive them. Reads and sizes go straight to the base
// file.
class CrashFile final : public File {
 public:
  CrashFile(CrashFileSystem& owner, std::unique_ptr<File> base)
      : owner_(owner), base_(std::move(base)) {}

  OsResult<Done> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    return base_->read_at(offset, out);
  }
  OsResult<Done> write_at(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    switch (owner_.next_change()) {
      case CrashFileSystem::Change::kMade: return base_->write_at(offset, data);
      // Half is rounded down: of 5 bytes, 2 are written. The caller gets EIO even when that write
      // succeeds, as it cannot know what reached the file.
      case CrashFileSystem::Change::kTorn:
        (void)base_->write_at(offset, data.first(data.size() / 2));
        return OsError{EIO};
      case CrashFileSystem::Change::kRefused: return OsError{EIO};
    }
    return OsError{EIO};
  }
  OsResult<std::uint64_t> size() override { return base_->size(); }
  OsResult<Done> close() override { return base_->close(); }
  OsResult<Done> sync() override {
    // A sync is not counted as a change, so it never triggers the crash; it only fails once the
    // crash has happened.
    if (owner_.down()) return OsError{EIO};
    return base_->sync();
  }
  OsResult<Done> truncate(std::uint64_t size) override {
    // Only write_at can be torn. Here kTorn counts as a refusal and the file keeps its size.
    if (owner_.next_change() != CrashFileSystem::Change::kMade) return OsError{EIO};
    return base_->truncate(size);
  }

 private:
  CrashFileSystem& owner_;
  std::unique_ptr<File> base_;
};

bool creates(OpenMode mode) {
  return mode == OpenMode::kCreate || mode == OpenMode::kCreateExclusive;
}

}  // namespace

void CrashFileSystem::crash_after(std::int64_t n, bool torn_write) {
  // Counted from the changes already made: after 3 changes, crash_after(2) sets 5, so changes 4
  // and 5 are made and the 6th crashes. With n = 0 the very next change crashes.
  last_change_ = n < 0 ? -1 : changes_ + n;
  torn_ = torn_write;
  crashed_ = false;
}

CrashFileSystem::Change CrashFileSystem::next_change() {
  ++changes_;
  if (crashed_) return Change::kRefused;
  if (last_change_ >= 0 && changes_ > last_change_) {
    // Set before returning, so kTorn is given at most once per crash; later changes are refused
    // above.
    crashed_ = true;
    return torn_ ? Change::kTorn : Change::kRefused;
  }
  return Change::kMade;
}

OsResult<std::unique_ptr<File>> CrashFileSystem::open(const std::string& path, OpenMode mode) {
  // Only the creating modes count as a change, so existing files can still be opened and read
  // after the crash.
  if (creates(mode) && next_change() != Change::kMade) return OsError{EIO};
  auto base = base_.open(path, mode);
  if (!base) return base;
  return std::unique_ptr<File>(std::make_unique<CrashFile>(*this, std::move(*base)));
}

OsResult<std::unique_ptr<File>> CrashFileSystem::create_exclusive(const std::string& path,
                                                                  std::uint32_t permissions) {
  if (next_change() != Change::kMade) return OsError{EIO};
  auto base = base_.create_exclusive(path, permissions);
  if (!base) return base;
  return std::unique_ptr<File>(std::make_unique<CrashFile>(*this, std::move(*base)));
}

OsResult<Done> CrashFileSystem::remove(const std::string& path) {
  if (next_change() != Change::kMade) return OsError{EIO};
  return base_.remove(path);
}

OsResult<Done> CrashFileSystem::rename(const std::string& from, const std::string& to) {
  if (next_change() != Change::kMade) return OsError{EIO};
  return base_.rename(from, to);
}

OsResult<Done> CrashFileSystem::link(const std::string& from, const std::string& to) {
  if (next_change() != Change::kMade) return OsError{EIO};
  return base_.link(from, to);
}

OsResult<Done> CrashFileSystem::sync_directory(const std::string& path) {
  if (crashed_) return OsError{EIO};
  return base_.sync_directory(path);
}

}  // namespace platform::testing
