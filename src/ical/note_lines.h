// Lines of UTF-8 text (from a calendar item, a command line or a script)
// turned into a note's rows, and back.
//
// A line longer than a row is wrapped after its last blank within the row
// (or cut at the row's width when it has none); a tab is one blank; a
// carriage return before a line feed or at the end of the text is dropped.
// A character that code page 437 does not hold (U+0000 among them) is never
// changed into another: the lines are refused, naming the line, the column
// and the character.
//
// Invariants:
//  1. note_rows_text(note_lines(t)) == note_text_trim(t) for every stored
//     text t whose rows hold no zero bytes: a note read out as lines and
//     written back is the note it was.
//  2. The rows of a stored text are each kNoteRowWidth characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/result.h"

namespace ical {

struct Unrepresentable {
  std::size_t line = 0;    // 1 for the first line
  std::size_t column = 0;  // 1 for the first character of the line
  char32_t character = 0;  // the character, or 0xFFFD for bytes that are not UTF-8

  // "line 2, column 7: U+20AC has no code page 437 form"
  std::string text() const;
};

// The rows (code page 437, without padding) that the lines fill.
platform::Result<std::vector<std::string>, Unrepresentable> note_rows(std::string_view utf8_lines);

// The stored text of rows: each padded to the row width.
std::string note_rows_text(const std::vector<std::string>& rows);

// The rows of a stored text without their trailing blanks, rows after the
// last non-blank one left out (code page 437).
std::vector<std::string> stored_rows(std::string_view stored_text);

// The same rows as UTF-8 lines joined by line feeds.
std::string note_lines(std::string_view stored_text);

}  // namespace ical
