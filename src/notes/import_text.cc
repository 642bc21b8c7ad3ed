// An imported file's lines as rows of a note.
#include "notes/import_text.h"

#include <algorithm>

#include "records/note_record.h"

// Builds the note in one pass, appending each line and then padding it to whole rows. The size is
// checked before each append, so a text of exactly limit characters is accepted and a longer one
// gives nothing, not a cut text.
std::optional<std::string> note_text_from_lines(const platform::TextFileLines& file,
                                                std::size_t limit) {
  const auto width = static_cast<std::size_t>(records::kNoteRowWidth);
  std::string text;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const std::string& line = file.lines[i];
    const bool ended = i + 1 < file.lines.size() || file.last_line_ended;
    // Rounded up, with one row for an empty line: at a width of 74, 0 and 74 characters take 1
    // row, 75 take 2 rows, or 148 cells.
    const std::size_t rows = std::max<std::size_t>(1, (line.size() + width - 1) / width);
    const std::size_t cells = ended ? rows * width : line.size();
    if (text.size() + cells > limit) return std::nullopt;
    const std::size_t start = text.size();
    text += line;
    std::replace(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), '\0', ' ');
    text.resize(start + cells, ' ');
  }
  return text;
}
