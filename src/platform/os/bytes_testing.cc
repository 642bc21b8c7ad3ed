// Reading a file back in tests.
#include "platform/os/bytes_testing.h"

#include <fstream>
#include <iterator>

namespace platform::testing {

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace platform::testing
