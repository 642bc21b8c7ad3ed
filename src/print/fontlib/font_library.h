// The font library PLANIFEX.FNT: up to eight LZHUF-compressed members found
// by name. All numbers are unsigned little-endian.
//
//   offset 0    328 bytes  directory: 8 entries of 41 bytes (FontLibraryEntry)
//   anywhere    ...        member data at the offsets the directory gives
//
//   FontLibraryEntry      offset 0   33 bytes  member name, NUL-terminated
//                         offset 33   4 bytes  member length (header included)
//                         offset 37   4 bytes  file offset of the member
//   member                offset 0    4 bytes  expanded length (<= 65,535)
//                         offset 4    ...      LZHUF bit stream
//
// Only the low 16 bits of a member length count, so a member is at most
// 65,535 bytes; entries not in use hold names no request matches (the empty
// name). Names compare without regard to letter case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kFontLibraryFileName[] = "PLANIFEX.FNT";
inline constexpr int kFontLibraryEntries = 8;
inline constexpr int kFontLibraryEntrySize = 41;
inline constexpr int kFontLibraryNameSize = 33;
inline constexpr int kFontLibraryDirectorySize = kFontLibraryEntries * kFontLibraryEntrySize;
inline constexpr std::uint32_t kFontLibraryMaxMember = 65535;

struct FontLibraryEntry {
  std::string name;  // at most 32 characters are stored
  std::uint32_t length = 0;
  std::uint32_t offset = 0;
};

namespace print {

// Decodes one 41-byte entry; a name without its NUL ends at the field's end.
FontLibraryEntry font_library_entry_read(
    std::span<const std::uint8_t, kFontLibraryEntrySize> bytes);
// Encodes one entry; the name is cut to 32 characters and NUL-padded.
void font_library_entry_write(const FontLibraryEntry& entry,
                              std::span<std::uint8_t, kFontLibraryEntrySize> bytes);
bool font_library_name_matches(std::string_view stored, std::string_view requested);

}  // namespace print

// Loads and expands the member of the given name from PLANIFEX.FNT in the
// current directory. Nothing when the file is missing, its directory is
// short, no entry has the name, the member's header or data cannot be read,
// its expanded length exceeds 65,535 or memory runs out. The block's size is
// the expanded length.
std::optional<std::vector<std::uint8_t>> font_library_load(std::string_view member_name);

// The same from a library file at the given path.
std::optional<std::vector<std::uint8_t>> font_library_load(const std::filesystem::path& library,
                                                           std::string_view member_name);
