// Test support: text seen as the bytes the file and device interfaces take,
// and a whole file read back as text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform::testing {

inline std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every byte of the file; empty when it cannot be read.
std::string file_text(const std::filesystem::path& path);

}  // namespace platform::testing
