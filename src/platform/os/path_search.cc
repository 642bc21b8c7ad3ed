// The directory search of path_search.h.
#include "platform/os/path_search.h"

namespace platform {

// Splits a search path value, joins names to directories and asks the file system for the first
// directory in which the joined path is a regular file.
std::vector<std::string> search_path_directories(std::string_view value) {
  std::vector<std::string> directories;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = value.find(':', start);
    const std::string_view entry =
        value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // For "/a:" the second round starts at 3, the length of the value, where substr still gives an
    // empty entry, hence a last ".".
    directories.emplace_back(entry.empty() ? std::string_view(".") : entry);
    if (end == std::string_view::npos) return directories;
    start = end + 1;
  }
}

std::string path_join(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // An empty directory gets no slash, since "/F" would name a file in the root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

std::optional<std::string> directory_holding(FileSystem& files,
                                             std::span<const std::string> directories,
                                             std::string_view name) {
  for (const std::string& directory : directories) {
    if (files.is_regular_file(path_join(directory, name))) return directory;
  }
  return std::nullopt;
}

}  // namespace platform
