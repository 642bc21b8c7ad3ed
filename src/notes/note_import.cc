// Import: the file name prompt, the file read into rows, the overwrite
// question, and the note stored in one step (an update of the day's note
// when it has one), so that a failure leaves the old note as it was. A disk
// error while the file is opened or read asks Abort or Retry; Abort stops
// the import without a further message, storing nothing. A file without
// text (empty, or blank lines only) is reported and stores nothing.
#include "notes/note_import.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>
#include <vector>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "disk/disk_retry.h"
#include "help/help.h"
#include "platform/os/file_system.h"
#include "platform/os/os.h"
#include "platform/os/path_search.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/store_ends.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/window.h"

namespace {

constexpr int kWindowAttr = 0x30;
constexpr int kFileNameLength = 40;
// The Import page of the help file covers the file name prompt.
constexpr int kImportHelp = 7;
// The mark of a note just stored, on the highlighted day.
constexpr int kStoredNoteMarkAttr = 0x7E;
// More of a file than this, without Ctrl-Z in it, cannot become a note of
// 11,902 characters: a character takes at most four bytes of UTF-8, a line
// end two more per 74 characters.
constexpr std::size_t kReadLimit = 64 * 1024;

// Reads up to the first ENTER (or ESC) in a one-line input.
void wait_for_enter() {
  std::string ignored;
  con_get_string(ignored, kFileNameLength);
}

// The name typed at the prompt; nothing on ESC.
std::optional<std::string> file_name_asked() {
  win_open(10, 19, 13, 60, kBorderDouble, kWindowAttr, kWindowAttr);
  cur_show();
  win_puts("Please enter the ASCII file name:\n");
  help_enter(kImportHelp);
  std::string name;
  const int length = con_get_string(name, kFileNameLength);
  help_pop();
  cur_hide();
  win_close();
  if (length < 0) return std::nullopt;
  return name;
}

void could_not_open(const std::string& name) {
  const int width = static_cast<int>(name.size()) + 18;
  const int left = 40 - width / 2;
  win_open(10, left, 13, left + width - 1, kBorderDouble, kWindowAttr, kWindowAttr);
  win_puts("Could not open " + name + "\nPress ENTER...");
  wait_for_enter();
  win_close();
}

// Y goes on; N or ESC keeps the note; other keys ask again.
bool overwrite_confirmed() {
  win_open(10, 20, 13, 60, kBorderDouble, kWindowAttr, kWindowAttr);
  cur_show();
  win_puts("There is already a note for today.\nOverwrite it (Y or N) ");
  const int answer = win_get_choice("YN", 0);
  cur_hide();
  win_close();
  return answer == 'Y';
}

// A file without a character to import (empty, or blanks and line ends
// only): nothing is stored, the day's note stays as it was.
void no_text(const std::string& name) {
  const int width = static_cast<int>(name.size()) + 22;
  const int left = 40 - width / 2;
  win_open(10, left, 13, left + width - 1, kBorderDouble, kWindowAttr, kWindowAttr);
  win_puts("There is no text in " + name + "\nPress ENTER...");
  wait_for_enter();
  win_close();
}

void too_long() {
  win_open(10, 20, 13, 50, kBorderDouble, kWindowAttr, kWindowAttr);
  win_puts("Not enough memory for file.\nPress ENTER...");
  wait_for_enter();
  win_close();
}

void not_stored(std::string_view reason) {
  win_error("The imported note could not be stored:\n" + std::string(reason));
}

// The file's bytes up to kReadLimit; too_long when there is more and no
// Ctrl-Z ends the text before it. Nothing when the user gave the read up;
// the program's end (status 1, no message) when there is no memory for the
// bytes.
struct FileBytes {
  std::vector<std::uint8_t> bytes;
  bool too_long = false;
};

records::Outcome<std::optional<FileBytes>> file_read(platform::File& file,
                                                     const std::string& path) {
  DiskRead read;
  try {
    read = disk_read_file(file, path, kReadLimit);
  } catch (const std::bad_alloc&) {
    return records::ProgramEnd{"", 1};
  }
  if (read.outcome != DiskOutcome::kDone) return std::optional<FileBytes>();
  FileBytes taken;
  taken.bytes = std::move(read.bytes);
  taken.too_long =
      !read.whole && std::find(taken.bytes.begin(), taken.bytes.end(), 0x1A) == taken.bytes.end();
  return std::optional<FileBytes>(std::move(taken));
}

}  // namespace

records::Outcome<> note_import(const CalendarDate day) {
  const std::optional<std::string> name = file_name_asked();
  if (!name) return records::kGoOn;
  platform::FileSystem& files = platform::os().files();
  const std::string path = platform::home_expanded(platform::utf8_from_cp437(*name),
                                                   platform::os().environment().get("HOME"));
  std::unique_ptr<platform::File> file;
  if (files.is_regular_file(path)) {
    DiskOpened opened = disk_open(path, platform::OpenMode::kReadOnly);
    if (opened.outcome == DiskOutcome::kAborted) return records::kGoOn;
    file = std::move(opened.file);
  }
  if (file == nullptr) {
    could_not_open(*name);
    return records::kGoOn;
  }

  records::Outcome<records::NotesStore> opened =
      records::opened_or_end(records::NotesStore::open(), records::StoreUse::kNoteImport);
  if (!opened) return opened.error();
  records::NotesStore& store = *opened;
  const std::string key = date_key(day.year, day.month, day.day);
  const records::Result<bool> found = store.has(key);
  if (!found) {
    store.close();
    not_stored(found.error().reason());
    return records::kGoOn;
  }
  const bool replace = *found;
  if (replace && !overwrite_confirmed()) return records::kGoOn;

  // A read the user gave up stops the import without a further message.
  const records::Outcome<std::optional<FileBytes>> taken = file_read(*file, path);
  if (!taken) return taken.error();
  const std::optional<FileBytes>& read = *taken;
  file.reset();
  if (!read) return records::kGoOn;
  const std::optional<std::string> text =
      read->too_long ? std::nullopt : note_text_from_lines(platform::text_file_decode(read->bytes));
  if (!text) {
    too_long();
    return records::kGoOn;
  }
  if (records::note_text_trim(*text).empty()) {
    no_text(*name);
    return records::kGoOn;
  }

  // The note is one commit: a failure leaves the old note as it was.
  const records::Status stored =
      store.save(key, *text, replace ? records::NoteExpect::kExisting : records::NoteExpect::kAny);
  const records::Status closed = store.close();
  if (!stored || !closed) {
    not_stored(!stored ? stored.error().reason() : closed.error().reason());
    return records::kGoOn;
  }
  note_mark_set(day.day, true, kStoredNoteMarkAttr);
  return records::kGoOn;
}
