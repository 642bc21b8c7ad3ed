// The command lines that start this build's programs in end-to-end tests.
#include "main/program_launch_testing.h"

#include <ctime>

#include "platform/os/command_testing.h"

namespace main_testing {

using platform::testing::shell_quote;

// Puts together the shell command lines that tests run, as plain strings. planifex_command quotes
// the program's path, adds the arguments and passes the line to command_in, which sets the
// directory change and the environment assignments before it. planifex_db takes neither path: it
// runs its line at once and without those assignments.
std::string command_in(const std::filesystem::path& directory, const std::string& program_line,
                       const Launch& launch) {
  std::string command = "cd " + shell_quote(directory.string()) + " && ";
  const std::string faketime = platform::testing::faketime_library();
  if (!launch.fake_start.empty() && !faketime.empty()) {
    // A sanitizer build accepts the library loaded before its runtime.
    command += "LD_PRELOAD=" + shell_quote(faketime) +
               " FAKETIME=" + shell_quote(launch.fake_start) +
               " FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS=verify_asan_link_order=0 ";
  }
  command += "XDG_DATA_HOME=" + shell_quote((directory / ".local/share").string()) + " ";
  if (launch.database_in_directory)
    command += "PLANIFEX_DIR=" + shell_quote(directory.string()) + " ";
  // Last of the assignments, because the shell lets the later of two for the same name win.
  if (!launch.environment.empty()) command += launch.environment + " ";
  // With exec the program takes over the shell's process, so a signal sent to that process reaches
  // the program itself.
  return command + "exec " + program_line;
}

std::string planifex_command(const std::filesystem::path& directory, const Launch& launch,
                             const std::string& arguments) {
  std::string line = shell_quote(platform::testing::built_program("planifex"));
  if (!arguments.empty()) line += " " + arguments;
  return command_in(directory, line, launch);
}

std::string planifex_db(const std::filesystem::path& directory, const std::string& arguments,
                        int* status) {
  // The redirection belongs to planifex-db alone; when cd fails, the program does not run.
  return platform::testing::run_command(
      "cd " + shell_quote(directory.string()) + " && " +
          shell_quote(platform::testing::built_program("planifex-db")) + " " + arguments + " 2>&1",
      status);
}

// The month title the program shows at start: the fixed day's under
// libfaketime, else today's.
std::string month_title_shown() {
  // Only the library's presence is looked at, so this title fits launches whose fake_start lies in
  // December 2026.
  if (!platform::testing::faketime_library().empty()) return "December 2026";
  static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900: 11 and 126 give "December 2026".
  return std::string(kMonths[local.tm_mon]) + " " + std::to_string(local.tm_year + 1900);
}

}  // namespace main_testing
