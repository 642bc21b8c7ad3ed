// Test support: an environment of the test's own making, a map of variables
// and a program path, so that tests never change the real environment.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/environment.h"

namespace platform::testing {

class FakeEnvironment final : public Environment {
 public:
  explicit FakeEnvironment(std::map<std::string, std::string, std::less<>> variables = {},
                           std::string program_path = {})
      : variables_(std::move(variables)), program_path_(std::move(program_path)) {}

  std::optional<std::string> get(std::string_view name) override;
  std::string program_path() override { return program_path_; }

  void set(std::string_view name, std::string_view value);
  void unset(std::string_view name);
  void set_program_path(std::string path) { program_path_ = std::move(path); }

 private:
  std::map<std::string, std::string, std::less<>> variables_;
  std::string program_path_;
};

}  // namespace platform::testing
