// The fault-injecting file system: counts every read and write made through
// the files it opened and fails the ones a test asked for, and refuses the
// opens of paths a test named with their error number.
#include <cerrno>

#include "platform/os/file_system.h"

namespace platform {
namespace {

// Each file opened here wraps a real one and asks its owner before a read or write; a refusal
// becomes EIO and the real file is not touched. The counters and armed faults live in the owner,
// so transfers through several files share one numbering, and the owner must outlive its files.
// Size, close, sync and truncate go straight through uncounted.
class FaultyFile final : public File {
 public:
  FaultyFile(FaultyFileSystem& owner, std::unique_ptr<File> base)
      : owner_(owner), base_(std::move(base)) {}

  OsResult<Done> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (!owner_.next_read_ok()) return OsError{EIO};
    return base_->read_at(offset, out);
  }
  OsResult<Done> write_at(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (!owner_.next_write_ok()) return OsError{EIO};
    return base_->write_at(offset, data);
  }
  OsResult<std::uint64_t> size() override { return base_->size(); }
  OsResult<Done> close() override { return base_->close(); }
  OsResult<Done> sync() override { return base_->sync(); }
  OsResult<Done> truncate(std::uint64_t size) override { return base_->truncate(size); }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<File> base_;
};

}  // namespace

// An entry for the path decides before fail_opens_ does, so one holding 0 would let its path open
// while the others get EIO.
int FaultyFileSystem::open_refused(const std::string& path) const {
  if (const auto refused = refused_.find(path); refused != refused_.end()) return refused->second;
  return fail_opens_ ? EIO : 0;
}

OsResult<std::unique_ptr<File>> FaultyFileSystem::open(const std::string& path, OpenMode mode) {
  if (const int error = open_refused(path); error != 0) return OsError{error};
  auto base = base_.open(path, mode);
  if (!base) return base;
  return std::unique_ptr<File>(std::make_unique<FaultyFile>(*this, std::move(*base)));
}

OsResult<std::unique_ptr<File>> FaultyFileSystem::create_exclusive(const std::string& path,
                                                                   std::uint32_t permissions) {
  if (const int error = open_refused(path); error != 0) return OsError{error};
  // This table is read for exclusive creation alone; open() does not look at it. An entry of 0
  // refuses nothing.
  if (const auto refused = creation_refused_.find(path);
      refused != creation_refused_.end() && refused->second != 0) {
    return OsError{refused->second};
  }
  auto base = base_.create_exclusive(path, permissions);
  if (!base) return base;
  return std::unique_ptr<File>(std::make_unique<FaultyFile>(*this, std::move(*base)));
}

// Counted from now: after 3 reads, n = 1 stores 4, which the next read reaches. With n = 0 the
// counter has already passed the mark and nothing fails.
void FaultyFileSystem::fail_read_at(std::int64_t n) { fail_read_ = reads_ + n; }
void FaultyFileSystem::fail_write_at(std::int64_t n) { fail_write_ = writes_ + n; }
// After 5 writes, n = 2 stores 7: writes 6 and 7 pass, and the 8th and those after it fail until
// the fault is cleared.
void FaultyFileSystem::fail_writes_after(std::int64_t n) { fail_after_ = writes_ + n; }
void FaultyFileSystem::clear_faults() {
  fail_read_ = fail_write_ = fail_after_ = -1;
  fail_opens_ = false;
  fired_ = false;
  refused_.clear();
}

bool FaultyFileSystem::next_read_ok() {
  ++reads_;
  if (reads_ == fail_read_) {
    fired_ = true;
    return false;
  }
  return true;
}

bool FaultyFileSystem::next_write_ok() {
  ++writes_;
  // The first test hits a single write, since the counter then moves on; the second keeps failing.
  // Without the check for 0 or more, the cleared value -1 would fail every write.
  if (writes_ == fail_write_ || (fail_after_ >= 0 && writes_ > fail_after_)) {
    fired_ = true;
    return false;
  }
  return true;
}

}  // namespace platform
