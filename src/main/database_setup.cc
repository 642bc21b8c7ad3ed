// Finding, creating, repairing and condensing the database.
#include "main/database_setup.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/title_lines.h"
#include "db/database.h"
#include "holidays/holiday_lists.h"
#include "platform/os/os.h"
#include "platform/os/path_search.h"
#include "platform/os/state_reset.h"
#include "records/holiday_record.h"
#include "records/open_database.h"
#include "records/schema.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

void message_window(std::string_view text) {
  win_open(10, 24, 15, 55, kBorderDouble, 0x20, 0x20);
  win_puts(text);
  kbd_wait();
  win_close();
}

[[noreturn]] void index_failure(std::string_view text) {
  message_window(text);
  db_shutdown();
  std::exit(1);
}

void indexes_create(records::OpenDatabase& db) {
  if (db_create_index(db.db(), records::kDateIndex, records::date_index_fields()) != 1) {
    db.close();
    index_failure("Error Creating date index. Press any key...");
  }
  if (db_create_index(db.db(), records::kPhoneIndex, records::phone_index_fields()) != 1) {
    db.close();
    index_failure("Error Creating phone index. Press any key...");
  }
}

// Replaces the database files by the copy NEWDB when the copy succeeded.
bool condense_copy() {
  platform::FileSystem& files = platform::os().files();
  // A stale copy (or a link someone left in its place) is removed first, so
  // the copy is made in new files.
  files.remove("NEWDB.DB");
  files.remove("NEWDB.IDX");
  if (db_copy(records::kDatabaseName, "newdb", "", 512) != 1) {
    files.remove("NEWDB.DB");
    files.remove("NEWDB.IDX");
    return false;
  }
  // Each rename replaces the old file in one step, so the database is never
  // left without its data file (deleting first and renaming after would lose
  // every record when a rename fails). An index file left behind is rebuilt
  // at the next open.
  if (!files.rename("NEWDB.DB", "PLANIFEX.DB")) return false;
  files.rename("NEWDB.IDX", "PLANIFEX.IDX");
  return true;
}

// Opens the database; an index file that cannot be read is rebuilt from the
// data file and both indexes are made again. Holds no database when it does
// not open.
records::OpenDatabase open_with_repair(std::string_view name) {
  records::OpenDatabase db(db_open(name));
  if (!db || db_error == 0) return db;
  db.close();
  condense_copy();
  db = records::OpenDatabase(db_open(name));
  if (!db) return db;
  const DbNames* names = db_index_names(db.db());
  bool has_date = false;
  bool has_phone = false;
  if (names != nullptr) {
    for (const std::string& index_name : *names) {
      std::string lower = index_name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      has_date = has_date || lower == records::kDateIndex;
      has_phone = has_phone || lower == records::kPhoneIndex;
    }
  }
  if (!has_date &&
      db_create_index(db.db(), records::kDateIndex, records::date_index_fields()) != 1) {
    db.close();
    index_failure("Error Creating date index. Press any key...");
  }
  if (!has_phone &&
      db_create_index(db.db(), records::kPhoneIndex, records::phone_index_fields()) != 1) {
    db.close();
    index_failure("Error Creating phone index. Press any key...");
  }
  return db;
}

// The first directory on PATH (the current one first) that holds
// PLANIFEX.DB; empty when there is none.
std::string database_on_path() {
  std::vector<std::string> directories = {"."};
  if (const auto path = platform::os().environment().get("PATH")) {
    for (std::string& directory : platform::search_path_directories(*path)) {
      directories.push_back(std::move(directory));
    }
  }
  return platform::directory_holding(platform::os().files(), directories, "PLANIFEX.DB")
      .value_or(std::string());
}

void default_holidays_add(Database* db) {
  DbIndex* index = db_index(db, records::kPhoneIndex);
  if (index == nullptr) return;
  for (const records::HolidayRecord& holiday : records::default_holidays()) {
    db_add(db, index, records::holiday_record(holiday));
  }
}

// Whether the database is looked for along PATH; not once a directory was
// chosen for it.
bool& path_searched() {
  static bool searched = true;
  return searched;
}
const platform::StateReset path_search_state([] { path_searched() = true; });

}  // namespace

bool database_directory_choose(const std::string& directory) {
  if (!platform::os().files().change_directory(directory)) return false;
  path_searched() = false;
  return true;
}

void database_open_or_create(std::string_view name) {
  records::OpenDatabase db = open_with_repair(name);
  if (!db && path_searched()) {
    const std::string directory = database_on_path();
    if (!directory.empty() && directory != "." &&
        platform::os().files().change_directory(directory)) {
      db = open_with_repair(name);
    }
  }
  if (!db && db_error == 10) {
    db = records::OpenDatabase(db_create(name, 0, records::field_names()));
    if (!db) {
      message_window("Error Creating file. Press any key...");
      return;
    }
    indexes_create(db);
    db.close();
    db = records::OpenDatabase(db_open(name));
    if (db) default_holidays_add(db.db());
  }
}

void database_condense() {
  if (loop_state().calendar_window != 0) please_wait_show();
  condense_copy();
  database_open_or_create(records::kDatabaseName);
  if (loop_state().calendar_window != 0) title_lines_draw();
}
