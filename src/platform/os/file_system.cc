// The operations of File and FileSystem that a file or file system made for
// the database engine alone may leave out: each reports failure.
#include "platform/os/file_system.h"

#include <cerrno>

namespace platform {

OsResult<Done> File::sync() { return OsError{ENOSYS}; }
OsResult<Done> File::truncate(std::uint64_t) { return OsError{ENOSYS}; }

std::unique_ptr<File> FileSystem::create_exclusive(const std::string&, std::uint32_t) {
  return nullptr;
}
bool FileSystem::rename(const std::string&, const std::string&) { return false; }
bool FileSystem::is_regular_file(const std::string&) { return false; }
std::optional<std::string> FileSystem::current_directory() { return std::nullopt; }
bool FileSystem::change_directory(const std::string&) { return false; }
std::optional<std::vector<std::string>> FileSystem::list_directory(const std::string&) {
  return std::nullopt;
}
bool FileSystem::link(const std::string&, const std::string&) { return false; }
bool FileSystem::sync_directory(const std::string&) { return false; }
std::unique_ptr<FileLock> FileSystem::change_lock(const std::string&, LockMode, int,
                                                  LockRefusal& refusal) {
  refusal = LockRefusal{ENOSYS, 0};
  return nullptr;
}

std::unique_ptr<FileLock> FileSystem::lock(const std::string&, LockMode, LockRefusal& refusal) {
  refusal = LockRefusal{ENOSYS, 0};
  return nullptr;
}
std::optional<std::uint64_t> FileSystem::free_space(const std::string&) { return std::nullopt; }
std::optional<FileStamp> FileSystem::stamp(const std::string&) { return std::nullopt; }

std::optional<std::vector<NamedStamp>> FileSystem::list_directory_stamps(const std::string& path) {
  const std::optional<std::vector<std::string>> names = list_directory(path);
  if (!names) return std::nullopt;
  std::vector<NamedStamp> stamps;
  stamps.reserve(names->size());
  const std::string directory = path.ends_with('/') ? path : path + "/";
  for (const std::string& name : *names) stamps.push_back({name, stamp(directory + name)});
  return stamps;
}

}  // namespace platform
