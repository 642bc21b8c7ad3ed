// Where the program's data files (the help file PLANIFEX.HLP, the font
// library PLANIFEX.FNT) are found: a name with a directory is used as it
// stands; a bare name is looked for in the current directory, then beside
// the running program, then in the installed data directory
// (<prefix>/share/planifex as the build was configured, and the same place
// relative to the program, <prefix>/bin/planifex, for an installation made
// under another prefix).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The path to open for the data file of that name; the name itself when it
// is found nowhere (opening it then fails, and its user says so).
std::string data_file_path(std::string_view name);

// The same search with the program's directory given (for tests).
std::string data_file_path_from(std::string_view name, const std::string& program_dir);

// The installed data directories for a program in program_dir, in the order
// they are searched: the one relative to the program first (an installation
// with another prefix than the configured one finds its own files), then
// the configured one.
std::vector<std::string> installed_data_directories(const std::string& program_dir);

}  // namespace platform
