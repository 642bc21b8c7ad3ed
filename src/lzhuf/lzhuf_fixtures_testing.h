// Test support: the LZHUF reference streams kept beside the repository
// ($PLANIFEX_SOURCE_DIR/../shared/fixtures/lzhuf) and small file helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/temp_directory_testing.h"

namespace print::testing {

// The names of the reference inputs; each has a stream "<name>.lzh" beside it.
const std::vector<std::string>& lzhuf_reference_names();

// The fixtures folder, or nothing (with the reason in *why) when
// PLANIFEX_SOURCE_DIR is unset or the folder is not there.
std::optional<std::filesystem::path> lzhuf_fixture_dir(std::string* why);

std::vector<std::uint8_t> read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh empty directory, removed when the object goes.
using TempDir = platform::testing::TempDirectory;

}  // namespace print::testing

// Skips the running test when the reference streams are not there; else
// defines `fixtures` (a std::filesystem::path) in the calling scope.
#define PLANIFEX_REQUIRE_LZHUF_FIXTURES(fixtures)                                   \
  std::string fixtures##_why;                                                       \
  const auto fixtures##_dir = ::print::testing::lzhuf_fixture_dir(&fixtures##_why); \
  if (!fixtures##_dir) GTEST_SKIP() << fixtures##_why;                              \
  const std::filesystem::path fixtures = *fixtures##_dir
