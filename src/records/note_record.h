// The note record NoteRecord: one per day, found under "date & time" by
// ("N", date).
//
//   field       value
//   Date        the day as "yyyymmdd" (the date key)
//   Time        "hhmmss" (a filler)
//   Short note  77 blanks
//   Switch      "N"
//   Note        the text: rows of exactly 74 characters, blank padded, with
//               no line ends; rows after the last one that holds a
//               non-blank character are not stored, so an emptied note is
//               stored with an empty text
//
// A text written by the import may end in a shorter last row; readers cut
// the text into rows of 74 characters. Because the first four values have
// fixed lengths, the text of a stored note begins 96 bytes into the record
// as the engine returns it (each value followed by its terminator).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "db/database.h"
#include "records/schema.h"

namespace records {

inline constexpr int kNoteRowWidth = 74;
inline constexpr std::size_t kNoteTextOffset =
    sizeof "yyyymmdd" + kFillerTime.size() + 1 + kBlankShortNoteLength + 1 + sizeof "N";
static_assert(kNoteTextOffset == 96);

// The record buffer a note is read into (the record as the engine returns it,
// its last byte the terminator), and the longest text it holds whole.
inline constexpr std::size_t kNoteBufferSize = 12000;
inline constexpr std::size_t kNoteTextCapacity = kNoteBufferSize - 1 - kNoteTextOffset;
static_assert(kNoteTextCapacity == 11903);

// The key of a day's note; date is the date key "yyyymmdd".
DbNames note_key(std::string_view date);

// The five field values of a day's note with its text (stored as given).
DbRecord note_record(std::string_view date, std::string_view text);

// The text of a note record as read (empty when the read left it out).
std::string_view note_text(const DbRecord& record);

// The "Short note" of a note: 77 blanks.
std::string note_short_text();

// The text cut after its last row that holds a non-blank character (zero
// bytes count as blanks and become blanks).
std::string note_text_trim(std::string_view text);

// The file name of a day's export file: "%02d%02d%04d.EXP" from month, day
// and year.
std::string note_export_file_name(int year, int month, int day);

}  // namespace records
