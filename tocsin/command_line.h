// tocsin's command line:
//
//   tocsin                      start the alarm server in the background
//   tocsin --foreground         run the alarm server in this terminal
//   tocsin HH:MMa|p MESSAGE...  hand an alarm to the running server
//   tocsin --list               the pending alarms
//   tocsin --cancel N           remove alarm N
//   tocsin --help | --version
//
// The words of a message given as several arguments are joined with
// blanks. Exit status: 0 done, 1 refused or no server, 2 a wrong command
// line.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tocsin {

enum class Action : std::uint8_t {
  kServer,
  kForeground,
  kAdd,
  kList,
  kCancel,
  kHelp,
  kVersion,
  kWrong,
};

struct Command {
  Action action = Action::kWrong;
  std::string time;      // kAdd
  std::string message;   // kAdd
  std::uint32_t id = 0;  // kCancel
  std::string wrong;     // kWrong: what is wrong
};

// The arguments after the program's name.
Command command_read(const std::vector<std::string_view>& arguments);

std::string help_text();
std::string version_text();

// Carries out the command line; returns the exit status.
int tocsin_run(const std::vector<std::string_view>& arguments, std::ostream& out,
               std::ostream& err);

}  // namespace tocsin
