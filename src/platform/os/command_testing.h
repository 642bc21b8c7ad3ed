// Test support: running a shell command line and reading what it prints,
// and quoting a word for /bin/sh.
#pragma once

#include <string>
#include <string_view>

namespace platform::testing {

// Runs the command through /bin/sh and returns its standard output; the
// exit status (or -1 when it did not exit normally) goes to *status.
std::string run_command(const std::string& command, int* status = nullptr);

// Quotes a word for /bin/sh.
std::string shell_quote(std::string_view word);

}  // namespace platform::testing
