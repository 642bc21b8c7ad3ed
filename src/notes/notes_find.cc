// The find command: the phrase prompt, the walk over the notes and the
// viewer of each hit.
//
// The walk goes through the index "date & time" from the first note (key
// ("N", "")) while the records are notes, so it visits the notes in date
// order and no other records. The index's position is marked while a hit is
// shown and taken up again afterwards, so nothing done in the viewer moves
// the walk.
#include "notes/notes_find.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "editor/day_note.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "help/help.h"
#include "notes/phrase_search.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/store_ends.h"
#include "screen/cursor.h"
#include "screen/form.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace {

constexpr int kSearchAttr = 0x30;
constexpr int kPromptTitleAttr = 0x34;
constexpr int kPhraseHelp = 21;
constexpr std::size_t kPhraseLength = 38;

// The viewer's colours as background and foreground.
struct Colour {
  int background;
  int foreground;
};
constexpr Colour kViewerText{3, 0};    // 0x30
constexpr Colour kViewerTitle{0, 15};  // 0x0F
constexpr Colour kViewerBar{3, 14};    // 0x3E, the marked row
constexpr Colour kViewerBorder{1, 6};  // 0x16
constexpr int kViewerMarkedAttr = 0x3E;

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "March 5, 1992" from the date key "19920305".
std::string viewer_date(std::string_view key) {
  auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length && i < key.size(); ++i) {
      if (key[i] < '0' || key[i] > '9') return 0;
      value = value * 10 + (key[i] - '0');
    }
    return value;
  };
  char text[48];
  std::snprintf(text, sizeof text, "%s %d, %.4s", month_name(number(4, 2)), number(6, 2),
                std::string(key.substr(0, 4)).c_str());
  return text;
}

// Shows a note in the view-only editor with the marked row, its text put in
// the editor's area; true when the user asked to stop the search.
bool hit_show(std::string_view date, std::string_view text, int marked_row, std::vector<char>& area,
              ParameterRecord& settings, int calendar_window) {
  EditWindow* window = ewin_create(2, 3, 21, 76);
  if (window == nullptr) return false;
  ewin_set_colour(window, kEwinTextSlot, kViewerText.background, kViewerText.foreground, 0);
  ewin_set_colour(window, kEwinTitleSlot, kViewerTitle.background, kViewerTitle.foreground, 0);
  ewin_set_colour(window, kEwinBarSlot, kViewerBar.background, kViewerBar.foreground, 0);
  ewin_set_colour(window, kEwinBorderSlot, kViewerBorder.background, kViewerBorder.foreground, 0);
  char title[96];
  std::snprintf(title, sizeof title, "\x10 Notes for %s - Press ESC to exit, F1 for help \x11",
                viewer_date(date).c_str());
  ewin_set_title(window, title);
  ewin_set_border(window, kBorderDouble);
  mouse_hide();
  ewin_show(window);
  mouse_show();

  std::fill(area.begin(), area.end(), '\0');
  std::copy_n(text.begin(), std::min(text.size(), area.size()), area.begin());
  EditorSession session = note_editor_session(settings, calendar_window);
  session.marks = {marked_row, marked_row};
  session.marked_colour = kViewerMarkedAttr;
  session.view_only = true;
  editor_run(window, area, session);
  ewin_close(window);
  cur_hide();
  mouse_show();
  settings.set_byte(param::auto_paragraph, static_cast<std::uint8_t>(session.auto_paragraph));
  return session.abort_find;
}

// Walks the notes and shows each hit until the user stops or the notes end
// (or a record cannot be read).
void notes_walk(records::NotesStore& store, const PhraseSearch& search, std::vector<char>& area,
                ParameterRecord& settings, int calendar_window) {
  // The notes are searched in the order the file holds them, at the speed
  // of reading it; the days with a hit are then shown in date order. A scan
  // that cannot read the file leaves the walk in date order to meet the
  // note that cannot be read where it would.
  std::vector<std::string> hits;
  const records::Status scanned = store.scan_stored(
      [&](const records::DayNote& note) {
        if (search.find(note.text)) hits.emplace_back(note.date);
        return records::Visit::kGoOn;
      },
      kNoteBufferSize);
  if (scanned) {
    std::sort(hits.begin(), hits.end());
    for (const std::string& date : hits) {
      const records::Result<std::optional<std::string>> text = store.read(date, kNoteBufferSize);
      if (!text || !*text) return;
      const std::optional<PhraseHit> hit = search.find(**text);
      if (hit && hit_show(date, **text, hit->marked_row(), area, settings, calendar_window)) return;
    }
    return;
  }
  // A note that cannot be read ends the walk as the last one would.
  static_cast<void>(store.scan(
      [&](const records::DayNote& note) {
        const std::optional<PhraseHit> hit = search.find(note.text);
        if (!hit) return records::Visit::kGoOn;
        return hit_show(note.date, note.text, hit->marked_row(), area, settings, calendar_window)
                   ? records::Visit::kStop
                   : records::Visit::kGoOn;
      },
      kNoteBufferSize));
}

}  // namespace

records::Outcome<> notes_find(ParameterRecord& settings, int calendar_window) {
  mouse_hide();
  win_open(10, 19, 12, 60, kBorderDouble, kSearchAttr, kSearchAttr);
  std::vector<char> area;
  try {
    area.assign(kNoteEditorCapacity, '\0');
  } catch (const std::bad_alloc&) {
    win_puts("Sorry, not enough memory to load text");
    kbd_wait();
    win_close();
    return records::kGoOn;
  }
  win_title(" Enter phrase to find ", kTitleCentre, kPromptTitleAttr);
  cur_show();
  win_goto(0, 1);
  help_enter(kPhraseHelp);
  std::string typed;
  const int answer = win_read_template(typed, std::string(kPhraseLength, '*'));
  help_pop();
  if (answer != 0) {
    cur_hide();
    win_close();
    return records::kGoOn;
  }
  const PhraseSearch search(trimmed(typed));
  win_clear(kSearchAttr);
  win_puts("SEARCHING...");

  records::Outcome<records::NotesStore> opened =
      records::opened_or_end(records::NotesStore::open(), records::StoreUse::kNotesFind);
  if (!opened) return opened.error();
  records::NotesStore& store = *opened;
  notes_walk(store, search, area, settings, calendar_window);
  cur_hide();
  win_close();
  // Every viewer run ends with help defined afresh (an empty stack); when
  // none ran, this gives back the category the command found.
  help_pop();
  store.close();
  return records::kGoOn;
}
