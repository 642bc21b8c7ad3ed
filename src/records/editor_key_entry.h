// The entries of the parameter block's `editor_keys` field: seventeen
// entries of 5 bytes, each holding a BIOS key code (scan code * 256 +
// character code) as four lower-case hexadecimal digits written with "%04x"
// and a terminator.
//
// Reading an entry back takes hexadecimal digits in either case from its
// first byte up to the first byte that is not one (normally the terminator),
// within the entry's 5 bytes, and keeps the value to 16 bits: a short entry
// ("3e" and a terminator) reads as 0x3e, an empty one as 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace records {

inline constexpr int kEditorKeyCount = 17;
inline constexpr std::size_t kEditorKeyEntrySize = 5;

using EditorKeyEntryBytes = std::array<char, kEditorKeyEntrySize>;

// The codes a new parameter record holds, in the order of the entries.
inline constexpr std::array<std::uint16_t, kEditorKeyCount> kDefaultEditorKeys = {
    0x1200, 0x2106, 0x1e01, 0x7700, 0x7500, 0x3c00, 0x011b, 0x1519, 0x2004,
    0x3d00, 0x3e00, 0x3f00, 0x4000, 0x4200, 0x4100, 0x4300, 0x4400};

// The code an entry holds; only its first 5 bytes are looked at.
std::uint16_t editor_key_decode(std::string_view entry);

// The entry of a code: "%04x" and the terminator.
EditorKeyEntryBytes editor_key_encode(std::uint16_t code);

}  // namespace records
