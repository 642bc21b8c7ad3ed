// A day's note: loading the highlighted day's note into the editor and
// writing it back. The note record itself (one per day, its text in rows of
// 74 characters) is records/note_record.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/note_record.h"

inline constexpr std::size_t kNoteBufferSize = records::kNoteBufferSize;
inline constexpr std::size_t kNoteEditorCapacity = 11806;

// Opens the current day's note in the editor; when the user changed it,
// writes it back, marks the day on the grid and records the day as
// last_note_date.
void note_edit_day();

// Writes a note's text as a plain text file, one line per 74-character row
// with its leading and trailing blanks removed. False when the file cannot
// be written.
bool note_text_file_write(const std::string& path, std::string_view text);
