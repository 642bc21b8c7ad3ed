// Test support for the end-to-end tests: the shell command line that starts
// a program of this build in a directory, with its clock fixed by
// libfaketime where the machine has it and the environment a test names,
// and planifex-db run on a directory's database.
#pragma once

#include <filesystem>
#include <string>

namespace main_testing {

struct Launch {
  // libfaketime's FAKETIME ("@2026-12-20 09:05:00" stands still, without
  // the @ the clock runs from there); "" keeps the system clock. Without
  // libfaketime the clock is the system's too. The monotonic clock always
  // stays real: the key reader's waits run on it.
  std::string fake_start{};
  // Assignments "NAME=value ..." put before the program, already quoted;
  // they come after the two below, so a test may give its own.
  std::string environment{};
  // PLANIFEX_DIR names the directory the program starts in, so that its
  // database is made and kept there; false leaves the program to look for
  // it. XDG_DATA_HOME is always DIRECTORY/.local/share, so that no test
  // reaches the user's own data directory.
  bool database_in_directory = true;
};

// "cd DIRECTORY && XDG_DATA_HOME=... [PLANIFEX_DIR=DIRECTORY] ... exec
// PROGRAM_LINE"; the program line is already quoted.
std::string command_in(const std::filesystem::path& directory, const std::string& program_line,
                       const Launch& launch = {});

// The planifex of this build started in the directory with the arguments
// (already quoted).
std::string planifex_command(const std::filesystem::path& directory, const Launch& launch = {},
                             const std::string& arguments = {});

// Runs "planifex-db ARGUMENTS" in the directory and returns what it printed
// on either stream; its exit status goes to *status.
std::string planifex_db(const std::filesystem::path& directory, const std::string& arguments,
                        int* status = nullptr);

// The month title the program shows at its start ("December 2026" under
// libfaketime's fixed day, else the current month's).
std::string month_title_shown();

}  // namespace main_testing
