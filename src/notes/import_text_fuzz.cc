// libFuzzer target: any bytes as an import file. The text made of its lines
// holds no zero byte and at most the limit (the real one, and a small one
// the first byte chooses), is refused only when the rows would not fit, and
// starts each line of the file at a row of its own with that line's
// characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "notes/import_text.h"
#include "platform/text_file.h"
#include "records/note_record.h"

namespace {

constexpr std::size_t kWidth = records::kNoteRowWidth;

void check(const platform::TextFileLines& file, std::size_t limit) {
  std::size_t needed = 0;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const bool ended = i + 1 < file.lines.size() || file.last_line_ended;
    const std::size_t length = file.lines[i].size();
    needed += ended ? std::max<std::size_t>(1, (length + kWidth - 1) / kWidth) * kWidth : length;
  }
  const std::optional<std::string> text = note_text_from_lines(file, limit);
  if (!text) {
    if (needed <= limit) std::abort();
    return;
  }
  if (text->size() != needed || text->size() > limit) std::abort();
  if (text->find('\0') != std::string::npos) std::abort();
  std::size_t at = 0;
  for (const std::string& line : file.lines) {
    if (at % kWidth != 0) std::abort();
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char expected = line[i] == '\0' ? ' ' : line[i];
      if ((*text)[at + i] != expected) std::abort();
    }
    at += std::max<std::size_t>(1, (line.size() + kWidth - 1) / kWidth) * kWidth;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::TextFileLines file = platform::text_file_decode(std::span(data, size));
  check(file, kImportTextLimit);
  if (size > 0) check(file, data[0] * 4u);
  return 0;
}
