// Test support: running a shell command line and reading what it prints,
// quoting a word for /bin/sh, and finding the programs the build made and
// the libfaketime library that fixes a started program's clock.
#pragma once

#include <string>
#include <string_view>

namespace platform::testing {

// Runs the command through /bin/sh and returns its standard output; the
// exit status (or -1 when it did not exit normally) goes to *status. A
// command still running after kCommandDeadlineSeconds is killed, and the
// test fails naming it (status -1).
inline constexpr int kCommandDeadlineSeconds = 60;
std::string run_command(const std::string& command, int* status = nullptr);

// Quotes a word for /bin/sh.
std::string shell_quote(std::string_view word);

// The path of a program of this build: $PLANIFEX_BIN_DIR/NAME, or ./NAME
// when the variable is not set.
std::string built_program(std::string_view name);

// libfaketime's library where the machine has it, else "".
std::string faketime_library();

}  // namespace platform::testing
