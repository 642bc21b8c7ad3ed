// UTF-8 text to note rows; see note_text.h.
#include "core/note_text.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/os/utf8.h"
#include "records/note_record.h"

namespace {

// Turns UTF-8 text into fixed-width rows in one pass. Characters are decoded and mapped one at a
// time into a line buffer, and each line feed hands that buffer to rows_append, which wraps and
// pads it. The first character that cannot be taken ends the pass with its place and no rows.
constexpr std::size_t kRow = records::kNoteRowWidth;

// Appends one line (code page 437, no line end) as wrapped rows.
void rows_append(std::string& rows, std::string_view line) {
  // The body runs before the test, so an empty line still yields one blank row.
  do {
    std::size_t take = line.size();
    std::size_t skip = 0;
    if (line.size() > kRow) {
      // Searches 75 characters, so a blank just after a full row counts: at index 74 it gives a
      // row of 74 and is skipped. A blank at index 0 is not used, as it would leave an empty row.
      const std::size_t blank = line.substr(0, kRow + 1).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) {
        take = blank;
        skip = 1;
      } else {
        take = kRow;
      }
    }
    std::string row(line.substr(0, take));
    row.resize(kRow, ' ');
    rows += row;
    line.remove_prefix(take + skip);
  } while (!line.empty());
}

}  // namespace

NoteRows note_rows_from_utf8(std::string_view text) {
  NoteRows out;
  if (text.ends_with("\r\n")) text.remove_suffix(2);
  if (text.ends_with('\n')) text.remove_suffix(1);
  std::size_t line_number = 1;
  std::size_t column = 1;
  std::string line;
  while (!text.empty()) {
    const platform::Utf8Step step = platform::utf8_step(text);
    if (!step.character) {
      out.refused = NoteTextRefusal{line_number, column, platform::kReplacementCharacter, true};
      out.rows.clear();
      return out;
    }
    const char32_t c = *step.character;
    text.remove_prefix(step.length);
    if (c == U'\n') {
      rows_append(out.rows, line);
      line.clear();
      ++line_number;
      column = 1;
      continue;
    }
    if (c == U'\t') {
      line += ' ';
    } else if (c == U'\r' && (text.empty() || text.front() == '\n')) {
      // A carriage return before a line end is dropped.
    } else if (c < 0x80 && c >= 0x20) {
      line += static_cast<char>(c);
    } else {
      const std::optional<std::uint8_t> code = platform::unicode_to_cp437(c);
      // Code 0 is refused like a missing mapping, so no zero byte gets into the rows.
      if (!code || *code == 0) {
        out.refused = NoteTextRefusal{line_number, column, c, false};
        out.rows.clear();
        return out;
      }
      line += static_cast<char>(*code);
    }
    ++column;
  }
  // The last line has no line feed left to end it, so it is added here; empty text thus gives one
  // blank row.
  rows_append(out.rows, line);
  return out;
}

std::string note_text_refusal_text(const NoteTextRefusal& refusal) {
  char place[64];
  // Two 20-digit numbers and the fixed words need 56 characters, so 64 bytes hold any place.
  std::snprintf(place, sizeof place, "line %zu, column %zu: ", refusal.line, refusal.column);
  if (refusal.not_utf8) return std::string(place) + "the bytes are not UTF-8";
  char code[32];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refusal.character));
  return std::string(place) + code + " has no code page 437 form";
}

std::optional<std::string> note_rows_appended(std::string_view note, std::string_view rows) {
  std::string text = records::note_text_trim(note);
  text += rows;
  if (text.size() > records::kNoteTextCapacity) return std::nullopt;
  return text;
}
