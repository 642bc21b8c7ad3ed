// The commands for scripts against a database made by the test: the exact
// output of agenda, show and find for a table of days (a holiday with a
// note, to-do rows, line drawing, an empty day, a range across a year end,
// Feb 29, the year 9999), add (appended and wrapped rows, the refusals of an
// over-long note, of a character outside code page 437 and of a calendar
// that is open), the dates the command line takes, and every exit status.
#include "main/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "calendar/calendar_testing.h"
#include "db/db_lock.h"
#include "main/cli_dates.h"
#include "records/holiday_record.h"
#include "records/holidays_store.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/schema.h"

namespace {

// Stored notes have no line ends: a row is a fixed run of kNoteRowWidth characters, 74 by the
// numbers in the tests below, and a note is its rows joined. A longer text would be cut here.
std::string row(std::string_view text) {
  std::string padded(text);
  padded.resize(records::kNoteRowWidth, ' ');
  return padded;
}

// The notes are chosen for their edges: an empty row, leading and trailing blanks, line drawing, a
// year's end, a leap day and the last day the command line accepts. Expected outputs below depend
// on all of them, so a note added here can change what find prints.
class CliTest : public calendar_testing::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    auto store = records::HolidaysStore::open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->put(records::fixed_holiday(12, 25, "Christmas", "Day")));
    ASSERT_TRUE(store->put(records::fixed_holiday(1, 1, "New Year's", "Day")));
    // The fourth Thursday of November, as the default holidays store it.
    ASSERT_TRUE(store->put(records::variable_holiday(11, 4, 5, "Thanks-", "giving")));
    ASSERT_TRUE(store->close());
    add_note(2026, 12, 25, row("Dinner at six") + row("** buy the goose") + row("") +
                               row("  wrap the gifts   "));
    // The bytes are code page 437: \xC9\xCD\xCD\xBB is the top of a double-lined box, and \x0D is
    // the eighth note U+266A here, not a line end.
    add_note(2026, 12, 31, row("\xC9\xCD\xCD\xBB \x0D party") + row("\xC8\xCD\xCD\xBC"));
    add_note(2027, 1, 1, row("** call Ann"));
    add_note(2028, 2, 29, row("Leap day"));
    add_note(9999, 12, 31, row("The last day"));
  }

  // Today is fixed at 2026-12-20, a Sunday, and every relative date in the tables counts from it.
  // The input reaches the command only through read_input, as standard input would.
  CliRun run(std::vector<std::string_view> arguments, std::string input = {}) const {
    CliContext context;
    context.today = {2026, 12, 20};
    context.planifex_dir = directory.string();
    context.read_input = [input] { return input; };
    return cli_run(arguments, context);
  }

  // Reads the raw code page bytes straight from the store, past the commands' conversion to
  // Unicode. "(none)" stands for a missing note and for a failed read alike.
  static std::string stored(std::string_view date) {
    auto store = records::NotesStore::open();
    const auto note = store->read(date);
    return note && note->has_value() ? **note : std::string("(none)");
  }
};

TEST_F(CliTest, AgendaPrintsEachDayWithItsHolidaysAndRows) {
  // Rows are indented by two characters, "* " when the row is a to-do starting with "**", and an
  // empty row prints as a bare line end. Trailing blanks go, leading ones stay. A holiday's two
  // lines are joined with a blank, "Christmas Day", unless the first ends in a hyphen, which is
  // dropped: "Thanks-" and "giving" print as "Thanksgiving". In JSON the to-do mark becomes a
  // field, and the text keeps its "**".
  const struct Case {
    std::vector<std::string_view> arguments;
    std::string out;
  } cases[] = {
      {{"agenda", "2026-12-25"},
       "2026-12-25 Friday\n"
       "  Holiday: Christmas Day\n"
       "  Dinner at six\n"
       "* ** buy the goose\n"
       "\n"
       "    wrap the gifts\n"},
      {{"agenda", "2026-12-26"}, "2026-12-26 Saturday\n"},
      {{"agenda"}, "2026-12-20 Sunday\n"},
      {{"agenda", "tomorrow", "--days", "2"}, "2026-12-21 Monday\n2026-12-22 Tuesday\n"},
      {{"agenda", "2026-12-31", "--days=2"},
       "2026-12-31 Thursday\n"
       "  \u2554\u2550\u2550\u2557 \u266A party\n"
       "  \u255A\u2550\u2550\u255D\n"
       "2027-01-01 Friday\n"
       "  Holiday: New Year's Day\n"
       "* ** call Ann\n"},
      {{"agenda", "2026-11-26"}, "2026-11-26 Thursday\n  Holiday: Thanksgiving\n"},
      {{"agenda", "2028-02-28", "--days", "2"}, "2028-02-28 Monday\n2028-02-29 Tuesday\n  Leap day\n"},
      {{"agenda", "9999-12-31"}, "9999-12-31 Friday\n  The last day\n"},
      {{"agenda", "2026-12-25", "--json"},
       R"({"date":"2026-12-25","weekday":"Friday","holidays":["Christmas Day"],"rows":[)"
       R"({"text":"Dinner at six","todo":false},{"text":"** buy the goose","todo":true},)"
       R"({"text":"","todo":false},{"text":"  wrap the gifts","todo":false}]})"
       "\n"},
      {{"agenda", "2026-12-26", "--json"},
       R"({"date":"2026-12-26","weekday":"Saturday","holidays":[],"rows":[]})"
       "\n"},
  };
  for (const Case& c : cases) {
    const CliRun r = run(c.arguments);
    EXPECT_EQ(r.out, c.out) << c.arguments.size() << " " << c.arguments.back();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST_F(CliTest, ShowAndFindPrintTheRows) {
  // show prints the rows without indent and gives no output for a day without a note, still with
  // status 0. "+11" is 2026-12-31. find ignores case, so "CALL" finds "call" and "the" finds "The
  // last day"; it matches the Unicode form of a row, and a search with no match is no failure.
  // With --to today the range ends before the first note.
  const struct Case {
    std::vector<std::string_view> arguments;
    std::string out;
  } cases[] = {
      {{"show", "2026-12-25"}, "Dinner at six\n** buy the goose\n\n  wrap the gifts\n"},
      {{"show", "2026-12-26"}, ""},
      {{"show", "+11"}, "\u2554\u2550\u2550\u2557 \u266A party\n\u255A\u2550\u2550\u255D\n"},
      {{"find", "CALL"}, "2027-01-01  ** call Ann\n"},
      {{"find", "the"},
       "2026-12-25  ** buy the goose\n2026-12-25    wrap the gifts\n9999-12-31  The last day\n"},
      {{"find", "the", "--from", "2027-01-01"}, "9999-12-31  The last day\n"},
      {{"find", "the", "--to", "today"}, ""},
      {{"find", "\u2550\u2557"}, "2026-12-31  \u2554\u2550\u2550\u2557 \u266A party\n"},
      {{"find", "no such words"}, ""},
  };
  for (const Case& c : cases) {
    const CliRun r = run(c.arguments);
    EXPECT_EQ(r.out, c.out) << c.arguments[1];
    EXPECT_EQ(r.status, 0) << c.arguments[1] << r.err;
  }
}

TEST_F(CliTest, AddAppendsWrappedRowsAfterTheLastOne) {
  // Words given as separate arguments are joined by single blanks into one row, which goes after
  // the note's last one.
  EXPECT_EQ(run({"add", "2026-12-25", "bring", "the", "wine"}).status, 0);
  EXPECT_EQ(stored("20261225"), row("Dinner at six") + row("** buy the goose") + row("") +
                                    row("  wrap the gifts") + row("bring the wine"));
  // From standard input: a line per row, a long one wrapped at its last
  // blank, a word longer than a row cut, characters of the code page.
  const std::string long_line = std::string(70, 'a') + " bbbbbb";
  // 80 characters without a blank can't be wrapped, so the word is cut into 74 and 6. The long
  // line before it has 70 + 1 + 6 = 77 characters and breaks at its blank, leaving "bbbbbb" on a
  // row of its own.
  const std::string word(80, 'c');
  // With no TEXT after the date, the rows come from the input. The \r before a line end is
  // dropped, an empty line becomes a blank row, and the last line end adds no further row.
  const CliRun r = run({"add", "2026-12-26"}, "caf\u00E9 \u2554\u2550\r\n\n" + long_line + "\n" + word + "\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(stored("20261226"), row("caf\x82 \xC9\xCD") + row("") + row(std::string(70, 'a')) +
                                    row("bbbbbb") + row(std::string(74, 'c')) + row("cccccc"));
}

TEST_F(CliTest, AddRefusesWhatCannotBeStoredAndChangesNothing) {
  // 160 rows of 74 make 11840 characters, so the note is still within the limit; one more row
  // brings it to 11914, past 11,903.
  add_note(2026, 12, 27, std::string(160 * records::kNoteRowWidth, 'x').substr(0, 11840));
  const struct Case {
    std::vector<std::string_view> arguments;
    std::string input;
    std::string err;
  } cases[] = {
      {{"add", "2026-12-25", "5 \u20AC"}, "",
       "planifex add: line 1, column 3: U+20AC has no code page 437 form; nothing added\n"},
      {{"add", "2026-12-25"}, "fine\nbad \xFF byte\n",
       "planifex add: line 2, column 5: the bytes are not UTF-8; nothing added\n"},
      {{"add", "2026-12-27", "one", "more"}, "",
       "planifex add: the note of 2026-12-27 would hold 11914 characters, more than 11,903; "
       "nothing added\n"},
  };
  for (const Case& c : cases) {
    const CliRun r = run(c.arguments, c.input);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
  }
  // The good line "fine" ahead of the bad one must not be stored either: an add is refused as a
  // whole.
  EXPECT_EQ(stored("20261225"), row("Dinner at six") + row("** buy the goose") + row("") +
                                    row("  wrap the gifts"));
  EXPECT_EQ(stored("20261227").size(), 11840u);

  // The calendar holds its lock for its whole run.
  platform::LockRefusal refusal;
  // The lock is held by the test itself, so the refusal carries its own process number. It stays
  // held for the show at the end, which must succeed beside it.
  const auto calendar =
      db::database_lock(records::kDatabaseName, platform::LockMode::kExclusive, refusal);
  ASSERT_TRUE(calendar);
  const CliRun refused = run({"add", "2026-12-25", "later"});
  EXPECT_EQ(refused.err, "planifex add: the calendar is open (process " +
                             std::to_string(::getpid()) + "); nothing added\n");
  EXPECT_EQ(refused.status, 1);
  // Reading goes on while it runs.
  EXPECT_EQ(run({"show", "2027-01-01"}).out, "** call Ann\n");
}

TEST_F(CliTest, AWrongCommandLineIsStatusTwoAndAMissingCalendarOne) {
  // Status 2 is for a command line that is wrong in itself, including a date that doesn't exist,
  // such as 2027-02-29, or a range past the year 9999. The last case is well formed but finds no
  // calendar in its directory, which is status 1.
  const struct Case {
    std::vector<std::string_view> arguments;
    std::string first_err_line;
    int status;
  } cases[] = {
      {{"agenda", "2026-13-01"}, "planifex agenda: not a date: 2026-13-01", 2},
      {{"agenda", "--days", "0"}, "planifex agenda: --days needs a number of days, 1 to 3653", 2},
      {{"agenda", "--days"}, "planifex agenda: --days needs a value", 2},
      {{"agenda", "9999-12-31", "--days", "2"}, "planifex agenda: the days pass the year 9999", 2},
      {{"agenda", "--colour"}, "planifex agenda: unknown option --colour", 2},
      {{"agenda", "today", "tomorrow"}, "planifex agenda: one DATE at most", 2},
      {{"show"}, "planifex show: one DATE is needed", 2},
      {{"show", "2027-02-29"}, "planifex show: not a date: 2027-02-29", 2},
      {{"find", ""}, "planifex find: TEXT is empty", 2},
      {{"find", "x", "--from", "soon"}, "planifex find: not a date: soon", 2},
      {{"add"}, "planifex add: a DATE is needed", 2},
      {{"add", "yesterday", "x"}, "planifex add: not a date: yesterday", 2},
      {{"agenda", "--dir", "/nonexistent"},
       "planifex agenda: no calendar found (start planifex once to make one)", 1},
  };
  for (const Case& c : cases) {
    const CliRun r = run(c.arguments);
    // Just the first line is compared, so more text may follow it. Without a line end, find gives
    // npos and the whole text is taken.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_err_line);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, c.status) << c.first_err_line;
  }
  // Help that was asked for goes to the standard output with status 0, unlike the errors above.
  const CliRun help = run({"agenda", "--help"});
  EXPECT_EQ(help.out.substr(0, help.out.find('\n')),
            "usage: planifex agenda [DATE] [--days N] [--json] [--dir DIR]");
  EXPECT_EQ(help.status, 0);
}

TEST(CliDatesTest, DatesAreReadAsTypedAndCountedFromToday) {
  const CalendarDate today{2026, 12, 20};
  // "+12" crosses the year's end, while "+3652059" from 2026 passes the year 9999 and gives
  // nothing. 2100 is no leap year, as a century must divide by 400. The names are matched in lower
  // case only, and month and day need both digits.
  const struct Case {
    const char* text;
    const char* read;  // "" for none
  } cases[] = {
      {"today", "2026-12-20"},      {"tomorrow", "2026-12-21"},   {"+0", "2026-12-20"},
      {"+12", "2027-01-01"},        {"+3652059", ""},             {"2024-02-29", "2024-02-29"},
      {"2100-02-29", ""},           {"0000-01-01", ""},           {"9999-12-31", "9999-12-31"},
      {"0001-01-01", "0001-01-01"}, {"2026-1-05", ""},            {"+", ""},
      {"+-1", ""},                  {"2026-12-20x", ""},          {"Today", ""},
  };
  for (const Case& c : cases) {
    const auto date = cli_date_read(c.text, today);
    EXPECT_EQ(date ? cli_date_text(*date) : std::string(), c.read) << c.text;
  }
  // 2025 has 365 days and 2024 has 366, so each count lands exactly on the next New Year's Day.
  EXPECT_EQ(cli_date_text(*cli_date_read("+365", {2025, 1, 1})), "2026-01-01");
  EXPECT_EQ(cli_date_text(*cli_date_read("+366", {2024, 1, 1})), "2025-01-01");
  // A date long before 1970 has a negative day count, which tests that the weekday's remainder is
  // brought back into range.
  EXPECT_STREQ(cli_weekday_name({1, 1, 1}), "Monday");
  EXPECT_STREQ(cli_weekday_name({2000, 2, 29}), "Tuesday");
}

}  // namespace
