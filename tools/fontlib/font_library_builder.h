// Packing members into a font library (the PLANIFEX.FNT format that
// font_library_load reads): the 8-entry directory, then each member as its
// expanded length and LZHUF stream, in the order given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tools {

struct FontLibraryMember {
  std::string name;                // 1 to 32 characters, unique without regard to case
  std::vector<std::uint8_t> data;  // at most 65,535 bytes
};

// The library image, or the reason it cannot be made: more than 8 members,
// a bad or repeated name, a member over 65,535 bytes, or one whose
// compressed form (with its 4-byte header) is over 65,535 bytes.
std::variant<std::vector<std::uint8_t>, std::string> font_library_build(
    std::span<const FontLibraryMember> members);

}  // namespace tools
