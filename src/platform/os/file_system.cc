// The operations of File and FileSystem that a file or file system made for
// the database engine alone may leave out: each reports failure.
#include "platform/os/file_system.h"

#include <cerrno>

namespace platform {

// Fallbacks for the operations a File or FileSystem need not provide, and two helpers built on the
// others. The fallbacks touch nothing and answer ENOSYS, or false where no error can be returned.
// path_present relies on that number to tell "cannot say" from a real reason, so an override of
// stamp() should keep ENOSYS for that meaning.
OsResult<Done> File::sync() { return OsError{ENOSYS}; }
OsResult<Done> File::truncate(std::uint64_t) { return OsError{ENOSYS}; }

OsResult<std::unique_ptr<File>> FileSystem::create_exclusive(const std::string&, std::uint32_t) {
  return OsError{ENOSYS};
}
OsResult<Done> FileSystem::rename(const std::string&, const std::string&) {
  return OsError{ENOSYS};
}
bool FileSystem::is_regular_file(const std::string&) { return false; }
OsResult<std::string> FileSystem::current_directory() { return OsError{ENOSYS}; }
OsResult<Done> FileSystem::change_directory(const std::string&) { return OsError{ENOSYS}; }
OsResult<std::vector<std::string>> FileSystem::list_directory(const std::string&) {
  return OsError{ENOSYS};
}
OsResult<Done> FileSystem::link(const std::string&, const std::string&) {
  return OsError{ENOSYS};
}
OsResult<Done> FileSystem::sync_directory(const std::string&) { return OsError{ENOSYS}; }
LockResult FileSystem::change_lock(const std::string&, LockMode, int) {
  return LockRefusal{ENOSYS, 0};
}
LockResult FileSystem::lock(const std::string&, LockMode) { return LockRefusal{ENOSYS, 0}; }
OsResult<std::uint64_t> FileSystem::free_space(const std::string&) { return OsError{ENOSYS}; }
OsResult<FileStamp> FileSystem::stamp(const std::string&) { return OsError{ENOSYS}; }

OsResult<Done> path_present(FileSystem& files, const std::string& path) {
  if (files.exists(path)) return Done{};
  const auto stamped = files.stamp(path);
  // ENOSYS tells nothing about the name, and a stamp that succeeds after exists() said no has no
  // error to pass on; both count as a missing name.
  if (stamped || stamped.error().number == ENOSYS) return OsError{ENOENT};
  return stamped.error();
}

OsResult<std::vector<NamedStamp>> FileSystem::list_directory_stamps(const std::string& path) {
  const auto names = list_directory(path);
  if (!names) return names.error();
  std::vector<NamedStamp> stamps;
  stamps.reserve(names->size());
  // Avoids a doubled slash: "/" gives "/name" and "/usr" gives "/usr/name".
  const std::string directory = path.ends_with('/') ? path : path + "/";
  for (const std::string& name : *names) {
    const auto stamped = stamp(directory + name);
    // A name that cannot be stamped, for example a file removed since the listing, stays in the
    // result without a stamp, so one such name does not fail the whole call.
    stamps.push_back({name, stamped ? std::optional<FileStamp>(*stamped) : std::nullopt});
  }
  return stamps;
}

}  // namespace platform
