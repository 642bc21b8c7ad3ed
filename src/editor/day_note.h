// A day's note: loading the highlighted day's note into the editor and
// writing it back.
//
// A note is the record (Date "yyyymmdd", Time "hhmmss", Short note of 77
// blanks, Switch "N", Note = the text) found under "date & time" by ("N",
// date). The text is rows of exactly 74 characters without line ends; rows
// after the last one holding a non-blank character are not stored, so an
// emptied note is stored with an empty text. One note per day.
#pragma once

#include <string>
#include <string_view>

inline constexpr int kNoteRowWidth = 74;
inline constexpr std::size_t kNoteBufferSize = 12000;
inline constexpr std::size_t kNoteEditorCapacity = 11806;

// Opens the current day's note in the editor; when the user changed it,
// writes it back, marks the day on the grid and records the day as
// last_note_date.
void note_edit_day();

// The five field values of a note record.
std::string note_short_text();  // 77 blanks

// The text cut after its last row that holds a non-blank character (zero
// bytes count as blanks and become blanks).
std::string note_text_trim(std::string_view text);

// Writes a note's text as a plain text file, one line per 74-character row
// with its leading and trailing blanks removed. False when the file cannot
// be written.
bool note_text_file_write(const std::string& path, std::string_view text);

// The file name of a day's export file: "%02d%02d%04d.EXP" from month, day
// and year.
std::string note_export_file_name(int year, int month, int day);
