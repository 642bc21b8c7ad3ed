// The font library builder: checks every member against the loader's limits
// first, so that a library it writes always loads back.
#include "fontlib/font_library_builder.h"

#include "lzhuf/lzhuf.h"
#include "lzhuf/lzhuf_encoder.h"
#include "print/fontlib/font_library.h"

namespace tools {

// Builds the image in one pass: a zeroed directory first, then each member's packed bytes at the
// end while its entry is filled in at the front. The first member that breaks a limit ends the
// build with a message, and no partial image is returned.
std::variant<std::vector<std::uint8_t>, std::string> font_library_build(
    std::span<const FontLibraryMember> members) {
  if (members.size() > kFontLibraryEntries) {
    return "a font library holds at most " + std::to_string(kFontLibraryEntries) +
           " members, not " + std::to_string(members.size());
  }
  // Slots without a member stay all zero.
  std::vector<std::uint8_t> image(kFontLibraryDirectorySize, 0);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto& m = members[i];
    if (m.name.empty() || m.name.size() >= kFontLibraryNameSize ||
        m.name.find('\0') != std::string::npos) {
      return "member name \"" + m.name + "\" must have 1 to " +
             std::to_string(kFontLibraryNameSize - 1) + " characters";
    }
    // Comparing with the earlier members only is enough to meet each pair once.
    for (std::size_t j = 0; j < i; ++j) {
      if (print::font_library_name_matches(members[j].name, m.name)) {
        return "member name \"" + m.name + "\" is given twice";
      }
    }
    if (m.data.size() > kLzhufMaxExpanded) {
      return "member " + m.name + " has " + std::to_string(m.data.size()) +
             " bytes; at most 65535 fit";
    }
    const auto packed = lzhuf_encode(m.data);
    // Checked apart from the expanded size, since data that hardly compresses can grow past the
    // limit with its header.
    if (packed.size() > kFontLibraryMaxMember) {
      return "member " + m.name + " compresses to " + std::to_string(packed.size()) +
             " bytes; at most 65535 fit";
    }
    // The offset is the image's size before the member is appended, so the entry must be made
    // before the insert below. The second member starts at the directory's size plus the first
    // one's packed size.
    const FontLibraryEntry entry{m.name, static_cast<std::uint32_t>(packed.size()),
                                 static_cast<std::uint32_t>(image.size())};
    print::font_library_entry_write(
        entry, std::span<std::uint8_t, kFontLibraryEntrySize>(
                   image.data() + i * kFontLibraryEntrySize, kFontLibraryEntrySize));
    image.insert(image.end(), packed.begin(), packed.end());
  }
  return image;
}

}  // namespace tools
