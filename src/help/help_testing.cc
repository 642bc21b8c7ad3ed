// Help files built in memory for tests.
#include "help/help_testing.h"

#include "help/help_file.h"

namespace help::testing {

// Concatenates the first line, one index record per category, the end mark and the texts, in the
// order given; an empty list yields just the first line and the end mark.
std::string build_help_file(const HelpCategories& categories, const std::string& first_line) {
  std::string index;
  std::string texts;
  // Text offsets count from the start of the file, so they must skip the first line and the index;
  // the extra record is the end mark.
  const std::size_t start = first_line.size() + (categories.size() + 1) * kIndexRecordSize;
  for (const auto& [number, name, text] : categories) {
    index += index_record_bytes({static_cast<std::uint16_t>(number), name,
                                 static_cast<std::uint32_t>(start + texts.size())});
    texts += text;
  }
  return first_line + index + index_end_bytes() + texts;
}

}  // namespace help::testing
