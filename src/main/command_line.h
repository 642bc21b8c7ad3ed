// planifex's command line:
//
//   planifex [--dir DIR] [--vdir VDIR] [--check]   the calendar, its database
//                                   in DIR, checked whole before it opens
//   planifex --help | --version
//
// --dir DIR (also --dir=DIR), or else PLANIFEX_DIR in the environment (when
// not empty), names the database's directory: the program works in it and
// does not look along PATH. Without either, the database is looked for in
// the current directory and then along PATH. "--" ends the options; the
// program takes no other arguments. Exit status: 0 when the program was
// ended by its exit command, 1 a fatal error, 2 a wrong command line.
// --vdir VDIR (also --vdir=VDIR) names the vdir synced at start and exit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class StartAction : std::uint8_t { kRun, kHelp, kVersion, kWrong };

struct StartCommand {
  StartAction action = StartAction::kRun;
  std::string directory;  // kRun: the database's directory; empty: the search
  std::string vdir;       // kRun: the vdir kept in step; empty: the configuration file's
  bool whole_check = false;  // kRun: --check, the whole database checked at the start
  std::string wrong;      // kWrong: what is wrong
};

// The arguments after the program's name, and the value of PLANIFEX_DIR.
StartCommand command_line_read(const std::vector<std::string_view>& arguments,
                               const std::optional<std::string>& planifex_dir);

// The two lines a wrong command line is answered with (after what is wrong).
std::string usage_text();
std::string help_text();
std::string version_text();
