// Calendars no one here wrote read the exported file: khal and calcurse
// show each note on its day and each holiday on exactly the days the month
// grid shows it, over thirty years; Python's icalendar parses the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/calendar_dates.h"
#include "holidays/holiday_lists.h"
#include "platform/os/command_testing.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/records_testing.h"
#include "sync/ics_files.h"

namespace calsync {
namespace {

using platform::testing::run_command;
using platform::testing::shell_quote;

// Notes lie on the first and last day of this range, so a listing cut short by a day at either end
// fails.
constexpr int kFirstYear = 1997;
constexpr int kLastYear = 2026;

// Goes by the shell's exit status alone, the output being thrown away. "command -v" takes a name
// to look up on the path or a full path, and both are used below.
bool have(const char* program) {
  int status = 0;
  run_command(std::string("command -v ") + program + " >/dev/null", &status);
  return status == 0;
}

// Zero-padded to ten characters, as in "2000-02-29", the form in which both clients are told to
// print their dates.
std::string day_text(int year, int month, int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string row(std::string_view text) { return records_testing::note_row(text); }

// Before each test SetUp stores the notes, works out the expected "date title" lines from the
// program's own date functions and exports the file. The tests then hand that file to one outside
// reader each and compare what it shows.
class IcsClientsTest : public records_testing::SchemaDatabaseTest {
 protected:
  void SetUp() override {
    records_testing::SchemaDatabaseTest::SetUp();
    const auto defaults = records::default_holidays();
    holidays_ = {defaults.begin(), defaults.end()};
    // Falls in the leap years only, seven of them from 2000 to 2024, so a client that moves it to
    // another day in other years is caught.
    holidays_.push_back(records::fixed_holiday(2, 29, "Leap Day", ""));
    holidays_.push_back(records::variable_holiday(1, 5, 1, "Last", "Sunday"));
    const std::pair<const char*, const char*> notes[] = {
        {"19970101", "First day"}, {"20000229", "Leap of 2000"}, {"20111231", "Year end"},
        {"20240229", "Leap of 2024"}, {"20261231", "Last day"}};
    for (const auto& [date, text] : notes) {
      // The second row is left out of the expected line below: a client's title must be the note's
      // first row alone.
      ASSERT_TRUE(records::NotesStore::open()
                      ->save(date, row(text) + row("second row"), records::NoteExpect::kAny)
                      .ok());
      // The key is cut by position: "20000229" gives 2000, 02 and 29, and so "2000-02-29 Leap of
      // 2000".
      expected_.insert(day_text(std::stoi(std::string(date).substr(0, 4)),
                                std::stoi(std::string(date).substr(4, 2)),
                                std::stoi(std::string(date).substr(6, 2))) +
                       " " + text);
    }
    // Each holiday on the days the month grid gives it.
    for (int year = kFirstYear; year <= kLastYear; ++year) {
      for (const records::HolidayRecord& holiday : holidays_) {
        // Trailing blanks go from both lines, and the second is joined on only when it holds more
        // than blanks: "Last" and "Sunday" give "Last Sunday", while "Leap Day" with an empty
        // second line stays "Leap Day".
        const std::string name = holiday.line2.find_first_not_of(' ') == std::string::npos
                                     ? holiday.line1.substr(0, holiday.line1.find_last_not_of(' ') + 1)
                                     : holiday.line1.substr(0, holiday.line1.find_last_not_of(' ') + 1) +
                                           " " + holiday.line2.substr(0, holiday.line2.find_last_not_of(' ') + 1);
        int day = holiday.day;
        if (holiday.kind == records::RecordKind::VariableHoliday) {
          // The record counts occurrence and weekday from 1, the function from 0.
          day = variable_holiday_day(holiday.occurrence - 1, holiday.weekday - 1,
                                     weekday(day_number(holiday.month, 1, year)),
                                     month_length(year, holiday.month));
        } else if (day > month_length(year, holiday.month)) {
          // A fixed day the month lacks is passed over for that year: 29 is more than the 28 days
          // of February 1997, but not more than the 29 of February 2000.
          continue;
        }
        expected_.insert(day_text(year, holiday.month, day) + " " + name);
      }
    }
    // No first or last date is set; the count of 5 below shows that the default range takes in
    // each note.
    IcsExportRequest request;
    request.path = file();
    request.holidays = holidays_;
    request.options = ical::WriteOptions{"0f1e2d3c", ical::NoteShape::kEvent, 1798984800};
    const Result<IcsExportDone> done = ics_export(request);
    ASSERT_TRUE(done.ok()) << done.error().text;
    ASSERT_EQ(done->notes, 5);
  }

  std::string file() const { return (directory.path() / "notes.ics").string(); }

  // "YYYY-MM-DD title" lines into a set, lines of other shapes left out.
  static std::set<std::string> dated_lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      // Longer than 11 means at least one character of title after the date and its space. This
      // also drops messages the client prints among its lines.
      if (line.size() > 11 && line[4] == '-' && line[7] == '-' && line[10] == ' ') {
        lines.insert(line);
      }
    }
    return lines;
  }

  std::vector<records::HolidayRecord> holidays_;
  std::set<std::string> expected_;
};

TEST_F(IcsClientsTest, KhalShowsEveryNoteAndHolidayOnItsDays) {
  if (!have("khal")) GTEST_SKIP() << "khal is not installed (scripts/setup.sh installs it)";
  const std::filesystem::path home = directory.path() / "khal";
  std::filesystem::create_directories(home / "config" / "khal");
  std::filesystem::create_directories(home / "calendar");
  // The stream is a temporary, closed at the end of this statement, so the configuration is on
  // disk before khal starts.
  std::ofstream(home / "config" / "khal" / "config")
      << "[calendars]\n[[notes]]\npath = " << (home / "calendar").string()
      << "\n[locale]\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
         "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
         "timeformat = %H:%M\n[default]\ndefault_calendar = notes\n";
  // Configuration and data both lie in the test's own directory, which keeps the user's calendars
  // out of the listing and unchanged.
  const std::string environment = "XDG_CONFIG_HOME=" + shell_quote((home / "config").string()) +
                                  " XDG_DATA_HOME=" + shell_quote((home / "data").string()) +
                                  " TZ=UTC ";
  int status = 0;
  run_command(environment + "khal import --batch -a notes " + shell_quote(file()) + " 2>&1",
              &status);
  ASSERT_EQ(status, 0);
  // The format prints the very shape dated_lines picks out, and the empty day format takes away
  // khal's own day headings.
  const std::string listed = run_command(
      environment + "khal list --format '{start-date} {title}' --day-format '' " +
          day_text(kFirstYear, 1, 1) + " " + day_text(kLastYear, 12, 31) + " 2>&1",
      &status);
  ASSERT_EQ(status, 0) << listed;
  EXPECT_EQ(dated_lines(listed), expected_);
}

TEST_F(IcsClientsTest, CalcurseShowsEveryNoteAndHolidayOnItsDays) {
  if (!have("calcurse")) GTEST_SKIP() << "calcurse is not installed (scripts/setup.sh installs it)";
  const std::string data = shell_quote((directory.path() / "calcurse").string());
  int status = 0;
  const std::string report =
      run_command("calcurse -D " + data + " -i " + shell_quote(file()) + " 2>&1", &status);
  ASSERT_EQ(status, 0) << report;
  EXPECT_NE(report.find("0 skipped"), std::string::npos) << report;
  // Both end days count, hence the + 1: 30 years of 365 days and 7 leap days make 10,957.
  const int days = day_number(12, 31, kLastYear) - day_number(1, 1, kFirstYear) + 1;
  // Single and repeating events have separate formats, so both are set. The doubled backslash
  // leaves "\n" for calcurse itself to turn into a line end, and 01/01 reads the same whichever of
  // day and month comes first.
  const std::string listed = run_command(
      "calcurse -D " + data + " -Q --from 01/01/" + std::to_string(kFirstYear) + " --days " +
          std::to_string(days) +
          " --output-datefmt '%Y-%m-%d' --format-event '@%m\\n' --format-recur-event '@%m\\n'",
      &status);
  ASSERT_EQ(status, 0) << listed;
  // Each day's heading "YYYY-MM-DD:" then its items, one "@title" a line.
  std::set<std::string> shown;
  // Holds the latest heading's date, which the items after it belong to until the next heading.
  std::string day;
  std::istringstream in(listed);
  for (std::string line; std::getline(in, line);) {
    // "1997-01-01:" has 11 characters with the colon at index 10; the first ten are the date.
    if (line.size() == 11 && line[10] == ':') day = line.substr(0, 10);
    if (!line.empty() && line[0] == '@') shown.insert(day + " " + line.substr(1));
  }
  EXPECT_EQ(shown, expected_);
}

TEST_F(IcsClientsTest, PythonsIcalendarParsesTheFile) {
  if (!have("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  int status = 0;
  // Error output is joined to the result, so that a Python traceback shows in the failure message.
  const std::string out = run_command(
      "/usr/bin/python3 -c 'import sys, icalendar; "
      "c = icalendar.Calendar.from_ical(open(sys.argv[1], \"rb\").read()); "
      "print(len(c.walk(\"VEVENT\")))' " +
          shell_quote(file()) + " 2>&1",
      &status);
  ASSERT_EQ(status, 0) << out;
  // Counts events and not days: the 5 notes leave 8 events for the holidays, since a repeating
  // event is counted once however many years it covers.
  EXPECT_EQ(out, "13\n");
}

}  // namespace
}  // namespace calsync
