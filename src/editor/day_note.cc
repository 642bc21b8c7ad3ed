// A day's note: load, edit, write back, mark; and what happens to the typed
// text when it cannot be written (a rescue file, or the editor stays open)
// or the program is ended while the note is open (it is saved first).
#include "editor/day_note.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/month_screen.h"
#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "disk/disk_retry.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/extended_char_pick.h"
#include "help/help.h"
#include "platform/bios_keys.h"
#include "platform/os/os.h"
#include "platform/os/whole_file.h"
#include "platform/signals_restore.h"
#include "print/note_output.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/store_ends.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace {

// Where the text of a stored note and of a new one begins in the record
// buffer.
constexpr std::size_t kStoredTextOffset = records::kNoteTextOffset;
constexpr std::size_t kNewTextOffset = 97;
// The mark of a note just saved, on the highlighted day.
constexpr int kSavedNoteMarkAttr = 0x7E;

}  // namespace

EditorSession note_editor_session(
    const ParameterRecord& p, int calendar_window,
    const std::function<void(std::string_view, std::size_t)>& alarm_from_line) {
  EditorSession session;
  const auto keys = p.raw(param::editor_keys);
  session.keys = editor_keys_read(
      std::span<const std::uint8_t, kEditorKeysSize>(keys.data(), kEditorKeysSize));
  session.marked_colour = p.attribute(param::editor_hilite_bg, param::editor_hilite_fg);
  session.header_colour = p.header_colour();
  session.auto_paragraph = static_cast<char>(p.byte(param::auto_paragraph));
  session.hooks.title_banner_draw = [&p, calendar_window] {
    title_banner_draw(p, calendar_window);
  };
  session.hooks.title_lines_draw = title_lines_show;
  session.hooks.clock_show = [&p, calendar_window] { clock_show(p, calendar_window); };
  session.hooks.help_suspend = [] { help_define(nullptr, 0, 0, 0, 0, 0); };
  session.hooks.help_restore = [] { help::define_default(); };
  session.hooks.extended_char_pick = extended_char_pick;
  session.hooks.alarm_from_line = alarm_from_line;
  return session;
}

namespace {

EditWindow* note_window_open(const CalendarDate& day, const ParameterRecord& p) {
  EditWindow* window = ewin_create(2, 3, 21, 76);
  if (window == nullptr) return nullptr;
  ewin_set_colour(window, kEwinTextSlot, p.byte(param::editor_bg), p.byte(param::editor_fg), 0);
  ewin_set_colour(window, kEwinTitleSlot, p.byte(param::editor_title_bg),
                  p.byte(param::editor_title_fg), 0);
  ewin_set_colour(window, kEwinBarSlot, p.byte(param::editor_hilite_bg),
                  p.byte(param::editor_hilite_fg), 0);
  ewin_set_colour(window, kEwinBorderSlot, p.byte(param::editor_border_bg),
                  p.byte(param::editor_border_fg), 0);
  char title[96];
  std::snprintf(title, sizeof title, " Notes for %s %d, %d - Press ESC to exit, F1 for help ",
                month_name(day.month), day.day, day.year);
  ewin_set_title(window, title);
  ewin_set_border(window, 1);
  mouse_hide();
  ewin_show(window);
  mouse_show();
  return window;
}

// The text as it stands in the buffer after editing: the editor's grid with
// its zero cells as blanks, followed by whatever lay beyond the grid.
std::string edited_text(const std::vector<char>& buffer, std::size_t offset,
                        std::size_t grid_size) {
  std::size_t end = offset;
  while (end < buffer.size() && (end < offset + grid_size || buffer[end] != '\0')) ++end;
  return std::string(buffer.data() + offset, end - offset);
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// An interruption of the program (Ctrl-Break, SIGTERM, SIGHUP) while a note
// is open: instead of ending the program at once, the editor is left as by
// its leave key, so that the note is saved first; finish() then runs the
// interruption's own handler, which sends the end up to main. The ESC
// pushed closes a dialog that waits for a key meanwhile.
class NoteInterruption {
 public:
  NoteInterruption()
      : previous_break_(kbd_break_handler_set([this] { seen(Kind::kBreak); })),
        previous_terminate_(kbd_terminate_handler_set([this] { seen(Kind::kTerminate); })) {}
  ~NoteInterruption() { restore(); }
  NoteInterruption(const NoteInterruption&) = delete;
  NoteInterruption& operator=(const NoteInterruption&) = delete;

  bool requested() const { return kind_ != Kind::kNone; }
  // Puts the handlers back and, after an interruption, runs its handler.
  void finish() {
    restore();
    const KbdHandler handler = kind_ == Kind::kBreak       ? previous_break_
                               : kind_ == Kind::kTerminate ? previous_terminate_
                                                           : KbdHandler{};
    if (handler) handler();
  }

 private:
  enum class Kind { kNone, kBreak, kTerminate };
  void seen(Kind kind) {
    if (kind_ == Kind::kNone) kind_ = kind;
    kbd_push(platform::keys::Esc);
  }
  void restore() {
    if (restored_) return;
    restored_ = true;
    kbd_break_handler_set(previous_break_);
    kbd_terminate_handler_set(previous_terminate_);
  }

  KbdHandler previous_break_;
  KbdHandler previous_terminate_;
  Kind kind_ = Kind::kNone;
  bool restored_ = false;
};

// Writes the day's note and the settings with its date as one commit: an
// update of the note that was there, or a new record when there was none.
// Nothing when both are in the files, else why not (the files then hold
// both as they were).
std::optional<records::StoreError> note_write(const std::string& key, std::string_view text,
                                              bool replace, const ParameterRecord& settings) {
  // A database that cannot be opened now (a journal beside it that cannot
  // be dealt with, say) is a failed save like any other: the typed text
  // goes to its rescue file, not lost with a fatal end.
  records::Result<records::NotesStore> opened = records::NotesStore::open();
  if (!opened) return opened.error();
  records::NotesStore store = std::move(*opened);
  const records::Status saved = store.save(
      key, text, replace ? records::NoteExpect::kExisting : records::NoteExpect::kAny, &settings);
  const records::Status closed = store.close();
  if (!saved) return saved.error();
  if (!closed) return closed.error();
  return std::nullopt;
}

// What the user can do about a note that could not be saved, by its cause:
// a full disk wants room, a folder or disk that may not be written wants
// leave to write; anything else another try.
std::string remedy(int os_error, const std::string& directory) {
  switch (os_error) {
    case ENOSPC:
    case EDQUOT: return "Free some disk space, then leave the editor again.";
    case EACCES:
    case EPERM:
    case EROFS: return "Allow writing in " + directory + ", then leave the editor again.";
    default: return "Leave the editor again to try once more.";
  }
}

}  // namespace

bool note_text_file_write(const std::string& path, std::string_view text) {
  return platform::write_new_file(platform::os().files(), path, bytes_of(note_export_text(text)),
                                  0600)
      .ok();
}

std::optional<std::string> note_rescue_file_write(const CalendarDate& day, std::string_view text) {
  platform::FileSystem& files = platform::os().files();
  const std::string lines = note_export_text(text);
  const std::string name = records::note_export_file_name(day.year, day.month, day.day);
  const std::string stem = name.substr(0, name.rfind('.'));
  // Beside the database first; where that cannot be written, in the
  // directory the program was started in.
  const std::string directories[] = {records::database_directory(),
                                     files.current_directory().value_or(std::string())};
  for (const std::string& directory : directories) {
    if (directory.empty()) continue;
    const std::string base = directory == "/" ? directory : directory + "/";
    for (int n = 0; n < 100; ++n) {
      char extension[8];
      std::snprintf(extension, sizeof extension, ".E%02d", n);
      const std::string path = base + (n == 0 ? name : stem + extension);
      // A disk error asks Abort or Retry (disk/disk_retry.h).
      DiskOpened created = disk_create_exclusive(path, 0600);
      if (created.outcome == DiskOutcome::kAborted) return std::nullopt;
      if (created.outcome == DiskOutcome::kFailed) {
        if (created.error == EEXIST) continue;
        break;
      }
      platform::File& file = *created.file;
      const bool written =
          disk_write_at(file, path, 0, bytes_of(lines), true) == DiskOutcome::kDone;
      if (!file.close() || !written) {
        files.remove(path);
        return std::nullopt;
      }
      return path;
    }
  }
  return std::nullopt;
}

namespace {

// While it lives, a fault of the program (a crash signal) writes the text in
// the editor's grid to the day's rescue file before the program ends
// (platform/signals_restore.h), so that a crash loses no typed text.
class FaultRescue {
 public:
  FaultRescue(std::span<const char> grid, const CalendarDate& day) {
    const std::string name = records::note_export_file_name(day.year, day.month, day.day);
    // Where note_rescue_file_write puts it: beside the database, else in the
    // directory the program was started in.
    const std::string directories[] = {
        records::database_directory(),
        platform::os().files().current_directory().value_or(std::string())};
    platform::signals_fault_rescue_set(grid, records::kNoteRowWidth, directories, name,
                                       name.substr(0, name.rfind('.')));
  }
  ~FaultRescue() { platform::signals_fault_rescue_clear(); }
  FaultRescue(const FaultRescue&) = delete;
  FaultRescue& operator=(const FaultRescue&) = delete;
};

}  // namespace

records::Outcome<> note_edit_day(
    const CalendarDate day, ParameterRecord& settings, int calendar_window,
    const std::function<void(std::string_view text, std::size_t position)>& alarm_from_line) {
  std::vector<char> buffer;
  try {
    buffer.assign(kNoteBufferSize, '\0');
  } catch (const std::bad_alloc&) {
    return records::ProgramEnd{"\nInsufficient memory for editor", 1};
  }
  please_wait_show(settings, calendar_window);
  const std::string key = date_key(day.year, day.month, day.day);
  // A note that was there, or that could not be looked up or read: either
  // way it is written back with an update (which then fails and is
  // reported rather than storing a second note for the day).
  bool replace = false;
  std::size_t offset = kNewTextOffset;
  {
    records::Outcome<records::NotesStore> store =
        records::opened_or_end(records::NotesStore::open(), records::StoreUse::kNoteEditor);
    if (!store) return store.error();
    // The engine keeps the buffer's last byte for the terminator itself.
    const records::Result<std::optional<std::string>> stored = store->read(key, kNoteBufferSize);
    if (!stored) {
      replace = true;
    } else if (stored->has_value()) {
      replace = true;
      offset = kStoredTextOffset;
      const std::string& text = **stored;
      const std::size_t room = kNoteBufferSize - 1 - offset;
      std::copy_n(text.begin(), std::min(text.size(), room),
                  buffer.begin() + static_cast<std::ptrdiff_t>(offset));
    }
  }

  NoteInterruption interruption;
  EditorSession session = note_editor_session(settings, calendar_window, alarm_from_line);
  session.hooks.leave_requested = [&] { return interruption.requested(); };
  const std::span<char> text(buffer.data() + offset, kNoteEditorCapacity);
  const std::size_t grid = static_cast<std::size_t>(kNoteEditorCapacity / records::kNoteRowWidth) *
                           records::kNoteRowWidth;
  const FaultRescue fault_rescue(text.first(grid), day);
  bool changed = false;
  for (;;) {
    EditWindow* window = note_window_open(day, settings);
    session.marks = {};
    if (window != nullptr) editor_run(window, text, session);
    ewin_close(window);
    mouse_cursor(0xFFFF, 0x7700);
    changed = changed || session.changed;
    if (session.auto_paragraph != static_cast<char>(settings.byte(param::auto_paragraph))) {
      settings.set_byte(param::auto_paragraph, static_cast<std::uint8_t>(session.auto_paragraph));
    }
    if (!changed) {
      cur_hide();
      break;
    }

    please_wait_show(settings, calendar_window);
    const std::string new_text = records::note_text_trim(edited_text(buffer, offset, grid));
    ParameterRecord saved = settings;
    saved.set_fixed(param::last_note_date, key);
    const std::optional<records::StoreError> error = note_write(key, new_text, replace, saved);
    if (!error) {
      cur_hide();
      note_mark_set(day.day, true, kSavedNoteMarkAttr);
      settings = saved;
      break;
    }
    const std::string failure = error->reason_with_cause();
    // The files hold the note as it was; the typed text goes to a file of
    // its own.
    if (const auto rescue = note_rescue_file_write(day, new_text)) {
      return records::ProgramEnd{failure + "\nThe note was saved in the file " + *rescue + "\n", 1};
    }
    if (interruption.requested()) {
      return records::ProgramEnd{
          failure + "\nThe note could not be saved, nor a rescue file written.\n", 1};
    }
    // Neither could be written: the editor stays open with the text, for
    // the user to make room and leave again.
    // The cause decides the advice: a folder that may not be written is no
    // full disk.
    const std::string directory = records::database_directory();
    win_error("The note could not be saved in " + directory + ":\n" + failure +
              "\nNo rescue file could be written either.\n" +
              remedy(error->os_error, directory));
  }
  interruption.finish();
  return records::kGoOn;
}
