// Where the help file is found: a name with a directory is used as it
// stands; a bare name is looked for in the current directory, then beside
// the running program, then in the installed data directory
// (<prefix>/share/planifex, the program being <prefix>/bin/planifex).
#pragma once

#include <string>
#include <string_view>

namespace help {

// The path to open for the help file of that name; the name itself when it
// is found nowhere (opening it then fails and help says so).
std::string help_file_path(std::string_view name);

// The same search with the program's directory given (for tests).
std::string help_file_path_from(std::string_view name, const std::string& program_dir);

}  // namespace help
