// The help file search of help_path.h.
#include "app/help_path.h"

#include <filesystem>
#include <system_error>

namespace help {
namespace {

bool is_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string program_directory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path().string();
}

}  // namespace

std::string help_file_path_from(std::string_view name, const std::string& program_dir) {
  const std::filesystem::path given(name);
  if (given.has_parent_path() || is_file(given) || program_dir.empty()) return std::string(name);
  const std::filesystem::path dir(program_dir);
  if (is_file(dir / given)) return (dir / given).string();
  const std::filesystem::path installed = dir.parent_path() / "share" / "planifex" / given;
  if (is_file(installed)) return installed.string();
  return std::string(name);
}

std::string help_file_path(std::string_view name) {
  return help_file_path_from(name, program_directory());
}

}  // namespace help
