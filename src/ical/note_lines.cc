// UTF-8 lines to note rows through the one UTF-8 decoder and code page 437's
// table; note rows to UTF-8 lines through the text files' encoder.
#include "ical/note_lines.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/os/utf8.h"
#include "platform/text_file.h"
#include "records/note_record.h"

namespace ical {
namespace {

constexpr std::size_t kWidth = records::kNoteRowWidth;

// Appends one line's code page 437 text as rows of at most kWidth.
void wrap_into(std::string line, std::vector<std::string>& rows) {
  while (line.size() > kWidth) {
    std::size_t cut = line.rfind(' ', kWidth);
    std::size_t next = cut + 1;
    if (cut == std::string::npos || cut == 0) {
      cut = kWidth;
      next = kWidth;
    }
    rows.push_back(line.substr(0, cut));
    line.erase(0, next);
  }
  rows.push_back(std::move(line));
}

}  // namespace

std::string Unrepresentable::text() const {
  char where[96];
  if (character == platform::kReplacementCharacter) {
    std::snprintf(where, sizeof where, "line %zu, column %zu: the bytes are not UTF-8", line,
                  column);
  } else {
    std::snprintf(where, sizeof where, "line %zu, column %zu: U+%04X has no code page 437 form",
                  line, column, static_cast<unsigned>(character));
  }
  return where;
}

platform::Result<std::vector<std::string>, Unrepresentable> note_rows(std::string_view utf8_lines) {
  std::vector<std::string> rows;
  std::string line;
  std::size_t line_number = 1;
  std::size_t column = 1;
  std::size_t at = 0;
  while (at < utf8_lines.size()) {
    if (utf8_lines[at] == '\r' && at + 1 == utf8_lines.size()) break;  // ends the last line
    if (utf8_lines[at] == '\n' ||
        (utf8_lines[at] == '\r' && at + 1 < utf8_lines.size() && utf8_lines[at + 1] == '\n')) {
      at += utf8_lines[at] == '\r' ? 2 : 1;
      wrap_into(std::move(line), rows);
      line.clear();
      ++line_number;
      column = 1;
      continue;
    }
    const platform::Utf8Step step = platform::utf8_step(utf8_lines.substr(at));
    if (!step.character) {
      return Unrepresentable{line_number, column, platform::kReplacementCharacter};
    }
    const char32_t c = *step.character == U'\t' ? U' ' : *step.character;
    const std::optional<std::uint8_t> code = platform::unicode_to_cp437(c);
    if (!code) return Unrepresentable{line_number, column, c};
    line += static_cast<char>(*code);
    at += step.length;
    ++column;
  }
  if (!line.empty()) wrap_into(std::move(line), rows);
  return rows;
}

std::string note_rows_text(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    text += row.substr(0, kWidth);
    text.append(kWidth - std::min(row.size(), kWidth), ' ');
  }
  return records::note_text_trim(text);
}

std::vector<std::string> stored_rows(std::string_view stored_text) {
  const std::string text = records::note_text_trim(stored_text);
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size(); at += kWidth) {
    const std::string_view row = std::string_view(text).substr(at, kWidth);
    const std::size_t last = row.find_last_not_of(' ');
    rows.emplace_back(last == std::string_view::npos ? std::string_view{} : row.substr(0, last + 1));
  }
  return rows;
}

std::string note_lines(std::string_view stored_text) {
  // As stored_rows gives them, without a string for each row: a zero byte
  // is a blank, and the rows after the last non-blank one are left out.
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  std::size_t end = stored_text.size();
  while (end > 0 && blank(stored_text[end - 1])) --end;
  std::string lines;
  lines.reserve(end + end / 8);
  for (std::size_t at = 0; at < end; at += kWidth) {
    const std::string_view row = stored_text.substr(at, std::min(kWidth, end - at));
    std::size_t used = row.size();
    while (used > 0 && blank(row[used - 1])) --used;
    if (at > 0) lines += '\n';
    for (std::size_t i = 0; i < used;) {
      // A run of printable ASCII is its own UTF-8.
      std::size_t run = i;
      while (run < used && static_cast<std::uint8_t>(row[run]) >= 0x20 &&
             static_cast<std::uint8_t>(row[run]) < 0x7F) {
        ++run;
      }
      lines.append(row.data() + i, run - i);
      if (run == used) break;
      const auto code = static_cast<std::uint8_t>(row[run]);
      platform::utf8_append(lines, code == 0 ? U' ' : platform::cp437_to_unicode(code));
      i = run + 1;
    }
  }
  return lines;
}

}  // namespace ical
