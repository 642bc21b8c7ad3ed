// Running shell commands from tests.
#include "platform/os/command_testing.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace platform::testing {

// Runs a command line under a time limit and collects what it prints, with helpers to quote words
// and locate programs and libraries. run_command passes the command through shell_quote, so that
// the outer shell started by popen hands it unchanged to the inner /bin/sh.
std::string run_command(const std::string& command, int* status) {
  std::string output;
  // timeout(1) ends the command's whole process group at the deadline, and
  // answers 124 then.
  const std::string limited = "timeout -k 5 " + std::to_string(kCommandDeadlineSeconds) +
                              " /bin/sh -c " + shell_quote(command);
  std::FILE* pipe = popen(limited.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return output;
  }
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int result = pclose(pipe);
  // A command ended by a signal has no exit status and gives -1.
  const int exit_status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  if (exit_status == 124) {
    ADD_FAILURE() << "the command did not end within " << kCommandDeadlineSeconds
                  << " s: " << command;
    if (status != nullptr) *status = -1;
    return output;
  }
  if (status != nullptr) *status = exit_status;
  return output;
}

std::string shell_quote(std::string_view word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string built_program(std::string_view name) {
  const char* bin = std::getenv("PLANIFEX_BIN_DIR");
  // A variable that is set but empty counts as not set; otherwise the path would start at the root
  // directory.
  return std::string(bin != nullptr && *bin != '\0' ? bin : ".") + "/" + std::string(name);
}

std::string faketime_library() {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/faketime/libfaketime.so.1"}) {
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

}  // namespace platform::testing
