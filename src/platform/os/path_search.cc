// The directory search of path_search.h.
#include "platform/os/path_search.h"

namespace platform {

// Text and lookup helpers for search paths that keep nothing between calls; path_join() builds
// both the expanded home path and each candidate that directory_holding() asks the file system
// about.
std::vector<std::string> search_path_directories(std::string_view value) {
  std::vector<std::string> directories;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = value.find(':', start);
    const std::string_view entry =
        value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    directories.emplace_back(entry.empty() ? std::string_view(".") : entry);
    if (end == std::string_view::npos) return directories;
    // For "/a:" start becomes 3, the length of the value, where substr() still gives an empty
    // entry, so the trailing ':' yields ".".
    start = end + 1;
  }
}

std::string path_join(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // An empty directory adds no slash; otherwise a relative name would turn into one under the
  // root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string home_expanded(std::string_view name, const std::optional<std::string>& home) {
  if (!home || home->empty()) return std::string(name);
  if (name == "~") return *home;
  if (!name.starts_with("~/")) return std::string(name);
  return path_join(*home, name.substr(2));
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
