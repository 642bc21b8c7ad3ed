// Looking for a file in a list of directories, such as the directories of
// PATH. Only the file system is asked; nothing is run.
//
// A search path value is split at ':'; an empty entry (a leading, trailing
// or doubled ':') stands for the current directory "." as the shell takes
// it. Directories keep their order; the first one that holds a regular file
// of the name wins.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_system.h"

namespace platform {

// The directories of a search path value such as PATH's, in order.
std::vector<std::string> search_path_directories(std::string_view value);

// directory + "/" + name, without doubling a '/' that ends the directory.
std::string path_join(std::string_view directory, std::string_view name);

// A file name as the user typed it with a leading "~/" (or a lone "~") made
// the home directory, as a shell does; any other name, and any name when
// home is missing or empty, is left as it is ("~user/" is not expanded).
std::string home_expanded(std::string_view name, const std::optional<std::string>& home);

// The first directory that holds a regular file named `name`; nothing when
// none does.
std::optional<std::string> directory_holding(FileSystem& files,
                                             std::span<const std::string> directories,
                                             std::string_view name);

}  // namespace platform
