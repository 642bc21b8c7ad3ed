// Temporary directories and current-directory changes for tests.
#include "platform/os/temp_directory_testing.h"

#include <unistd.h>

#include <stdexcept>
#include <string>

namespace platform::testing {

// Ties a directory on disk and the process's current directory to the lifetime of two objects.
// Constructors throw when they fail, while destructors ignore errors. The current directory
// belongs to the whole process, so nested changes must be undone in reverse order, as scopes do.
TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "planifex-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(directory);
}

CurrentDirectory::~CurrentDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace platform::testing
