// planifex's commands for scripts; see cli.h.
#include "main/cli.h"

#include <charconv>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/parameter_record.h"
#include "holidays/holiday_lists.h"
#include "ical/note_lines.h"
#include "main/cli_dates.h"
#include "main/database_access.h"
#include "main/database_setup.h"
#include "platform/os/error_text.h"
#include "platform/text_file.h"
#include "records/database_place.h"
#include "records/holidays_store.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/schema.h"
#include "records/settings_store.h"
#include "notes/phrase_search.h"
#include "platform/os/os.h"
#include "platform/os/path_search.h"
#include "sync/ics_files.h"
#include "sync/vdir_config.h"
#include "sync/vdir_sync.h"

namespace {

// Runs one scripted command and returns its output, error text and exit status as a CliRun instead
// of printing them. cli_run() takes the words apart, answers --help, and hands over to the
// command's function, which checks its arguments, settles the calendar's directory, takes a lock
// and then opens the stores, in that order. Commands that just read hold the read lock, those that
// change the calendar the exclusive one, in a local variable that lasts until the function
// returns. Notes are handled as rows of kRow characters in code page 437 and turned into UTF-8 on
// the way out.
constexpr std::size_t kRow = records::kNoteRowWidth;
// Ten times 365 days plus three leap days, the most that ten years can hold. It bounds the output
// of agenda, which is built whole in memory.
constexpr long kMostDays = 3653;  // ten years

// The views point at string literals, so they last for the whole run. A second usage line begins
// with seven blanks, to stand below the first after "usage: ".
struct CommandInfo {
  std::string_view name;
  std::string_view usage;
  std::string_view help;
};

// One row per command: its name, usage line and --help text.
constexpr CommandInfo kCommands[] = {
    {"agenda", "planifex agenda [DATE] [--days N] [--json] [--dir DIR]",
     "Prints the holidays and notes of N days (1 when not given) from DATE\n"
     "(today when not given): a line \"YYYY-MM-DD Weekday\" per day, followed by\n"
     "\"  Holiday: NAME\" for each holiday and the note's rows, each indented by\n"
     "two blanks, a to-do row (one that begins with the to-do mark of the\n"
     "settings) by \"* \" instead. With --json, one JSON object per day and line:\n"
     "{\"date\", \"weekday\", \"holidays\": [...], \"rows\": [{\"text\", \"todo\"}]}.\n"},
    {"show", "planifex show DATE [--dir DIR]",
     "Prints the day's note, a line per row without its trailing blanks\n"
     "(nothing when the day has no note).\n"},
    {"add", "planifex add DATE [TEXT...] [--dir DIR]",
     "Adds rows to the end of the day's note: the words of TEXT as one line,\n"
     "or without TEXT the lines of standard input, each wrapped at the note's\n"
     "width of 74 characters. Refused, with nothing written, when the note\n"
     "would pass 11,903 characters, when a character has no form in the\n"
     "calendar's character set (its line and column are named), and while\n"
     "the calendar is open.\n"},
    {"ics",
     "planifex ics export FILE [--from DATE] [--to DATE] [--holidays] [--journal] [--dir DIR]\n"
     "       planifex ics import FILE [--holidays] [--dir DIR]",
     "export writes the notes from the first (or DATE) to the last (or DATE) to\n"
     "FILE as iCalendar (RFC 5545): one all-day event a note (a journal entry\n"
     "with --journal), its summary the first row that holds anything, its\n"
     "description the whole note; with --holidays each holiday as a yearly\n"
     "event on the days the calendar shows it. import reads FILE whole before\n"
     "it stores anything: a note this calendar wrote comes back as it was,\n"
     "an item of another calendar adds its time, summary and description as\n"
     "rows to its day's note (a to-do as a to-do row); what a note cannot hold\n"
     "(a repeat, an item without a day, a character without a form in the\n"
     "calendar's character set) is named, never dropped silently; with\n"
     "--holidays a yearly event on a month's day, or on its first to fourth\n"
     "or last weekday, becomes a holiday. Refused while the calendar is open.\n"},
    {"vdir",
     "planifex vdir sync [VDIR] [--dir DIR]\n"
     "       planifex vdir restore [--dir DIR]",
     "sync keeps VDIR (else the vdir of ~/.config/planifex/planifex.conf, a line\n"
     "\"vdir = PATH\"), a directory of one iCalendar file per item as khal and\n"
     "vdirsyncer keep it, in step with the notes, both ways: a note changed\n"
     "here is written to its file, a file changed there changes its note, both\n"
     "changed keep both texts below a separator row, a file deleted there\n"
     "deletes its note (restore brings the text back), and an item made\n"
     "elsewhere is added to its day's note. restore puts back every note a\n"
     "sync deleted. Refused while the calendar is open (it syncs itself at\n"
     "start and at exit).\n"},
    {"find", "planifex find TEXT [--from DATE] [--to DATE] [--dir DIR]",
     "Prints \"YYYY-MM-DD  ROW\" for each row of a note that holds TEXT, letters\n"
     "compared without regard to case, as the calendar's Find command finds\n"
     "it, from the first note (or DATE) to the last (or DATE).\n"},
};

// Added after the command's own help; the line feed at its start makes the blank line between the
// two.
constexpr std::string_view kCommon =
    "\nDATE is YYYY-MM-DD, today, tomorrow or +N (N days from today).\n"
    "--dir DIR uses the calendar in DIR; else PLANIFEX_DIR, the current\n"
    "directory, PATH and ~/.local/share/planifex are looked in, as the\n"
    "calendar does. Exit status: 0 done, 1 failed, 2 a wrong command line.\n";

// Null for a name that is not in the table. cli_command_named() turns that into false, while
// wrong() and cli_run() use the result without a test and so need a name from the table.
const CommandInfo* command_info(std::string_view name) {
  for (const CommandInfo& info : kCommands) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

// The command line taken apart: the positional words and the options.
struct Words {
  // Views into the caller's arguments, which must outlive this struct. The options are copies,
  // since a word such as "--days=7" is cut in two.
  std::vector<std::string_view> positional;
  // An option given twice keeps its last value. A flag is stored with an empty value, so flags are
  // asked for with contains().
  std::map<std::string, std::string, std::less<>> options;  // "--json" -> ""
  bool help = false;
};

// Options that take a value, and flags, per command.
bool takes_value(std::string_view command, std::string_view option) {
  // Every command takes --dir, as each of them has to find the calendar.
  if (option == "--dir") return true;
  if (command == "agenda") return option == "--days";
  // Options are known per command, not per subcommand: "ics import --from" passes here and is
  // refused later by ics().
  if (command == "find" || command == "ics") return option == "--from" || option == "--to";
  return false;
}
bool is_flag(std::string_view command, std::string_view option) {
  if (command == "ics") return option == "--holidays" || option == "--journal";
  return command == "agenda" && option == "--json";
}

// Returns an error text, or nothing when all words were read. For example agenda +3 --days=7
// --json gives the positional word "+3" and the options --days with "7" and --json with an empty
// value. Whether a value makes sense is left to the command.
std::optional<std::string> words_read(std::string_view command,
                                      const std::vector<std::string_view>& arguments,
                                      Words& words) {
  bool options_ended = false;
  // Starts at 1 because the first argument is the command's name.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::string_view word = arguments[i];
    // "+N" is a date, never an option; "-" alone is a word.
    if (options_ended || !word.starts_with("--")) {
      words.positional.push_back(word);
      continue;
    }
    // The first "--" is dropped and all words after it are positional, so that find can look for a
    // text which itself begins with two hyphens.
    if (word == "--") {
      options_ended = true;
      continue;
    }
    // Reading goes on after --help, so an unknown option later in the line is still an error.
    if (word == "--help") {
      words.help = true;
      continue;
    }
    std::string option(word);
    std::optional<std::string> value;
    // Cut at the first equals sign only: "--dir=a=b" gives the value "a=b". "--dir=" gives a value
    // that is empty, which differs from none, so the next word is not taken for it.
    if (const std::size_t equals = option.find('='); equals != std::string::npos) {
      value = option.substr(equals + 1);
      option.resize(equals);
    }
    // A flag with a value, such as "--json=1", fails this test and the next one and ends as an
    // unknown option.
    if (is_flag(command, option) && !value) {
      words.options[option] = "";
    } else if (takes_value(command, option)) {
      if (!value) {
        // The next word is the value whatever it begins with. The advance of i steps over it, so
        // that it is not read again as a word of its own.
        if (i + 1 == arguments.size()) return option + " needs a value";
        value = std::string(arguments[++i]);
      }
      words.options[option] = *value;
    } else {
      return "unknown option " + std::string(word);
    }
  }
  return std::nullopt;
}

// The answer to a wrong command line: status 2 with the usage lines. The commands give it before
// they touch the calendar, so nothing has been read or locked by then. The command must be in the
// table.
CliRun wrong(std::string_view command, const std::string& what) {
  const CommandInfo* info = command_info(command);
  return {{},
          "planifex " + std::string(command) + ": " + what + "\nusage: " +
              std::string(info->usage) + "\nTry 'planifex " + std::string(command) +
              " --help' for more.\n",
          2};
}

// The answer when the command line was right but the work could not be done: status 1, without the
// usage lines.
CliRun failed(std::string_view command, const std::string& what) {
  return {{}, "planifex " + std::string(command) + ": " + what + "\n", 1};
}

// The note's rows as they are shown: trailing blanks cut, the empty rows
// after the last row that holds anything left out.
std::vector<std::string> shown_rows(std::string_view text) {
  std::vector<std::string> rows;
  // A text whose length is no multiple of kRow gives a shorter last row, since substr() stops at
  // the end.
  for (std::size_t at = 0; at < text.size(); at += kRow) {
    std::string row(text.substr(at, kRow));
    for (char& c : row) {
      // Zero characters count as blanks; a row made up of them comes out empty and can be dropped
      // from the end.
      if (c == '\0') c = ' ';
    }
    // In a row of nothing but blanks the search gives npos, and npos + 1 wraps to 0, so the whole
    // row is erased. The same step is used wherever trailing blanks are cut in this code.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(std::move(row));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  // Empty rows between filled ones are still there, so the position of a row in the list is its
  // row in the note.
  return rows;
}

// Joins the two lines of a holiday's name into one: "Thanks-" and "  giving" give "Thanksgiving",
// "New Year's" and "Day" give "New Year's Day". Lines that are both blank give an empty name.
std::string holiday_text(const std::string& line1, const std::string& line2) {
  std::string text = line1;
  text.erase(text.find_last_not_of(' ') + 1);
  std::string second = line2;
  second.erase(second.find_last_not_of(' ') + 1);
  // Found after the trailing blanks are cut, so npos means that the second line holds nothing. A
  // hyphen at the end of the first line then stays, as there is nothing to join to it.
  const std::size_t lead = second.find_first_not_of(' ');
  if (lead != std::string::npos) {
    // A name broken with a hyphen goes on in the second line.
    if (text.ends_with('-')) {
      text.pop_back();
    } else if (!text.empty()) {
      text += ' ';
    }
    text += second.substr(lead);
  }
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The place of the calendar, chosen as the calendar chooses it; an error
// text when there is none.
std::optional<std::string> calendar_located(const Words& words, const CliContext& context) {
  std::string directory;
  // A given --dir decides even when its value is empty: the environment and the search are then
  // not tried, and the empty name ends in the error below.
  if (const auto dir = words.options.find("--dir"); dir != words.options.end()) {
    directory = dir->second;
  } else if (!context.planifex_dir.empty()) {
    directory = context.planifex_dir;
  } else {
    directory = database_directory_find(false).value_or(std::string());
  }
  // The choice has to come before the files are looked up, a lock is taken or a store is opened:
  // those calls name no directory and go by the one chosen here.
  if (directory.empty() || !database_directory_choose(directory))
    return std::string("no calendar found (start planifex once to make one)");
  // A directory without any of the database's files is refused here, before a lock or a store is
  // asked for.
  if (database_files(records::kDatabaseName).none())
    return "no calendar in " + directory + " (start planifex once to make one)";
  return std::nullopt;
}

// The read lock of the calendar's database, held for one read.
class ReadLock {
 public:
  // Waits for a change being written to be done; false when it is not.
  bool take(std::string& why) {
    platform::LockRefusal refusal;
    lock_ = records::database_read_lock(records::kDatabaseName, refusal);
    // No lock but also no error number counts as leave to read; lock_ is then null and the command
    // goes on. Only an error number makes this false, with its text in why.
    if (lock_ || refusal.number == 0) return true;
    why = "cannot read the calendar: " + platform::error_text(refusal.number);
    return false;
  }

 private:
  // Goes with the ReadLock, so a command must keep that object in a local variable for as long as
  // it reads.
  std::unique_ptr<platform::FileLock> lock_;
};

// Kept as two lists because they are matched in different ways, by month and day or by an
// occurrence of a weekday. The records are copies, usable after the store is closed.
struct Holidays {
  std::vector<records::HolidayRecord> fixed;
  std::vector<records::HolidayRecord> variable;
};

// Gives both kinds or nothing: an error in the second pass also discards what the first one read,
// and why then says what went wrong.
std::optional<Holidays> holidays_read(std::string& why) {
  auto store = records::HolidaysStore::open();
  if (!store) {
    why = store.error().reason_with_cause();
    return std::nullopt;
  }
  Holidays holidays;
  // One pass over the store for each kind; the visitor picks the list by the kind of the pass and
  // never stops early.
  for (const auto kind : {records::RecordKind::FixedHoliday, records::RecordKind::VariableHoliday}) {
    const records::Status each = store->each(kind, [&](const records::HolidayRecord& holiday) {
      (kind == records::RecordKind::FixedHoliday ? holidays.fixed : holidays.variable)
          .push_back(holiday);
      return records::Visit::kGoOn;
    });
    if (!each) {
      why = each.error().reason_with_cause();
      return std::nullopt;
    }
  }
  return holidays;
}

// The fixed holidays come first, then the variable ones, each in the order the store gave them,
// and this is also the order printed. A day with several holidays gets all their names.
std::vector<std::string> holidays_on(const Holidays& holidays, const CalendarDate& date) {
  std::vector<std::string> names;
  for (const auto& h : holidays.fixed) {
    // The year plays no part, so a holiday on 29 February shows in leap years alone.
    if (h.month == date.month && h.day == date.day)
      names.push_back(platform::utf8_from_cp437(holiday_text(h.line1, h.line2)));
  }
  // The weekday of the month's first day, worked out once, since the variable holidays that pass
  // the month test below all share this month and year.
  const int first_weekday = weekday(day_number(date.month, 1, date.year));
  for (const auto& h : holidays.variable) {
    if (h.month != date.month) continue;
    // The record's occurrence (1-5) and weekday (1 Sunday) as the holiday
    // lists hold them (0-4, 0 Sunday), so the days are the month grid's.
    const VariableHoliday entry = variable_holiday_entry(h);
    // A record for the fourth Thursday has occurrence 4 and weekday 5, which the entry holds as 3
    // and 4. Passing the record's own numbers would name another day.
    if (variable_holiday_day(entry.occurrence, entry.weekday, first_weekday,
                             month_length(date.year, date.month)) == date.day)
      names.push_back(platform::utf8_from_cp437(holiday_text(h.line1, h.line2)));
  }
  return names;
}

// Gives the to-do mark and never fails: when the settings cannot be opened or loaded, or are not
// in the current state, it is "**". The mark stays in the calendar's character set, because rows
// are compared with it before they are converted.
std::string nag_read() {
  auto store = records::SettingsStore::open();
  if (!store) return "**";
  const auto loaded = store->load();
  if (!loaded || loaded->state != records::StoredSettings::State::kCurrent) return "**";
  return parameters_nag_string(loaded->block);
}

// Reads relative dates against the day in the context, not the clock, so all dates of one run
// count from the same today.
std::optional<CalendarDate> date_of(std::string_view text, const CliContext& context) {
  return cli_date_read(text, context.today);
}

// Reads all it needs for the whole span under one lock and then builds the output day by day. An
// error on the way returns without any partial output.
CliRun agenda(const Words& words, const CliContext& context) {
  if (words.positional.size() > 1) return wrong("agenda", "one DATE at most");
  CalendarDate first = context.today;
  if (!words.positional.empty()) {
    const auto date = date_of(words.positional[0], context);
    if (!date) return wrong("agenda", "not a date: " + std::string(words.positional[0]));
    first = *date;
  }
  long days = 1;
  if (const auto n = words.options.find("--days"); n != words.options.end()) {
    const std::string& text = n->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    // The whole text must be the number: "7x" stops before its end, "+3" is not taken by
    // from_chars, and a number too large for long sets the error. "0" and "-2" parse but are below
    // 1.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || days < 1 ||
        days > kMostDays)
      return wrong("agenda", "--days needs a number of days, 1 to " + std::to_string(kMostDays));
  }
  // The first day counts as one of the days, hence the minus 1: three days from 2024-02-28 end on
  // 2024-03-01.
  const auto last_date = cli_date_add(first, days - 1);
  if (!last_date) return wrong("agenda", "the days pass the year 9999");
  const bool json = words.options.contains("--json");
  if (const auto why = calendar_located(words, context)) return failed("agenda", *why);

  ReadLock lock;
  std::string why;
  // Taken before the settings, the holidays and the notes are read, and held over all three, so
  // that they belong to the same state of the calendar.
  if (!lock.take(why)) return failed("agenda", why);
  const std::string nag = nag_read();
  const std::optional<Holidays> holidays = holidays_read(why);
  if (!holidays) return failed("agenda", why);
  // Copies of the notes by date key, since the store they come from is closed at the end of the
  // block below. A day without a note has no entry.
  std::map<std::string, std::string> notes;
  {
    auto store = records::NotesStore::open();
    if (!store) return failed("agenda", store.error().reason_with_cause());
    const CalendarDate& last = *last_date;
    // Both ends belong to the span. For a single day the two keys are equal.
    const records::Status each = store->each(
        date_key(first.year, first.month, first.day), date_key(last.year, last.month, last.day),
        [&](const records::DayNote& note) {
          notes.emplace(std::string(note.date), std::string(note.text));
          return records::Visit::kGoOn;
        });
    if (!each) return failed("agenda", each.error().reason_with_cause());
  }

  CliRun run;
  CalendarDate day = first;
  // Goes through the days, not the notes, so a day with neither a holiday nor a note still gets
  // its line or its JSON object.
  for (long n = 0; n < days; ++n) {
    const std::vector<std::string> names = holidays_on(*holidays, day);
    const auto note = notes.find(date_key(day.year, day.month, day.day));
    const std::vector<std::string> rows =
        note == notes.end() ? std::vector<std::string>() : shown_rows(note->second);
    if (json) {
      nlohmann::ordered_json object;
      object["date"] = cli_date_text(day);
      object["weekday"] = cli_weekday_name(day);
      object["holidays"] = names;
      object["rows"] = nlohmann::ordered_json::array();
      for (const std::string& row : rows) {
        object["rows"].push_back(
            {{"text", platform::utf8_from_cp437(row)}, {"todo", row.starts_with(nag)}});
      }
      run.out += object.dump() + "\n";
    } else {
      run.out += cli_date_text(day) + " " + cli_weekday_name(day) + "\n";
      for (const std::string& name : names) run.out += "  Holiday: " + name + "\n";
      for (const std::string& row : rows) {
        // An empty row between filled ones becomes a bare line feed, without the two blanks of the
        // indent.
        if (row.empty()) {
          run.out += "\n";
          continue;
        }
        // The star takes the place of the indent and not of the mark, which is still printed as
        // part of the row.
        run.out += (row.starts_with(nag) ? "* " : "  ") + platform::utf8_from_cp437(row) + "\n";
      }
    }
    // The next day is worked out only when another round follows. On 9999-12-31 there is none, and
    // the result could not be dereferenced.
    if (n + 1 < days) day = *cli_date_add(day, 1);
  }
  return run;
}

CliRun show(const Words& words, const CliContext& context) {
  if (words.positional.size() != 1) return wrong("show", "one DATE is needed");
  const auto date = date_of(words.positional[0], context);
  if (!date) return wrong("show", "not a date: " + std::string(words.positional[0]));
  if (const auto why = calendar_located(words, context)) return failed("show", *why);
  ReadLock lock;
  std::string why;
  if (!lock.take(why)) return failed("show", why);
  auto store = records::NotesStore::open();
  if (!store) return failed("show", store.error().reason_with_cause());
  const auto note = store->read(date_key(date->year, date->month, date->day));
  // Two layers: the outer result fails when the store cannot read, the inner optional is empty
  // when the day has no note. The second is no error and gives empty output with status 0.
  if (!note) return failed("show", note.error().reason_with_cause());
  CliRun run;
  if (!note->has_value()) return run;
  for (const std::string& row : shown_rows(**note)) run.out += platform::utf8_from_cp437(row) + "\n";
  return run;
}

// Prepares the text as a note would hold it, then goes through the notes between the two dates and
// prints each row in which a match begins, once.
CliRun find(const Words& words, const CliContext& context) {
  if (words.positional.size() != 1) return wrong("find", "one TEXT is needed");
  if (words.positional[0].find('\n') != std::string_view::npos)
    return wrong("find", "TEXT is one line");
  // The search text takes the same way as added text, into rows in the calendar's character set,
  // so it can be compared with stored notes directly. A text that wraps into a second row is
  // refused.
  const auto phrase = ical::note_rows(words.positional[0]);
  if (!phrase.ok()) return wrong("find", phrase.error().text());
  if (phrase->size() > 1) return wrong("find", "TEXT is longer than a row");
  std::string typed = phrase->empty() ? std::string() : phrase->front();
  // Trailing blanks are cut, so "tea " finds what "tea" finds. A text of blanks alone becomes
  // empty and is refused by the next line.
  typed.erase(typed.find_last_not_of(' ') + 1);
  if (typed.empty()) return wrong("find", "TEXT is empty");
  // Without --from and --to these keys cover the years 1 to 9999. Keys are year, month and day as
  // eight digits, so their order as text is the order of the dates.
  std::string first_key = "00010101";
  std::string last_key = "99991231";
  for (const auto& [option, key] : {std::pair{"--from", &first_key}, std::pair{"--to", &last_key}}) {
    const auto given = words.options.find(option);
    if (given == words.options.end()) continue;
    const auto date = date_of(given->second, context);
    if (!date) return wrong("find", "not a date: " + given->second);
    *key = date_key(date->year, date->month, date->day);
  }
  if (const auto why = calendar_located(words, context)) return failed("find", *why);
  ReadLock lock;
  std::string why;
  if (!lock.take(why)) return failed("find", why);
  auto store = records::NotesStore::open();
  if (!store) return failed("find", store.error().reason_with_cause());
  const PhraseSearch search(typed);
  CliRun run;
  const records::Status each =
      store->each(first_key, last_key, [&](const records::DayNote& note) {
        const std::string date = std::string(note.date.substr(0, 4)) + "-" +
                                 std::string(note.date.substr(4, 2)) + "-" +
                                 std::string(note.date.substr(6, 2));
        // The place in the note from which the search goes on. A hit's position counts from there,
        // so it is added back before the row is worked out.
        std::size_t from = 0;
        // Rows count from 1 here, so 0 stands for no row printed yet in this note.
        int last_row = 0;
        while (from < note.text.size()) {
          const auto hit = search.find(note.text.substr(from));
          if (!hit) break;
          const std::size_t at = from + hit->position;
          // With rows of 74 characters a hit at 80 gives 80 / 74 + 1 = row 2, and the text shown
          // starts at 74.
          const int row = static_cast<int>(at / kRow) + 1;
          // Hits come in rising order, so comparing with the last row printed is enough to print a
          // row once however many hits it holds.
          if (row != last_row) {
            std::string shown(note.text.substr((row - 1) * kRow, kRow));
            shown.erase(shown.find_last_not_of(' ') + 1);
            run.out += date + "  " + platform::utf8_from_cp437(shown) + "\n";
            last_row = row;
          }
          // Goes on one character after the start of the hit, which always moves forward and so
          // ends the loop.
          from = at + 1;
        }
        return records::Visit::kGoOn;
      }, records::kNoteBufferSize);
  if (!each) return failed("find", each.error().reason_with_cause());
  return run;
}

// Adds rows by reading the note, joining the new rows to it and saving the whole, all under the
// exclusive lock. The checks that can refuse the text come before the save.
CliRun add(const Words& words, const CliContext& context) {
  if (words.positional.empty()) return wrong("add", "a DATE is needed");
  const auto date = date_of(words.positional[0], context);
  if (!date) return wrong("add", "not a date: " + std::string(words.positional[0]));
  std::string given;
  if (words.positional.size() > 1) {
    for (std::size_t i = 1; i < words.positional.size(); ++i) {
      // The words are joined by one blank each, as the shell has already split them. Blanks in a
      // row survive only inside a quoted word.
      if (i > 1) given += ' ';
      given += words.positional[i];
    }
  } else {
    // Input is read only when no TEXT was given, and before the lock is taken, so a slow writer on
    // the other end does not keep the calendar locked. A context without a reader counts as empty
    // input.
    given = context.read_input ? context.read_input() : std::string();
  }
  const auto rows = ical::note_rows(given);
  if (!rows.ok()) return failed("add", rows.error().text() + "; nothing added");
  if (const auto why = calendar_located(words, context)) return failed("add", *why);

  platform::LockRefusal refusal;
  // Declared before the store, so it is destroyed after it: the store is gone before the lock is
  // given up. The note is also read under this lock, so no other holder can change it before the
  // save.
  const auto lock =
      records::database_lock(records::kDatabaseName, platform::LockMode::kExclusive, refusal);
  if (!lock) {
    if (refusal.held_by_another()) {
      // A holder of 0 means that the process is not known, and the message then leaves the number
      // out.
      return failed("add", refusal.holder != 0
                               ? "the calendar is open (process " +
                                     std::to_string(refusal.holder) + "); nothing added"
                               : std::string("the calendar is open; nothing added"));
    }
    return failed("add", "cannot lock the calendar: " + platform::error_text(refusal.number));
  }
  auto store = records::NotesStore::open();
  if (!store) return failed("add", store.error().reason_with_cause());
  const std::string key = date_key(date->year, date->month, date->day);
  const auto note = store->read(key);
  if (!note) return failed("add", note.error().reason_with_cause());
  // The rows go after the last row of the note that holds anything.
  const std::string after =
      records::note_text_trim(note->value_or(std::string())) + ical::note_rows_text(*rows);
  // Measured on the joined text, after the old note's empty end is cut, so unused rows at the end
  // of a note do not count against the limit. Nothing has been written at this point.
  if (after.size() > records::kNoteTextCapacity) {
    return failed("add", "the note of " + cli_date_text(*date) + " would hold " +
                             std::to_string(after.size()) +
                             " characters, more than 11,903; nothing added");
  }
  const records::Status saved = store->save(key, after, records::NoteExpect::kAny);
  if (!saved) return failed("add", saved.error().reason_with_cause());
  // Closed by hand because closing can fail, and a failure must be reported with status 1; leaving
  // it to the end of the function would lose the error.
  const records::Status closed = store->close();
  if (!closed) return failed("add", closed.error().reason_with_cause());
  return {};
}


// The calendar's own lock for a command that changes it; an error text when
// the calendar (or another such command) has it.
std::optional<std::string> change_lock(std::unique_ptr<platform::FileLock>& lock,
                                       std::string_view done_nothing) {
  // The lock goes into the caller's pointer, so that it is held until the command returns and not
  // just until this function does. done_nothing ends the message when the lock is held elsewhere,
  // such as "nothing imported".
  platform::LockRefusal refusal;
  lock = records::database_lock(records::kDatabaseName, platform::LockMode::kExclusive, refusal);
  if (lock) return std::nullopt;
  if (refusal.held_by_another()) {
    return refusal.holder != 0 ? "the calendar is open (process " + std::to_string(refusal.holder) +
                                     "); " + std::string(done_nothing)
                               : "the calendar is open; " + std::string(done_nothing);
  }
  return "cannot lock the calendar: " + platform::error_text(refusal.number);
}

// Opens the store for the identity alone and closes it again on return. An empty text means that
// the store could not be opened; the error itself is not passed on.
std::string identity_read() {
  auto store = records::NotesStore::open();
  return store ? store->identity() : std::string();
}

// Both directions share the checks of words and dates and part after the calendar is found: export
// reads under the read lock, import takes the exclusive one.
CliRun ics(const Words& words, const CliContext& context) {
  if (words.positional.size() != 2 ||
      (words.positional[0] != "export" && words.positional[0] != "import"))
    return wrong("ics", "export FILE or import FILE");
  const bool exporting = words.positional[0] == "export";
  // words_read() accepts these for ics as a whole, so the subcommand they do not belong to has to
  // refuse them. --holidays serves both.
  if (!exporting && (words.options.contains("--from") || words.options.contains("--to") ||
                     words.options.contains("--journal")))
    return wrong("ics", "import takes no --from, --to or --journal");
  const std::string path = platform::home_expanded(words.positional[1], platform::os().environment().get("HOME"));
  // The same widest span as in find: without dates the export covers all notes.
  std::string first = "00010101";
  std::string last = "99991231";
  for (const auto& [option, key] : {std::pair{"--from", &first}, std::pair{"--to", &last}}) {
    if (const auto given = words.options.find(option); given != words.options.end()) {
      const auto date = date_of(given->second, context);
      if (!date) return wrong("ics", "not a date: " + given->second);
      *key = date_key(date->year, date->month, date->day);
    }
  }
  if (const auto why = calendar_located(words, context)) return failed("ics", *why);

  if (exporting) {
    ReadLock lock;
    std::string why;
    if (!lock.take(why)) return failed("ics", why);
    calsync::IcsExportRequest request;
    request.path = path;
    request.first = first;
    request.last = last;
    if (words.options.contains("--holidays")) {
      // Read under the lock the export itself runs under, so that holidays and notes come from the
      // same state.
      const std::optional<Holidays> holidays = holidays_read(why);
      if (!holidays) return failed("ics", why);
      request.holidays = holidays->fixed;
      // The variable holidays are put after the fixed ones: the request has a single list for both
      // kinds.
      request.holidays.insert(request.holidays.end(), holidays->variable.begin(),
                              holidays->variable.end());
    }
    // The export names its notes with the identity of the database it reads.
    request.options = ical::WriteOptions{
        std::string(),
        words.options.contains("--journal") ? ical::NoteShape::kJournal : ical::NoteShape::kEvent,
        context.stamp};
    const calsync::Result<calsync::IcsExportDone> done = calsync::ics_export(request);
    if (!done) return failed("ics", done.error().text);
    return {"wrote " + std::to_string(done->notes) + " notes and " +
                std::to_string(done->holidays) + " holidays to " + path + "\n",
            {},
            0};
  }

  std::unique_ptr<platform::FileLock> lock;
  // The lock must be held before the settings below are built, since the identity and the to-do
  // mark are read from the database that is about to change.
  if (const auto why = change_lock(lock, "nothing imported")) return failed("ics", *why);
  const ical::ImportSettings settings{identity_read(), words.options.contains("--holidays"),
                                      nag_read()};
  const calsync::Result<calsync::IcsImportDone> done = calsync::ics_import(path, settings);
  if (!done) return failed("ics", done.error().text);
  CliRun run;
  run.out = "imported " + path + ": " + std::to_string(done->notes_given_back) +
            " notes given back, " + std::to_string(done->items_added) + " items added, " +
            std::to_string(done->days_changed) + " days changed, " +
            std::to_string(done->holidays) + " holidays stored\n";
  // Items passed over are listed below the counts, but the import still ends with status 0. A
  // script that must know of them has to read the output.
  for (const std::string& passed : done->passed_over) run.out += "  not imported: " + passed + "\n";
  return run;
}

// For sync the vdir is settled and tried before the calendar is looked for; restore needs no vdir.
// Both change notes and so run under the exclusive lock.
CliRun vdir(const Words& words, const CliContext& context) {
  if (words.positional.empty() ||
      (words.positional[0] != "sync" && words.positional[0] != "restore") ||
      words.positional.size() > (words.positional[0] == "sync" ? 2u : 1u))
    return wrong("vdir", "sync [VDIR] or restore");
  const bool syncing = words.positional[0] == "sync";
  std::string place;
  if (syncing) {
    // A VDIR on the command line goes before the configured one, which is then not read.
    if (words.positional.size() == 2) {
      place = platform::home_expanded(words.positional[1], platform::os().environment().get("HOME"));
    } else if (const auto configured = calsync::vdir_configured(platform::os().environment())) {
      place = *configured;
    } else {
      // Status 1 and not 2: the command line is complete without VDIR, and it is the configuration
      // that lacks the line.
      return failed("vdir", "no vdir named: give VDIR, or a line \"vdir = PATH\" in " +
                                calsync::config_file_path(platform::os().environment()));
    }
    // The listing is thrown away; just its success counts. A file gone from the vdir means that
    // its note is to be deleted, so a directory that cannot be read has to end the command before
    // any comparison.
    if (const auto listed = platform::os().files().list_directory(place); !listed)
      return failed("vdir", "cannot read the vdir " + place + ": " + listed.error().text());
  }
  if (const auto why = calendar_located(words, context)) return failed("vdir", *why);
  std::unique_ptr<platform::FileLock> lock;
  if (const auto why = change_lock(lock, syncing ? "nothing synced" : "nothing restored"))
    return failed("vdir", *why);
  // Restore comes after the lock, as it writes notes back. It works from its own file of deleted
  // notes and does not look at the vdir.
  if (!syncing) {
    const calsync::Result<int> restored = calsync::vdir_restore(calsync::restore_file_path());
    if (!restored) return failed("vdir", restored.error().text);
    return {"restored " + std::to_string(*restored) + " notes\n", {}, 0};
  }
  calsync::VdirSyncRequest request = calsync::vdir_request(place);
  // Read while the lock is held. The request gets the mark and the stamp here, and both must be in
  // place before vdir_sync() runs.
  request.nag_string = nag_read();
  request.stamp = context.stamp;
  const calsync::Result<calsync::VdirSyncDone> done = calsync::vdir_sync(request);
  if (!done) return failed("vdir", done.error().text);
  return {"synced " + request.vdir + ": " + std::to_string(done->files_written) +
              " files written, " + std::to_string(done->files_removed) + " removed, " +
              std::to_string(done->notes_changed) + " notes changed, " +
              std::to_string(done->notes_deleted) + " deleted, " +
              std::to_string(done->items_merged) + " items merged, " +
              std::to_string(done->both_changed) + " changed on both sides, " +
              std::to_string(done->texts_held) + " texts a note cannot hold\n",
          {},
          0};
}

}  // namespace

// To be asked before cli_run(), which relies on its first argument being a name from the table.
bool cli_command_named(std::string_view first) { return command_info(first) != nullptr; }

// The list must begin with the command's name; at() throws when it is empty. The views need to
// last for the length of the call, as the words read from them are not copied.
CliRun cli_run(const std::vector<std::string_view>& arguments, const CliContext& context) {
  const std::string_view command = arguments.at(0);
  const CommandInfo* info = command_info(command);
  Words words;
  // Comes before the help, so "show --help --bad" is a wrong command line and prints the usage
  // instead.
  if (const auto what = words_read(command, arguments, words)) return wrong(command, *what);
  // Answered without looking for a calendar, so the help can be had where there is none yet.
  if (words.help) {
    return {"usage: " + std::string(info->usage) + "\n\n" + std::string(info->help) +
                std::string(kCommon),
            {},
            0};
  }
  if (command == "agenda") return agenda(words, context);
  if (command == "show") return show(words, context);
  if (command == "find") return find(words, context);
  if (command == "ics") return ics(words, context);
  if (command == "vdir") return vdir(words, context);
  // What is left is add. A command new to the table needs its own line above, or it would run as
  // add.
  return add(words, context);
}
