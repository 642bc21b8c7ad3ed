// Finding, reading and expanding a member of the font library. The file is
// read field by field: the directory, then the member's header, then the
// member; every read that comes up short means "no member".
#include "print/fontlib/font_library.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "lzhuf/lzhuf.h"
#include "platform/os/os.h"

namespace {

// Needs at least 4 bytes. The casts come before the shifts because a byte promotes to signed int,
// where shifting by 24 could reach the sign bit. Bytes 10 27 00 00 (hex) give 10000.
std::uint32_t read_u32(std::span<const std::uint8_t> b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void write_u32(std::uint32_t v, std::span<std::uint8_t> b) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Folds only A to Z, independent of the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

namespace print {

FontLibraryEntry font_library_entry_read(
    std::span<const std::uint8_t, kFontLibraryEntrySize> bytes) {
  FontLibraryEntry entry;
  // The bound comes first so that a field of 33 bytes without a NUL is not read beyond its end.
  for (int i = 0; i < kFontLibraryNameSize && bytes[i] != 0; ++i) {
    entry.name.push_back(static_cast<char>(bytes[i]));
  }
  entry.length = read_u32(bytes.subspan(kFontLibraryNameSize, 4));
  entry.offset = read_u32(bytes.subspan(kFontLibraryNameSize + 4, 4));
  return entry;
}

void font_library_entry_write(const FontLibraryEntry& entry,
                              std::span<std::uint8_t, kFontLibraryEntrySize> bytes) {
  // Clearing first supplies the name's padding and its NUL; nothing below writes a terminator.
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  // i + 1 stops the copy at 32 characters, leaving byte 32 as the NUL.
  for (std::size_t i = 0; i < entry.name.size() && i + 1 < kFontLibraryNameSize; ++i) {
    bytes[i] = static_cast<std::uint8_t>(entry.name[i]);
  }
  write_u32(entry.length, bytes.subspan(kFontLibraryNameSize, 4));
  write_u32(entry.offset, bytes.subspan(kFontLibraryNameSize + 4, 4));
}

bool font_library_name_matches(std::string_view stored, std::string_view requested) {
  // An entry not in use has the empty name, which no request matches.
  if (stored.empty() || stored.size() != requested.size()) return false;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (lower(stored[i]) != lower(requested[i])) return false;
  }
  return true;
}

}  // namespace print

std::optional<std::vector<std::uint8_t>> font_library_load(std::string_view member_name) {
  return font_library_load(std::filesystem::path(kFontLibraryFileName), member_name);
}

std::optional<std::vector<std::uint8_t>> font_library_load(const std::filesystem::path& library,
                                                           std::string_view member_name) {
  const auto opened = platform::os().files().open(library.string(), platform::OpenMode::kReadOnly);
  if (!opened) return std::nullopt;
  platform::File* const file = opened->get();

  std::array<std::uint8_t, kFontLibraryDirectorySize> directory{};
  if (!file->read_at(0, directory)) return std::nullopt;
  std::optional<FontLibraryEntry> found;
  for (int i = 0; i < kFontLibraryEntries && !found; ++i) {
    auto entry =
        print::font_library_entry_read(std::span<const std::uint8_t, kFontLibraryEntrySize>(
            directory.data() + i * kFontLibraryEntrySize, kFontLibraryEntrySize));
    if (print::font_library_name_matches(entry.name, member_name)) found = std::move(entry);
  }
  if (!found) return std::nullopt;

  // Only the expanded length is needed here: an empty member at the very end
  // of the file has just these 4 bytes.
  std::array<std::uint8_t, 4> header{};
  if (!file->read_at(found->offset, header)) return std::nullopt;
  const std::uint32_t expanded = read_u32(header);
  if (expanded > kLzhufMaxExpanded) return std::nullopt;

  const std::uint32_t member_length = found->length & 0xFFFF;
  if (member_length < 4) return std::nullopt;  // shorter than its own header
  try {
    std::vector<std::uint8_t> member(member_length);
    if (!file->read_at(found->offset, member)) return std::nullopt;
    std::vector<std::uint8_t> out(expanded);
    lzhuf_decode(std::span<const std::uint8_t>(member), std::span<std::uint8_t>(out));
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
