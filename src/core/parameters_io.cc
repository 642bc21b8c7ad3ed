// Reading and writing the parameter record.
#include "core/parameters_io.h"

#include <string>

#include "core/parameter_record.h"
#include "db/database.h"
#include "platform/os/state_reset.h"
#include "records/open_database.h"
#include "records/parameter_block.h"
#include "records/schema.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

std::string& nag_buffer() {
  static std::string text;
  return text;
}
const platform::StateReset nag_state([] { nag_buffer().clear(); });

}  // namespace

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
  records::OpenDatabase database(records::kDateIndex, "\nError reopening database for param read",
                                 1);
  DbIndex* index = database.index();

  bool found = false;
  if (index != nullptr && db_find(database.db(), index, records::parameter_key()) == 2) {
    DbRecord record;
    if (db_read(database.db(), index, record, records::kParameterRecordSize) != 1) {
      database.end("\nError reading parameter record", 1);
    }
    ParameterRecord block = records::parameter_block(record);
    if (block.is_current_version()) {
      parameters() = block;
      found = true;
    } else {
      db_delete(database.db(), index);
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
    // The record is stored when the database closes (the commit).
    const bool added = index != nullptr &&
                       db_add(database.db(), index, records::parameter_record(parameters())) == 1;
    if (database.close() != 1 || !added) win_error("Error updating record");
  }
  database.close();
  nag_buffer() = parameters_nag_string(parameters());
}

void parameters_save() {
  records::OpenDatabase database(records::kDateIndex, "\nError reopening database", 1);
  DbIndex* index = database.index();
  if (index == nullptr || db_find(database.db(), index, records::parameter_key()) != 2) return;
  // The record is written when the database closes (the commit); a close
  // that fails leaves the old record.
  if (db_update(database.db(), index, records::parameter_record(parameters())) != 1 ||
      database.close() != 1) {
    database.end("\nError modifying parameter record", 1);
  }
}
