// libFuzzer target: any bytes as a help file. Every lookup and page read
// must end without reading out of bounds, whatever the index and texts say.
#include <cstddef>
#include <cstdint>
#include <string>

#include "help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  help::HelpFile file(std::string(reinterpret_cast<const char*>(data), size));
  for (const help::IndexEntry& entry : file.index()) {
    for (int n = 0; n < 4; ++n) {
      const help::Page page = file.page(entry.offset, n);
      for (const help::PageLink& link : page.links) file.find(std::string_view(link.name));
      if (page.last) break;
    }
  }
  file.find(std::uint16_t{1});
  return 0;
}
