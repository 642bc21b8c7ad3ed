// iCalendar files exported from and imported into a real database.
#include "sync/ics_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ical/calendar_reader.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/records_testing.h"

namespace calsync {
namespace {

// Runs ics_export and ics_import on real files and a real notes database, and checks both the
// report they return and what is then stored. Notes go in and come out through NotesStore, and
// files are written and read as raw bytes, so the tests can compare exact text. Expected notes are
// built by joining row() results, one call a row. The export requests and the import settings
// share the database name "db1", which is how an import knows exported notes as its own.
std::string row(std::string_view text) { return records_testing::note_row(text); }

class IcsFilesTest : public records_testing::SchemaDatabaseTest {
 protected:
  // ASSERT_TRUE returns from the function it stands in, so a failed save leaves this helper only;
  // the test goes on with the failure recorded.
  static void save(const std::string& date, const std::string& text) {
    ASSERT_TRUE(records::NotesStore::open()->save(date, text, records::NoteExpect::kAny).ok());
  }
  // The dereference takes the value out of the read's result; the optional inside it is empty for
  // a day without a note.
  static std::optional<std::string> note(const std::string& date) {
    return *records::NotesStore::open()->read(date);
  }
  std::string file(const std::string& name) const { return (directory.path() / name).string(); }
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before an import opens it. Binary mode keeps each CRLF as given.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static IcsExportRequest request(const std::string& path) {
    IcsExportRequest asked;
    asked.path = path;
    asked.options = ical::WriteOptions{"db1", ical::NoteShape::kEvent, 0};
    return asked;
  }
  // The false leaves holidays unasked for, so a yearly rule counts as a repeat; "**" is the mark
  // put before a to-do's row.
  const ical::ImportSettings settings_{"db1", false, "**"};
};

TEST_F(IcsFilesTest, ExportThenImportIntoAnEmptyDatabaseGivesTheSameNotes) {
  // A blank row, leading spaces and bytes above ASCII are easily lost in a text format, and 0x0D
  // is also half of iCalendar's line ending.
  const std::string first = row("") + row("  Call Bob") + row("\xC4\xC4\xB3 \x0D");
  const std::string second = row("New year");
  save("20261231", first);
  save("20270101", second);
  // One day past asked.last. Both ends of the range are included, so 20270101 is exported and this
  // note is not.
  save("20270102", row("out of range"));
  IcsExportRequest asked = request(file("notes.ics"));
  asked.last = "20270101";
  asked.holidays = {records::fixed_holiday(7, 4, "Independ.", "Day")};
  const Result<IcsExportDone> exported = ics_export(asked);
  ASSERT_TRUE(exported.ok()) << exported.error().text;
  EXPECT_EQ(exported->notes, 2);
  EXPECT_EQ(exported->holidays, 1);
  const std::string text = contents("notes.ics");
  // Two notes and one holiday make three items.
  EXPECT_EQ(ical::read_calendar(text).items.size(), 3u);

  // With both notes gone, the import has to store them from the file alone, which makes two
  // changed days.
  ASSERT_TRUE(records::NotesStore::open()->remove("20261231").ok());
  ASSERT_TRUE(records::NotesStore::open()->remove("20270101").ok());
  const Result<IcsImportDone> imported = ics_import(file("notes.ics"), settings_);
  ASSERT_TRUE(imported.ok()) << imported.error().text;
  EXPECT_EQ(imported->notes_given_back, 2);
  EXPECT_EQ(imported->days_changed, 2);
  ASSERT_EQ(imported->passed_over.size(), 1u);
  // The holiday is in the file as a yearly rule, and settings_ does not ask for holidays, so it is
  // named as a repeat instead of being stored.
  EXPECT_EQ(imported->passed_over[0], "Independ. Day: repeats");
  EXPECT_EQ(note("20261231"), records::note_text_trim(first));
  EXPECT_EQ(note("20270101"), records::note_text_trim(second));

  // Exported again, the same items.
  ASSERT_TRUE(ics_export(asked).ok());
  // Equal bytes show that nothing in the file varies from one export to the next, and that the
  // import brought back all that the export reads.
  EXPECT_EQ(contents("notes.ics"), text);
}

TEST_F(IcsFilesTest, ItemsMadeElsewhereAddTheirRowsAndWhatCannotBeHeldIsNamed) {
  save("20270105", row("Already here"));
  // One item for each outcome: a timed event and a to-do that can be added, then a character
  // without a code page 437 form, a repeat, and a to-do with no day.
  write("in.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//EN\r\n"
        "BEGIN:VEVENT\r\nUID:a@x\r\nDTSTART:20270105T093000\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n"
        "BEGIN:VTODO\r\nUID:b@x\r\nDUE;VALUE=DATE:20270105\r\nSUMMARY:Pay rent\r\nEND:VTODO\r\n"
        "BEGIN:VEVENT\r\nUID:c@x\r\nDTSTART;VALUE=DATE:20270106\r\nSUMMARY:5\u20AC\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:d@x\r\nDTSTART;VALUE=DATE:20270106\r\nRRULE:FREQ=DAILY\r\n"
        "SUMMARY:Daily\r\nEND:VEVENT\r\n"
        "BEGIN:VTODO\r\nUID:e@x\r\nSUMMARY:Someday\r\nEND:VTODO\r\n"
        "END:VCALENDAR\r\n");
  const Result<IcsImportDone> imported = ics_import(file("in.ics"), settings_);
  ASSERT_TRUE(imported.ok()) << imported.error().text;
  EXPECT_EQ(imported->items_added, 2);
  // Both added items fall on 20270105, so two items make one changed day.
  EXPECT_EQ(imported->days_changed, 1);
  EXPECT_EQ(imported->passed_over,
            (std::vector<std::string>{"5\u20AC: line 1, column 2: U+20AC has no code page 437 form",
                                      "Daily: repeats", "Someday: has no day"}));
  // New rows follow the text already there, in file order. The event's time goes before its
  // summary, and the to-do gets the mark from settings_.
  EXPECT_EQ(note("20270105"), row("Already here") + row("09:30 Dentist") + row("** Pay rent"));
  // Both items of this day were passed over, and that must not leave an empty note behind.
  EXPECT_EQ(note("20270106"), std::nullopt);
}

TEST_F(IcsFilesTest, AFileThatCannotBeReadOrParsedStoresNothing) {
  save("20270105", row("kept"));
  // The first event is well formed and falls on the day of the kept note; the fault comes later,
  // in the eighth line, DTSTART:soon. An import that stored items while parsing would change the
  // note.
  write("bad.ics",
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a@x\r\nDTSTART;VALUE=DATE:20270105\r\n"
        "SUMMARY:x\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART:soon\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  write("empty.ics", "");
  const struct Case {
    std::string path;
    std::string text;
  } cases[] = {
      {file("bad.ics"), file("bad.ics") + " line 8: "},
      {file("empty.ics"), file("empty.ics") + " is empty: nothing was imported"},
      {file("missing.ics"), "cannot read " + file("missing.ics") + ": no such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<IcsImportDone> imported = ics_import(c.path, settings_);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().text.substr(0, c.text.size()), c.text);
  }
  EXPECT_EQ(note("20270105"), row("kept"));
}

TEST_F(IcsFilesTest, ANoteThatWouldPassItsLimitKeepsItsTextAndTheItemIsNamed) {
  std::string full;
  // These 160 rows can still be saved, but one row more would pass the limit of 11,903 characters.
  for (int i = 0; i < 160; ++i) full += row("row " + std::to_string(i));
  save("20270105", full);
  write("in.ics",
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a@x\r\nDTSTART;VALUE=DATE:20270105\r\n"
        "SUMMARY:One more\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  const Result<IcsImportDone> imported = ics_import(file("in.ics"), settings_);
  // A note that is too full is not a failed import: the result is ok and the item is named in the
  // report.
  ASSERT_TRUE(imported.ok()) << imported.error().text;
  EXPECT_EQ(imported->days_changed, 0);
  EXPECT_EQ(imported->passed_over,
            (std::vector<std::string>{"One more: the note of 20270105 would pass 11,903 characters"}));
  EXPECT_EQ(note("20270105"), full);
}

// An export names its notes with the identity of the database it reads
// when given none, and over a file already there (longer or shorter) leaves
// exactly its own text.
TEST_F(IcsFilesTest, AnExportOverAFileLeavesOnlyItsTextNamedByTheDatabase) {
  save("20270105", row("Dentist"));
  IcsExportRequest asked = request(file("fresh.ics"));
  asked.options.database_id.clear();
  ASSERT_TRUE(ics_export(asked).ok());
  const std::string fresh = contents("fresh.ics");
  const std::string identity = records::NotesStore::open()->identity();
  ASSERT_EQ(identity.size(), 32u);
  // The line ends on both sides make this match the whole UID line, not a part of a longer one.
  EXPECT_NE(fresh.find("\r\nUID:20270105-" + identity + "@planifex\r\n"), std::string::npos);
  // The longer old file would leave a tail if it were not cut to the new length; the shorter one
  // has to grow.
  for (const std::string& old : {std::string(fresh.size() * 3, 'x'), std::string("yy")}) {
    write("old.ics", old);
    asked.path = file("old.ics");
    ASSERT_TRUE(ics_export(asked).ok());
    EXPECT_EQ(contents("old.ics"), fresh);
  }
}

TEST_F(IcsFilesTest, AnExportThatCannotBeWrittenNamesTheFileAndTheReason) {
  // The directory does not exist, so opening the file for writing fails.
  const Result<IcsExportDone> exported = ics_export(request("/nonexistent-dir/x.ics"));
  ASSERT_FALSE(exported.ok());
  EXPECT_EQ(exported.error().text, "cannot write /nonexistent-dir/x.ics: no such file or directory");
}

}  // namespace
}  // namespace calsync
