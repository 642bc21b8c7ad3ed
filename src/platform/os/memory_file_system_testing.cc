// The in-memory file system of memory_file_system_testing.h.
#include "platform/os/memory_file_system_testing.h"

#include <algorithm>
#include <cerrno>

namespace platform::testing {
namespace {

// An open handle on a file's bytes. It shares the vector with the file system's entry, so a write
// shows at once through other handles, and a removed file's bytes last until the last handle goes.
// A null bytes_ means the handle is closed.
class MemoryFile final : public File {
 public:
  MemoryFile(std::shared_ptr<std::vector<std::uint8_t>> bytes, bool writable)
      : bytes_(std::move(bytes)), writable_(writable) {}

  OsResult<Done> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (!bytes_) return OsError{EBADF};
    // All or nothing: 4 bytes at offset 8 of a 10-byte file fail and copy none. Error number 0
    // sets a read past the end apart from a system error. Subtracting after the first test avoids
    // the overflow that offset + size could have.
    if (offset > bytes_->size() || bytes_->size() - offset < out.size()) return OsError{0};
    std::copy_n(bytes_->begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return Done{};
  }
  OsResult<Done> write_at(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (!bytes_ || !writable_) return OsError{EBADF};
    // Grows the file but never shrinks it, and fills a gap with zeros: 2 bytes written at offset
    // 10 of a 4-byte file make it 12 long, with bytes 4 to 9 zero.
    if (bytes_->size() < offset + data.size()) bytes_->resize(offset + data.size());
    std::copy(data.begin(), data.end(), bytes_->begin() + static_cast<std::ptrdiff_t>(offset));
    return Done{};
  }
  OsResult<std::uint64_t> size() override {
    if (!bytes_) return OsError{EBADF};
    return static_cast<std::uint64_t>(bytes_->size());
  }
  OsResult<Done> close() override {
    // Drops this handle's share only; the file and other handles keep the bytes. Closing twice
    // succeeds.
    bytes_.reset();
    return Done{};
  }
  OsResult<Done> sync() override {
    if (!bytes_) return OsError{EBADF};
    return Done{};
  }
  OsResult<Done> truncate(std::uint64_t size) override {
    if (!bytes_ || !writable_) return OsError{EBADF};
    // Also lengthens the file, with zeros, when size is larger than it was.
    bytes_->resize(size);
    return Done{};
  }

 private:
  std::shared_ptr<std::vector<std::uint8_t>> bytes_;
  bool writable_;
};

// Gives "/a" for "/a/b" and "/" for "/a". The root is its own parent here, so callers that look
// for children or parents have to leave it out themselves.
std::string parent_of(const std::string& absolute_path) {
  const std::size_t slash = absolute_path.rfind('/');
  return slash == 0 ? "/" : absolute_path.substr(0, slash);
}

// A lock held on a path of the memory file system.
class MemoryFileLock final : public FileLock {
 public:
  // Takes over a lock that MemoryFileSystem::lock has already entered in the state; the destructor
  // takes that entry out again. Sharing the state lets a lock outlive the file system.
  MemoryFileLock(std::shared_ptr<MemoryFileSystem::LockState> state, bool exclusive)
      : state_(std::move(state)), exclusive_(exclusive) {}
  ~MemoryFileLock() override {
    if (exclusive_) {
      state_->exclusive = false;
    } else {
      --state_->shared;
    }
  }

 private:
  std::shared_ptr<MemoryFileSystem::LockState> state_;
  bool exclusive_;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem(std::string_view current_directory) : current_("/") {
  directories_.insert("/");
  // current_ has to be "/" before this, because absolute puts it in front of a relative path.
  current_ = absolute(current_directory);
  add_directory(current_);
}

// Works on the text alone and does not ask whether the directories exist. In "/x/y", "../b/./c"
// becomes "/x/b/c". A ".." at the root stays there, and doubled or trailing slashes vanish, so
// each file has one key in the maps.
std::string MemoryFileSystem::absolute(std::string_view path) const {
  std::string whole =
      path.starts_with('/') ? std::string(path) : current_ + "/" + std::string(path);
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= whole.size()) {
    std::size_t end = whole.find('/', at);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

bool MemoryFileSystem::parent_is_directory(const std::string& absolute_path) const {
  return absolute_path != "/" && directories_.count(parent_of(absolute_path)) > 0;
}

// Puts a new, empty file under the name. Callers first make sure no file has it, because an
// existing entry would be replaced and its open handles cut off from the name.
OsResult<std::unique_ptr<File>> MemoryFileSystem::create(const std::string& absolute_path,
                                                         std::uint32_t permissions) {
  if (!parent_is_directory(absolute_path) || directories_.count(absolute_path) > 0)
    return OsError{ENOENT};
  Entry entry{std::make_shared<std::vector<std::uint8_t>>(), permissions};
  files_[absolute_path] = entry;
  // entry is a copy of the one in the map, but both point to the same bytes.
  return opened(entry.bytes, true);
}

OsResult<std::unique_ptr<File>> MemoryFileSystem::opened(
    std::shared_ptr<std::vector<std::uint8_t>> bytes, bool writable) {
  return std::unique_ptr<File>(std::make_unique<MemoryFile>(std::move(bytes), writable));
}

OsResult<std::unique_ptr<File>> MemoryFileSystem::open(const std::string& path, OpenMode mode) {
  const std::string name = absolute(path);
  const auto found = files_.find(name);
  switch (mode) {
    case OpenMode::kCreate:
      if (found != files_.end()) {
        // Emptied in place, so handles already open and other links to the file see it empty too.
        // Its permissions stay as they were.
        found->second.bytes->clear();
        return opened(found->second.bytes, true);
      }
      return create(name, 0644);
    case OpenMode::kCreateExclusive:
      if (exists(name)) return OsError{EEXIST};
      return create(name, 0644);
    case OpenMode::kReadWrite:
    case OpenMode::kReadOnly:
    case OpenMode::kReadOnlyNoFollow:
    case OpenMode::kReadOnlyRegular:
      // Directories are not in files_, so opening one gives ENOENT as well. Of these four modes
      // only kReadWrite gives a handle that can write.
      if (found == files_.end()) return OsError{ENOENT};
      return opened(found->second.bytes, mode == OpenMode::kReadWrite);
  }
  return OsError{EINVAL};
}

OsResult<Done> MemoryFileSystem::remove(const std::string& path) {
  // Takes away the name only: open handles and other links keep the bytes. A directory is answered
  // with ENOENT.
  if (files_.erase(absolute(path)) == 0) return OsError{ENOENT};
  return Done{};
}

bool MemoryFileSystem::exists(const std::string& path) {
  const std::string name = absolute(path);
  return files_.count(name) > 0 || directories_.count(name) > 0;
}

OsResult<std::unique_ptr<File>> MemoryFileSystem::create_exclusive(const std::string& path,
                                                                   std::uint32_t permissions) {
  const std::string name = absolute(path);
  if (exists(name)) return OsError{EEXIST};
  return create(name, permissions & 07777);
}

OsResult<Done> MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  const std::string source = absolute(from);
  const std::string target = absolute(to);
  const auto found = files_.find(source);
  if (found == files_.end() || !parent_is_directory(target) || directories_.count(target) > 0)
    return OsError{ENOENT};
  // Comes after the checks, so renaming a missing file to itself still fails.
  if (source == target) return Done{};
  // Copied first, since erasing makes found invalid. An existing target file is replaced. Locks
  // are kept by path and do not move along.
  Entry moved = found->second;
  files_.erase(found);
  files_[target] = moved;
  return Done{};
}

bool MemoryFileSystem::is_regular_file(const std::string& path) {
  return files_.count(absolute(path)) > 0;
}

OsResult<Done> MemoryFileSystem::change_directory(const std::string& path) {
  const std::string name = absolute(path);
  if (directories_.count(name) == 0) return OsError{ENOENT};
  current_ = name;
  return Done{};
}

OsResult<std::vector<std::string>> MemoryFileSystem::list_directory(const std::string& path) {
  const std::string name = absolute(path);
  if (directories_.count(name) == 0) return OsError{ENOENT};
  std::vector<std::string> names;
  const auto add_child = [&](const std::string& entry) {
    // Only direct children count: for "/a", "/a/b" is listed as "b" and "/a/b/c" is not. The root
    // would otherwise appear in its own listing with an empty name.
    if (entry != "/" && parent_of(entry) == name)
      names.push_back(entry.substr(entry.rfind('/') + 1));
  };
  for (const auto& [file, entry] : files_) add_child(file);
  for (const std::string& directory : directories_) add_child(directory);
  // Files and directories were gathered one after the other, so they are put in one order here.
  std::sort(names.begin(), names.end());
  return names;
}

OsResult<Done> MemoryFileSystem::link(const std::string& from, const std::string& to) {
  const auto found = files_.find(absolute(from));
  const std::string target = absolute(to);
  if (found == files_.end() || !parent_is_directory(target)) return OsError{ENOENT};
  if (exists(target)) return OsError{EEXIST};
  // Both names now share the same bytes, so a write through one shows under the other. The
  // permissions are copied, one set for each name.
  files_[target] = found->second;
  return Done{};
}

OsResult<Done> MemoryFileSystem::sync_directory(const std::string& path) {
  if (directories_.count(absolute(path)) == 0) return OsError{ENOENT};
  return Done{};
}

LockResult MemoryFileSystem::lock(const std::string& path, LockMode mode) {
  const std::string name = absolute(path);
  // A missing file is made first, as a lock file would be; the handle that create returns is
  // dropped at once.
  if (files_.count(name) == 0 && !create(name, 0600)) return LockRefusal{ENOENT, 0};
  // Made at the first lock on this path and kept after release, so later calls meet the same
  // counts.
  std::shared_ptr<LockState>& state = locks_[name];
  if (!state) state = std::make_shared<LockState>();
  const bool exclusive = mode == LockMode::kExclusive;
  // Never waits. Two shared locks can be held together (shared is 2), and an exclusive one is
  // refused until both are gone; while an exclusive one is held, each further lock is refused.
  if (state->exclusive || (exclusive && state->shared > 0)) return LockRefusal{EWOULDBLOCK, 0};
  if (exclusive) {
    state->exclusive = true;
  } else {
    ++state->shared;
  }
  return std::unique_ptr<FileLock>(std::make_unique<MemoryFileLock>(state, exclusive));
}

void MemoryFileSystem::add_directory(std::string_view path) {
  const std::string name = absolute(path);
  // Adds the parents too: "/a/b/c" enters "/a", "/a/b" and then itself. The search starts at 1
  // because the leading slash would give an empty name.
  for (std::size_t slash = name.find('/', 1); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    directories_.insert(name.substr(0, slash));
  }
  directories_.insert(name);
}

void MemoryFileSystem::add_file(std::string_view path, std::string_view bytes) {
  const std::string name = absolute(path);
  add_directory(parent_of(name));
  // Puts in a new vector, so a handle open on an earlier file of this name keeps the old bytes.
  files_[name] =
      Entry{std::make_shared<std::vector<std::uint8_t>>(bytes.begin(), bytes.end()), 0644};
}

std::optional<std::string> MemoryFileSystem::contents(std::string_view path) const {
  const auto found = files_.find(absolute(path));
  if (found == files_.end()) return std::nullopt;
  return std::string(found->second.bytes->begin(), found->second.bytes->end());
}

std::optional<std::uint32_t> MemoryFileSystem::permissions(std::string_view path) const {
  const auto found = files_.find(absolute(path));
  if (found == files_.end()) return std::nullopt;
  return found->second.permissions;
}

}  // namespace platform::testing
