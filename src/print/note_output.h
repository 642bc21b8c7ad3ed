// One day's note sent out: written to an export file (mode 'X') or printed
// on the notes printer (mode 'P'), with the settings given.
//
// note_output opens the database itself and leaves it closed; a caller that
// has it open closes it first. Every row of the note's text becomes one
// line, without its leading and trailing blanks: a blank row gives an empty
// line and indentation is not kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "records/store_ends.h"

inline constexpr char kNoteOutputExport = 'X';
inline constexpr char kNoteOutputPrint = 'P';

// What became of an export.
enum class NoteExport : std::uint8_t {
  kWritten,  // the file holds the note
  kNoNote,   // the day has no note (or mode 'P' and the other modes)
  kAborted,  // a disk error was answered Abort; the file holds what reached it
  kRefused,  // the file could not be created (no such directory, no
             // permission): error says why, and nothing was written
};
struct NoteExported {
  NoteExport outcome = NoteExport::kNoNote;
  int error = 0;
};

// Mode 'X' writes the note to the text file at export_path (a file of that
// name is replaced): no margin, no form feed, UTF-8 with a line feed at each
// line end. When the day has no note it says so in a window until a key is
// pressed and writes nothing. A disk error while the file is written asks
// Abort or Retry (disk/disk_retry.h); a file that cannot be created for another
// reason is not written and the caller is told why. Mode 'P' prints the note
// on the notes printer (note_print.h); other modes do nothing. The
// program's end is given back when the database does not open (or the
// notes printer's serial speed is none of the five).
records::Outcome<NoteExported> note_output(char mode, CalendarDate day,
                                           const ParameterRecord& settings, int calendar_window,
                                           const std::string& export_path = {});

// The export file of a note's text: a line per 74-character row (the last
// row may be shorter), the row without leading and trailing blanks, each
// line ended by a line feed, in UTF-8.
std::string note_export_text(std::string_view text);
