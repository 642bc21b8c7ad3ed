// Text from outside the calendar (UTF-8, as a shell or a file gives it)
// turned into a note's rows, and rows added to a day's note.
//
// Each line of the text becomes one or more rows of records::kNoteRowWidth
// (74) characters in code page 437: a line longer than a row is wrapped at
// its last blank that leaves the row at most 74 characters long (the blank
// is dropped), or cut at 74 when the row has no blank; an empty line is an
// empty row. A tab counts as one blank, a carriage return before a line end
// is dropped, and a final line feed ends the last line (it adds no row).
//
// Invariants:
//  1. Every character is kept or refused, never changed into another: a
//     character without a code page 437 form (or bytes that are not UTF-8)
//     refuses the whole text, with its line and column (both from 1,
//     columns counting characters).
//  2. The rows are whole rows: their length is a multiple of 74.
//  3. note_rows_appended never gives a text longer than
//     records::kNoteTextCapacity (11,903 characters).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct NoteTextRefusal {
  std::size_t line = 0;
  std::size_t column = 0;
  char32_t character = 0;  // U+FFFD for bytes that are not UTF-8
  bool not_utf8 = false;
};

struct NoteRows {
  std::string rows;  // code page 437, padded to whole rows
  std::optional<NoteTextRefusal> refused;
};

NoteRows note_rows_from_utf8(std::string_view text);

// The refusal as a phrase: "line 2, column 7: U+20AC has no code page 437
// form" or "line 1, column 3: the bytes are not UTF-8".
std::string note_text_refusal_text(const NoteTextRefusal& refusal);

// The day's note text (records/note_record.h) with the rows after its last
// row that holds anything; nothing when the result would pass the capacity.
std::optional<std::string> note_rows_appended(std::string_view note, std::string_view rows);
