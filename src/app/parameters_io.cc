// Reading and writing the parameter record.
#include "app/parameters_io.h"

#include <string>

#include "app/app_fatal.h"
#include "app/parameter_record.h"
#include "db/database.h"
#include "platform/os/state_reset.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

// Moves the settings between their database record and the shared block of parameters().
// parameters_load takes over a stored block of the current version, or else builds the defaults,
// asks about the colours and adds a record. parameters_save only updates a record that already
// exists, so loading has to come first. Once the database is open, each way out closes it, even
// before a fatal exit.
constexpr std::size_t kParameterBufferSize = 531;
const char kParameterDate[] = "PARAMETR";

std::string& nag_buffer() {
  static std::string text;
  return text;
}
const platform::StateReset nag_state([] { nag_buffer().clear(); });

// The block goes in as the fifth field, which parameters_load reads back as record[4].
DbRecord parameter_fields(const ParameterRecord& record) {
  return {kParameterDate, "hhmmss", std::string(77, ' '), "A", record.stored_text()};
}

}  // namespace

// The pointer belongs to nag_buffer and holds only until the next load or reset changes that
// string.
const char* nag_string() { return nag_buffer().c_str(); }

bool colour_question() {
  win_open(10, 24, 15, 57, kBorderDouble, 4, 0x1F);
  win_print_at(1, 1, 0x1E, "Do you see YELLOW letters on a");
  win_print_at(2, 1, 0x1E, "BLUE background? (Y or N) Y");
  win_goto(2, 27);
  win_text_attr(0x1E);
  cur_show();
  const int answer = win_get_yes_no('Y');
  cur_hide();
  win_close();
  return answer != 0;
}

void parameters_load() {
  Database* db = db_open("planifex");
  if (db == nullptr) app_fatal("\nError reopening database for param read", 0);
  DbIndex* index = db_index(db, "date & time");

  bool found = false;
  if (index != nullptr && db_find(db, index, {"A", kParameterDate}) == 2) {
    DbRecord record;
    if (db_read(db, index, record, kParameterBufferSize) != 1) {
      db_close(db);
      app_fatal("\nError reading parameter record", 1);
    }
    // A record with too few fields gives an empty text, which becomes a blank block and fails the
    // version check.
    const std::string note = record.size() > 4 ? record[4] : std::string();
    ParameterRecord block = ParameterRecord::from_stored(note);
    if (block.is_current_version()) {
      parameters() = block;
      found = true;
    } else {
      // found stays false, so the branch below adds a new record in place of the outdated one.
      db_delete(db, index);
    }
  }

  if (!found) {
    // The default values first, then the colour set the user's screen shows.
    parameters() = parameters_defaults(false);
    const bool colour = colour_question();
    if (colour) {
      colours_set_colour(parameters());
    } else {
      colours_set_monochrome(parameters());
    }
    // A failed add is only reported: the run goes on with the new settings in memory.
    if (index == nullptr || db_add(db, index, parameter_fields(parameters())) != 1) {
      win_error("Error updating record");
    }
  }
  db_close(db);
  nag_buffer() = parameters_nag_string(parameters());
}

void parameters_save() {
  Database* db = db_open("planifex");
  if (db == nullptr) app_fatal("\nError reopening database", 0);
  DbIndex* index = db_index(db, "date & time");
  // With no record to update, the save ends without a message.
  if (index == nullptr || db_find(db, index, {"A", kParameterDate}) != 2) {
    db_close(db);
    return;
  }
  if (db_update(db, index, parameter_fields(parameters())) != 1) {
    db_close(db);
    app_fatal("\nError modifying parameter record", 1);
  }
  db_close(db);
}
