// The note commands' test fixture and its shooting console.
#include "notes/notes_testing.h"

#include <cstdio>

#include "core/title_lines.h"
#include "db/database.h"
#include "help/help.h"
#include "platform/video_memory.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace notes_testing {

// A text longer than 74 characters is cut rather than wrapped, since resize works in both
// directions; an empty text gives 74 blanks.
std::string row(std::string_view text) {
  std::string padded(text);
  padded.resize(74, ' ');
  return padded;
}

std::string Shot::text(int row, int col, int width) const {
  std::string out;
  // A cell holds its character in the low byte and its attribute in the high byte. Rows and
  // columns count from 0, so row 2, column 5 is cell 165.
  for (int c = col; c < col + width; ++c) out += static_cast<char>(cells[row * 80 + c] & 0xFF);
  return out;
}

std::string Shot::attrs(int row, int col, int width) const {
  std::string out;
  for (int c = col; c < col + width; ++c) {
    char cell[4];
    std::snprintf(cell, sizeof cell, "%02X", cells[row * 80 + c] >> 8);
    out += cell;
  }
  return out;
}

std::string attrs_all(int attr, int width) {
  char cell[4];
  // Uses the same format as Shot::attrs, so the two strings can be compared directly: attr 0x1F
  // with width 3 gives "1F1F1F".
  std::snprintf(cell, sizeof cell, "%02X", attr);
  std::string out;
  for (int i = 0; i < width; ++i) out += cell;
  return out;
}

std::optional<platform::ConsoleEvent> ShootingConsole::next_event(int timeout_ms) {
  // The script is asked first, so script_empty() below tells its state after this step.
  auto event = script_.next_event(timeout_ms);
  // An idle step answers nothing while the script goes on; once the script
  // is used up, the empty answers that end it are no shots.
  if (!event && !script_.script_empty()) {
    shots.push_back({screen_testing::screen_cells(), platform::video_memory().cursor().row,
                     win_help_category()});
  }
  return event;
}

void ServicesTest::SetUp() {
  CalendarTest::SetUp();
  show_month({1992, 3, 5});
  weekday_header_draw(settings, loop.calendar_window);
  help_category_set(1);
  // Attached last, so that idle steps during the set-up above do not reach the shooting console.
  platform::attach_console(shooting);
}

// No value means that the find or the read failed; a record with fewer than five fields gives an
// empty string instead.
std::optional<std::string> ServicesTest::stored_note(int year, int month, int day) {
  Database* db = db_open("planifex");
  DbIndex* index = db_index(db, "date & time");
  std::optional<std::string> text;
  DbRecord record;
  if (db_find(db, index, {"N", date_key(year, month, day)}) == 2 && db_read(db, index, record) == 1)
    text = record.size() > 4 ? record[4] : std::string();
  db_close(db);
  return text;
}

}  // namespace notes_testing
