// A day's note: loading the highlighted day's note into the editor and
// writing it back. The note record itself (one per day, its text in rows of
// 74 characters) is records/note_record.h.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "editor/editor.h"
#include "records/note_record.h"
#include "records/store_ends.h"

inline constexpr std::size_t kNoteBufferSize = records::kNoteBufferSize;
inline constexpr std::size_t kNoteEditorCapacity = 11806;

// Opens the day's note in the editor, in the colours and with the editor keys of the settings; when
// the user changed it, writes it back, marks the day on the grid and records the day as
// last_note_date in the settings (and the settings record, with the note in one commit); the
// automatic format setting the user left goes to the settings too. alarm_from_line is the editor's
// set-alarm command (the note's text and the cursor's position in it); without it the command does
// nothing. A note that cannot be written (a full disk) is left as it was in the database; the typed
// text goes to a rescue file and the program's end is given back saying where (status 1), or, when
// no rescue file can be written either, the editor stays open with a message, for the user to make
// room and leave again. Ctrl-Break, SIGTERM and SIGHUP while the note is open save it as leaving
// the editor does (or to its rescue file) before the program ends.
records::Outcome<> note_edit_day(
    CalendarDate day, ParameterRecord& settings, int calendar_window,
    const std::function<void(std::string_view text, std::size_t position)>& alarm_from_line = {});

// The editor session a note is edited or viewed in: the configured editor
// keys, the colour of marked rows, the title-line colour, the automatic
// format setting, and the hooks to the title lines, the clock, help and the
// extended-character picker (the title lines and the clock drawn in the
// calendar window in the settings' colours); alarm_from_line is its set-alarm command (none
// when empty).
EditorSession note_editor_session(
    const ParameterRecord& settings, int calendar_window,
    const std::function<void(std::string_view text, std::size_t position)>& alarm_from_line = {});

// Writes a note's text as a plain text file, one line per 74-character row
// with its leading and trailing blanks removed, in UTF-8 (as an export
// file), in place of any file of that name (never through a link), with the
// permissions 0600. False when the file cannot be written (no part of it is
// then left).
bool note_text_file_write(const std::string& path, std::string_view text);

// Writes a day's typed text, in the form of note_text_file_write, to a new
// rescue file beside the database, or when none can be made there in the
// current directory: the day's export name MMDDYYYY.EXP, or when a file has
// that name MMDDYYYY.E01 to .E99, never over another file or through a
// link, with the permissions 0600, synced; a disk error asks Abort or Retry
// (disk/disk_retry.h). The full path written; nothing when no file could be
// written or the user answered Abort (no part of one is then left).
std::optional<std::string> note_rescue_file_write(const CalendarDate& day, std::string_view text);
