// The process's own environment variables and program file.
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/os/environment.h"

namespace platform {
namespace {

class ProcessEnvironment final : public Environment {
 public:
  std::optional<std::string> get(std::string_view name) override {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }

  std::string program_path() override {
    std::vector<char> buffer(256);
    for (;;) {
      const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
      if (n < 0) return {};
      // A result that fills the buffer may have been cut short.
      if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
      if (buffer.size() >= (1u << 16)) return {};
      buffer.resize(buffer.size() * 2);
    }
  }
};

}  // namespace

Environment& process_environment() {
  static ProcessEnvironment environment;
  return environment;
}

}  // namespace platform
