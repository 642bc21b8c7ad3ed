// The data file search of data_files.h, through the operating system's file
// and environment interfaces. The build defines the
// installed data directory, PLANIFEX_DATA_DIR, and its path from the
// installed program's directory, PLANIFEX_DATA_DIR_FROM_BIN.
#include "platform/os/data_files.h"

#include <filesystem>

#include "platform/os/os.h"

namespace platform {
namespace {

bool is_file(const std::filesystem::path& path) {
  return os().files().is_regular_file(path.string());
}

std::string program_directory() {
  const std::string program = os().environment().program_path();
  if (program.empty()) return {};
  return std::filesystem::path(program).parent_path().string();
}

}  // namespace

std::vector<std::string> installed_data_directories(const std::string& program_dir) {
  std::vector<std::string> dirs;
  if (!program_dir.empty()) {
    const std::filesystem::path dir =
        std::filesystem::path(program_dir) / PLANIFEX_DATA_DIR_FROM_BIN;
    dirs.push_back(dir.lexically_normal().string());
  }
  dirs.emplace_back(PLANIFEX_DATA_DIR);
  return dirs;
}

std::string data_file_path_from(std::string_view name, const std::string& program_dir) {
  const std::filesystem::path given(name);
  if (given.has_parent_path() || is_file(given)) return std::string(name);
  if (!program_dir.empty()) {
    const std::filesystem::path beside = std::filesystem::path(program_dir) / given;
    if (is_file(beside)) return beside.string();
  }
  for (const std::string& dir : installed_data_directories(program_dir)) {
    const std::filesystem::path installed = std::filesystem::path(dir) / given;
    if (is_file(installed)) return installed.string();
  }
  return std::string(name);
}

std::string data_file_path(std::string_view name) {
  return data_file_path_from(name, program_directory());
}

}  // namespace platform
