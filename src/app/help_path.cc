// The help file search of help_path.h, through the operating system's file
// and environment interfaces.
#include "app/help_path.h"

#include <filesystem>

#include "platform/os/os.h"

namespace help {
namespace {

// Resolves a help file name by probing candidate paths in order and returning the first that is a
// regular file. The given name comes back unchanged when none fits.
bool is_file(const std::filesystem::path& path) {
  return platform::os().files().is_regular_file(path.string());
}

std::string program_directory() {
  const std::string program = platform::os().environment().program_path();
  if (program.empty()) return {};
  return std::filesystem::path(program).parent_path().string();
}

}  // namespace

std::string help_file_path_from(std::string_view name, const std::string& program_dir) {
  const std::filesystem::path given(name);
  // Without a program directory neither of the later candidates can be built, so the search ends
  // here.
  if (given.has_parent_path() || is_file(given) || program_dir.empty()) return std::string(name);
  const std::filesystem::path dir(program_dir);
  if (is_file(dir / given)) return (dir / given).string();
  // For a program in /usr/bin this gives /usr/share/planifex/ followed by the name.
  const std::filesystem::path installed = dir.parent_path() / "share" / "planifex" / given;
  if (is_file(installed)) return installed.string();
  return std::string(name);
}

std::string help_file_path(std::string_view name) {
  return help_file_path_from(name, program_directory());
}

}  // namespace help
