// planifex ics export and import against a database made by the test: what
// each prints, the file it writes, what an import stores, and its refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/calendar_testing.h"
#include "db/db_lock.h"
#include "ical/calendar_reader.h"
#include "main/cli.h"
#include "records/holiday_record.h"
#include "records/holidays_store.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/schema.h"
#include "records/records_testing.h"

namespace {

std::string row(std::string_view text) { return records_testing::note_row(text); }

// Each test starts from two yearly holidays and three notes, two of them in 2026 and one just past
// the year's end, so that a range can leave a note out. Commands run inside the test process
// through cli_run.
class CliIcsTest : public calendar_testing::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    auto store = records::HolidaysStore::open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->put(records::fixed_holiday(12, 25, "Christmas", "Day")));
    // Month 11, fourth occurrence, weekday 5, where Sunday is 1: the fourth Thursday, which the
    // export must write as BYDAY=4TH.
    ASSERT_TRUE(store->put(records::variable_holiday(11, 4, 5, "Thanks-", "giving")));
    ASSERT_TRUE(store->close());
    add_note(2026, 12, 25, row("Dinner at six") + row("** buy the goose"));
    add_note(2026, 12, 31, row("\xC9\xCD\xCD\xBB party"));
    add_note(2027, 1, 1, row("New year"));
  }

  // Today and the stamp are fixed numbers, so the results don't depend on the clock. read_input
  // stays empty, so a command run through here must not call it.
  CliRun run(std::vector<std::string_view> arguments) const {
    CliContext context;
    context.today = {2026, 12, 20};
    context.stamp = 1798984800;
    context.planifex_dir = directory.string();
    return cli_run(arguments, context);
  }

  std::string file(const std::string& name) const { return (directory / name).string(); }
  // Binary mode keeps the line ends as the export wrote them.
  std::string contents(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // A failed read and a day without a note both give "(none)"; the first dereference takes the
  // read's result, the second the note in it.
  static std::string stored(std::string_view date) {
    auto store = records::NotesStore::open();
    const auto note = store->read(date);
    return note && note->has_value() ? **note : std::string("(none)");
  }
};

// A round trip: export a range, remove one of its notes, import the file, then do the same for the
// holidays with --holidays.
TEST_F(CliIcsTest, ExportWritesTheRangeAndImportGivesItBack) {
  const std::string path = file("out.ics");
  const CliRun exported =
      run({"ics", "export", path, "--from", "2026-12-25", "--to", "2026-12-31", "--holidays"});
  EXPECT_EQ(exported.err, "");
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.out, "wrote 2 notes and 2 holidays to " + path + "\n");
  // The four items are the notes of December 25 and 31, both ends of the range included, followed
  // by the two holidays; the note of 2027-01-01 lies outside.
  const ical::CalendarRead read = ical::read_calendar(contents("out.ics"));
  ASSERT_FALSE(read.failure);
  ASSERT_EQ(read.items.size(), 4u);
  EXPECT_EQ(read.items[0].summary, "Dinner at six");
  EXPECT_EQ(read.items[1].description, "\u2554\u2550\u2550\u2557 party");
  EXPECT_EQ(read.items[3].rule, "FREQ=YEARLY;BYDAY=4TH;BYMONTH=11");
  // The same calendar's UIDs, day by day.
  const std::string identity = records::NotesStore::open()->identity();
  ASSERT_EQ(identity.size(), 32u);
  EXPECT_EQ(read.items[0].uid, "20261225-" + identity + "@planifex");

  // One note is removed, yet the import below reports 2 days changed: a day whose note is still
  // stored counts too.
  ASSERT_TRUE(*records::NotesStore::open()->remove("20261225"));
  const CliRun imported = run({"ics", "import", path});
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(imported.status, 0);
  // Repeating items are skipped with a line each, and the status is still 0. The holiday's two
  // lines are joined with a blank here, hence "Thanks- giving".
  EXPECT_EQ(imported.out, "imported " + path +
                              ": 2 notes given back, 0 items added, 2 days changed, 0 holidays stored\n"
                              "  not imported: Christmas Day: repeats\n"
                              "  not imported: Thanks- giving: repeats\n");
  EXPECT_EQ(stored("20261225"), row("Dinner at six") + row("** buy the goose"));
  EXPECT_EQ(stored("20261231"), row("\xC9\xCD\xCD\xBB party"));

  // With --holidays the yearly rules come back as the holidays they were.
  {
    // The names are left empty, so a holiday is found by its day or rule alone. The block ends the
    // store's life before the import runs.
    auto store = records::HolidaysStore::open();
    ASSERT_TRUE(store->remove(records::fixed_holiday(12, 25, "", "")));
    ASSERT_TRUE(store->remove(records::variable_holiday(11, 4, 5, "", "")));
  }
  const CliRun holidays = run({"ics", "import", path, "--holidays"});
  EXPECT_EQ(holidays.status, 0) << holidays.err;
  EXPECT_EQ(holidays.out, "imported " + path +
                              ": 2 notes given back, 0 items added, 2 days changed, 2 holidays stored\n");
  std::vector<records::HolidayRecord> back;
  auto store = records::HolidaysStore::open();
  // Fixed holidays are read first, which puts Christmas at back[0] and Thanksgiving at back[1].
  for (const auto kind : {records::RecordKind::FixedHoliday, records::RecordKind::VariableHoliday}) {
    ASSERT_TRUE(store->each(kind, [&](const records::HolidayRecord& holiday) {
      back.push_back(holiday);
      return records::Visit::kGoOn;
    }));
  }
  ASSERT_EQ(back.size(), 2u);
  // Each of the two name lines comes back padded with blanks to ten characters.
  EXPECT_EQ(back[0].line1 + back[0].line2, "Christmas Day       ");
  EXPECT_EQ(back[1].occurrence, 4);
  EXPECT_EQ(back[1].line1 + back[1].line2, "Thanks-   giving    ");
}

TEST_F(CliIcsTest, AnImportIsRefusedWhileTheCalendarIsOpenAndForABadFile) {
  std::ofstream(file("bad.ics")) << "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:soon\r\n"
                                    "END:VEVENT\r\nEND:VCALENDAR\r\n";
  const CliRun bad = run({"ics", "import", file("bad.ics")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.substr(0, 14 + file("bad.ics").size() + 8),
            "planifex ics: " + file("bad.ics") + " line 3:");
  EXPECT_EQ(stored("20261225"), row("Dinner at six") + row("** buy the goose"));

  platform::LockRefusal refusal;
  // The test holds the exclusive lock in place of a running calendar, so the refusal names this
  // very process. The lock has to live until the export below has run.
  const auto calendar =
      db::database_lock(records::kDatabaseName, platform::LockMode::kExclusive, refusal);
  ASSERT_TRUE(calendar);
  const CliRun refused = run({"ics", "import", file("bad.ics")});
  EXPECT_EQ(refused.err, "planifex ics: the calendar is open (process " +
                             std::to_string(::getpid()) + "); nothing imported\n");
  EXPECT_EQ(refused.status, 1);
  // An export only reads: it goes on while the calendar runs.
  EXPECT_EQ(run({"ics", "export", file("open.ics")}).status, 0);
}

TEST_F(CliIcsTest, AWrongCommandLineIsStatusTwo) {
  // In order: no subcommand, no FILE, an unknown subcommand, an option that import doesn't take, a
  // bad date and an unknown option.
  const std::vector<std::vector<std::string_view>> wrongs = {
      {"ics"},
      {"ics", "export"},
      {"ics", "send", "x.ics"},
      {"ics", "import", "x.ics", "--from", "today"},
      {"ics", "export", "x.ics", "--from", "someday"},
      {"ics", "export", "x.ics", "--colour"},
  };
  for (const auto& arguments : wrongs) {
    const CliRun r = run(arguments);
    EXPECT_EQ(r.status, 2) << arguments.size();
    EXPECT_EQ(r.err.substr(0, 14), "planifex ics: ");
  }
  EXPECT_EQ(run({"ics", "--help"}).status, 0);
}

}  // namespace
