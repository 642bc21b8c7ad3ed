// The process's surroundings as the program reads them: environment
// variables (PATH, SHELL, HOME, XDG_RUNTIME_DIR, the PLANIFEX_* device
// overrides) and the file of the running program itself. The program never
// changes its environment, so a value read stays true for the whole run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value; nothing when it is not set (a variable set to the
  // empty text is set).
  virtual std::optional<std::string> get(std::string_view name) = 0;
  // The absolute path of the running program's file; empty when it cannot
  // be told.
  virtual std::string program_path() = 0;
};

// The real environment (getenv, /proc/self/exe).
Environment& process_environment();

}  // namespace platform
