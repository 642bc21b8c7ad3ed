// Finding, creating, checking, repairing and condensing the database.
//
// The database lives in one directory, reached by its full path (the
// engine's database directory); the process's current directory stays the
// one the user started in. The run's directory is the one chosen (--dir,
// PLANIFEX_DIR), else the current directory when either file is there, else
// the first directory along PATH that holds PLANIFEX.DB, else the data
// directory $XDG_DATA_HOME/planifex, made with mode 0700 when missing. Only
// the absence of both files makes a new database. Start-up takes the run's
// lock, plays back a journal a crash left (the open does), and checks the
// database (records/database_upkeep.h); a damaged one is repaired
// (records/database_repair.h) or, when that cannot be done, the program
// ends with the reason, the files left as they were. The database's files
// are reached through the records layer's upkeep, never the engine.
#include "main/database_setup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "core/title_lines.h"
#include "holidays/holiday_lists.h"
#include "main/clean_end.h"
#include "main/database_access.h"
#include "platform/clock.h"
#include "platform/os/error_text.h"
#include "platform/os/os.h"
#include "platform/os/path_search.h"
#include "platform/os/private_directory.h"
#include "platform/os/state_reset.h"
#include "records/database_create.h"
#include "records/database_place.h"
#include "records/database_repair.h"
#include "records/database_upkeep.h"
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

records::ProgramEnd index_failure(std::string_view text) {
  message_window(text);
  records::engine_end();
  return {"", 1};
}

std::string current_directory() {
  return platform::os().files().current_directory().value_or(std::string("."));
}

// The directory the database's files are in.
std::string database_directory() {
  const std::string& set = records::chosen_database_directory();
  return set.empty() ? current_directory() : set;
}

// An absolute path for a directory given relative to the current one.
std::string absolute_directory(const std::string& directory) {
  std::filesystem::path path(directory);
  if (path.is_relative()) path = std::filesystem::path(current_directory()) / path;
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The first directory on PATH that holds PLANIFEX.DB, as an absolute path;
// empty when there is none.
std::string database_on_path() {
  std::vector<std::string> directories;
  if (const auto path = platform::os().environment().get("PATH")) {
    for (std::string& directory : platform::search_path_directories(*path)) {
      directories.push_back(std::move(directory));
    }
  }
  const auto found =
      platform::directory_holding(platform::os().files(), directories, "PLANIFEX.DB");
  return found ? absolute_directory(*found) : std::string();
}

std::string base_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Tells the user what the open did with a journal a crash or another copy
// of the calendar left: played back (the files as it found them kept) or
// set aside (not played back).
void journal_told(const DbJournalReport& report) {
  if (report.kind == DbJournalReport::kPlayedBack) {
    std::string text = "A change that was cut short (the program or the machine stopped\n"
                       "while it was saved) has been undone; the notes are as they were\n"
                       "before it. The files as they were found are kept as\n";
    for (const std::string& copy : report.copies) text += "  " + base_name(copy) + "\n";
    win_message(text + "in " + current_directory() + ". Press any key...");
  } else if (report.kind == DbJournalReport::kSetAside) {
    win_message("The journal " + base_name(report.journal) +
                " beside the calendar's files was not played back:\n" + report.reason +
                ".\nIt is kept as " + base_name(report.set_aside) +
                ", and the calendar is opened as it stands.\nPress any key...");
  }
}

// The time of a repair, as the names of the damaged files it keeps show it.
std::string repair_stamp() {
  const platform::LocalDateTime now = platform::clock().now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  return stamp;
}

// Tells the user what a repair kept and where the damaged files are.
void repair_told(const records::RepairReport& report) {
  std::string text = "The calendar's database was damaged and has been repaired:\n" +
                     std::to_string(report.notes_kept) +
                     (report.notes_kept == 1 ? " note was kept, " : " notes were kept, ") +
                     std::to_string(report.unreadable) +
                     (report.unreadable == 1 ? " record could not be read.\n"
                                             : " records could not be read.\n") +
                     "The damaged files are kept as\n";
  for (const std::string& kept : report.damaged) text += "  " + base_name(kept) + "\n";
  win_message(text + "in " + database_directory() + ". Press any key...");
}

// Opens the database and checks it; repairs it when it is damaged. The
// program's end when it cannot be opened or repaired.
records::Outcome<> open_checked(std::string_view name, const DatabaseFiles& files,
                                bool whole_check) {
  if (files.data == FilePresence::kAbsent) {
    return records::ProgramEnd{"\nThe calendar's data file " + files.data_path +
                                   " is missing beside its index file " + files.index_path + ".\n",
                               1};
  }
  // The record of the last clean end goes before anything is written, and
  // the files' stamps are taken before the open may play a journal back.
  platform::FileSystem& file_system = platform::os().files();
  const std::string directory = database_directory();
  const std::optional<CleanEnd> last = clean_end_take(file_system, directory);
  const std::optional<CleanEnd> stamps = clean_end_stamps(file_system, directory);
  const records::StartCheck check =
      records::database_start_check(name, [&](bool journal_met) {
        const platform::LocalDateTime now = platform::clock().now();
        const std::int32_t today = day_number(now.month, now.day, now.year);
        const bool whole = whole_check_needed(last, stamps, journal_met, whole_check, today);
        clean_end_arm(directory, whole ? today : last->checked_day);
        return whole;
      });
  const DbJournalReport& journal = check.journal;
  if (check.not_opened) {
    // A journal that cannot be played back, or a file that cannot be read:
    // the files cannot be used as they are, nor repaired.
    if (journal.kind == DbJournalReport::kFailed) {
      return records::ProgramEnd{"\nThe journal " + journal.journal +
                                     " beside the calendar's files cannot be dealt with (" +
                                     journal.reason + "): " + journal.failed_path + ": " +
                                     platform::error_text(journal.error) + "\n",
                                 1};
    }
    if (check.not_opened->os_error != 0) {
      return records::ProgramEnd{"\nCannot open " + files.data_path + ": " +
                                     platform::error_text(check.not_opened->os_error) + "\n",
                                 1};
    }
  }
  journal_told(journal);
  if (check.problems.empty()) return records::kGoOn;
  const auto repaired = records::database_repair(name, repair_stamp());
  if (!repaired) {
    return records::ProgramEnd{"\nThe calendar's database in " + database_directory() +
                                   " is damaged (" + check.problems.front() +
                                   ") and could not be repaired: " + repaired.error().reason +
                                   ".\nIts files were left as they were.\n",
                               1};
  }
  repair_told(*repaired);
  return records::kGoOn;
}

records::Outcome<> database_create(std::string_view name) {
  const auto created = records::database_create(name);
  if (created) return records::kGoOn;
  switch (created.error()) {
    case records::CreateFailure::kFiles:
      message_window("Error Creating file. Press any key...");
      return records::kGoOn;
    case records::CreateFailure::kDateIndex:
      return index_failure("Error Creating date index. Press any key...");
    case records::CreateFailure::kPhoneIndex:
      return index_failure("Error Creating phone index. Press any key...");
  }
  return records::kGoOn;
}

// Whether the database is looked for along PATH; not once a directory was
// chosen for it.
bool& path_searched() {
  static bool searched = true;
  return searched;
}
const platform::StateReset path_search_state([] { path_searched() = true; });

}  // namespace

platform::OsResult<platform::Done> database_directory_choose(const std::string& directory) {
  const std::string absolute = absolute_directory(directory);
  // "DIR/." is there only when DIR is a directory.
  const auto present = platform::path_present(platform::os().files(), platform::path_join(absolute, "."));
  if (!present) return present;
  records::database_directory_set(absolute);
  path_searched() = false;
  return platform::Done{};
}

platform::OsResult<std::string> database_directory_find(bool make) {
  const DatabaseFiles here = database_files(records::kDatabaseName);
  if (!here.none()) return current_directory();
  std::string directory = database_on_path();
  if (!directory.empty()) return directory;
  directory = database_data_directory();
  if (directory.empty()) return platform::OsError{ENOENT};
  if (make) {
    if (const auto made = platform::directories_make(directory); !made) return made.error();
  }
  return directory;
}

std::string database_data_directory() {
  platform::Environment& environment = platform::os().environment();
  // A relative XDG_DATA_HOME is no base directory and is passed over.
  if (const auto data = environment.get("XDG_DATA_HOME"); data && data->starts_with('/'))
    return platform::path_join(*data, "planifex");
  const auto home = environment.get("HOME");
  if (!home || !home->starts_with('/')) return {};
  return platform::path_join(platform::path_join(*home, ".local/share"), "planifex");
}

records::Outcome<> database_open_or_create(std::string_view name, bool whole_check) {
  DatabaseFiles files = database_files(name);
  if (files.none() && path_searched()) {
    const std::string directory = database_on_path();
    if (!directory.empty()) {
      records::database_directory_set(directory);
      files = database_files(name);
    }
  }
  if (records::Outcome<> usable = database_files_usable_or_end(files); !usable) return usable;
  if (records::Outcome<> locked = database_lock_for_run(name); !locked) return locked;
  if (files.none()) return database_create(name);
  return open_checked(name, files, whole_check);
}

records::Outcome<> database_condense(const ParameterRecord& settings, const LoopState& loop) {
  if (loop.calendar_window != 0) please_wait_show(settings, loop.calendar_window);
  // A condense that cannot be made leaves the database as it was (or, past
  // the data file's rename, for the next start's check to repair): the
  // calendar goes on with it, as it always has, without a message.
  (void)records::database_condense(records::kDatabaseName);
  if (records::Outcome<> opened = database_open_or_create(records::kDatabaseName); !opened)
    return opened;
  if (loop.calendar_window != 0) title_lines_draw(settings, loop.calendar_window);
  return records::kGoOn;
}
