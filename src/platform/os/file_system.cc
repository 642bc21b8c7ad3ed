// The operations of FileSystem that a file system made for the database
// engine alone may leave out: each reports failure.
#include "platform/os/file_system.h"

namespace platform {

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
std::optional<std::uint64_t> FileSystem::free_space(const std::string&) { return std::nullopt; }

}  // namespace platform
