// The fake environment of fake_environment_testing.h.
#include "platform/os/fake_environment_testing.h"

namespace platform::testing {

// Keeps the variables in a map, where an empty value still counts as set; get() returns a copy.
std::optional<std::string> FakeEnvironment::get(std::string_view name) {
  const auto found = variables_.find(name);
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

void FakeEnvironment::set(std::string_view name, std::string_view value) {
  variables_.insert_or_assign(std::string(name), std::string(value));
}

void FakeEnvironment::unset(std::string_view name) {
  // Found first, then erased by iterator, because erasing by string_view needs C++23.
  const auto found = variables_.find(name);
  if (found != variables_.end()) variables_.erase(found);
}

}  // namespace platform::testing
