// The to-do carry forward on real database files with the clock set by the
// test: which rows travel, where they go, the once-a-day rule, the room in
// the note buffer, and the ends of the program when the database fails.
#include "calendar/carry_forward.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_testing.h"
#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "platform/os/file_system.h"
#include "records/note_record.h"
#include "records/parameter_block.h"
#include "records/records_testing.h"

namespace {

constexpr int kWidth = records::kNoteRowWidth;

// Pads the text with blanks to one whole note row, the shape in which a carried row is stored; a
// longer text would be cut to kWidth.
std::string row(std::string_view text) {
  std::string padded(text);
  padded.resize(kWidth, ' ');
  return padded;
}

// Joins the texts as consecutive whole rows, so text i begins at i * kWidth and an empty text
// becomes a blank row.
std::string rows(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += row(text);
  return out;
}

class CarryForwardTest : public calendar_testing::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    today({1992, 8, 5});
  }

  // The carry builds today's key from the year, month and day alone, so the fixed hour of 9 has no
  // effect on it.
  void today(CalendarDate date) { clock.set({date.year, date.month, date.day, 9, 0, 0, 0}); }

  // Stores the parameter record with the nag string and last_carry_date
  // given and reads it back as start-up does.
  void start_with(std::string_view nag = "**", std::string_view last_carry = "") {
    ParameterRecord block = parameters_defaults(false);
    block.set_fixed(param::nag_string, nag);
    block.set_fixed(param::last_carry_date, last_carry);
    Database* db = db_open("planifex");
    ASSERT_NE(db, nullptr);
    DbIndex* index = db_index(db, "date & time");
    // A record already there is deleted before the new one is added, so a test may call start_with
    // again, as WhichRowsAreMarked does for each of its cases.
    if (db_find(db, index, records::parameter_key()) == 2) db_delete(db, index);
    ASSERT_EQ(db_add(db, index, records::parameter_record(block)), 1);
    db_close(db);
    // Loading from the file just written makes the settings in memory agree with the stored record
    // before the carry compares its date.
    EXPECT_TRUE(parameters_load(settings, colour_question));
  }

  // The text of a day's note, nothing when the day has none.
  static std::optional<std::string> note(int month, int day) {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    std::optional<std::string> text;
    DbRecord record;
    // A note that is missing and one that cannot be read both give nothing; a test cannot tell
    // them apart here.
    if (db_find(db, index, {"N", date_key(1992, month, day)}) == 2 &&
        db_read(db, index, record) == 1) {
      text = std::string(records::note_text(record));
    }
    db_close(db);
    return text;
  }

  // Reads the field from the database rather than from settings, so a test sees what was
  // committed. The whole field comes back, blanks included, which is why a date never set is
  // compared with eight blanks.
  static std::string stored_date(const ParameterField& field) {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    DbRecord record;
    if (db_find(db, index, records::parameter_key()) == 2) db_read(db, index, record);
    db_close(db);
    const ParameterRecord block = records::parameter_block(record);
    const auto bytes = block.raw(field);
    return std::string(bytes.begin(), bytes.end());
  }

  void note_on(int day, const std::string& text) { add_note(1992, 8, day, text); }
};

TEST_F(CarryForwardTest, OnlyTheMarkedRowTravelsIntoANewNote) {
  start_with();
  const std::string yesterday = rows({"** call the plumber", "paid the rent"});
  note_on(4, yesterday);
  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kCarried);
  // Today had no note, so the new one is the single marked row at its full width, with nothing
  // after it.
  EXPECT_EQ(note(8, 5), row("** call the plumber"));
  EXPECT_EQ(note(8, 4), yesterday);
  EXPECT_EQ(stored_date(param::last_carry_date), "19920805");
  EXPECT_EQ(stored_date(param::last_note_date), "19920805");
}

TEST_F(CarryForwardTest, CarriedRowsComeBeforeTodaysText) {
  start_with();
  note_on(3, rows({"** first", "other", "** second"}));
  // Today's text is appended as one piece and not scanned for the nag string, so its blank middle
  // row has to survive in place.
  note_on(5, rows({"dentist at ten", "", "lunch"}));
  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kCarried);
  EXPECT_EQ(note(8, 5), rows({"** first", "** second", "dentist at ten", "", "lunch"}));
}

TEST_F(CarryForwardTest, WhichRowsAreMarked) {
  struct Case {
    const char* nag;
    std::string earlier;
    std::optional<std::string> carried;
  };
  const Case cases[] = {
      {"**", rows({"call ** Anna", " ** indented", "*x"}), std::nullopt},
      {"**", rows({"**", "** two"}), rows({"**", "** two"})},
      {"TODO", rows({"todo lower", "TODO upper"}), rows({"TODO upper"})},
      // The nag string is trimmed; a short last row (an import makes them)
      // travels as a whole row.
      {"  >> ", row("first") + ">> short", row(">> short")},
      // An empty nag string marks every row.
      {"", rows({"one", "two"}), rows({"one", "two"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nag);
    // Storing a fresh parameter record also resets last_carry_date; without that, a case after a
    // successful carry would end as already carried.
    start_with(c.nag);
    note_on(4, c.earlier);
    // Checks only that the program need not end, since the cases differ in outcome; the note
    // compared next shows whether rows were carried.
    EXPECT_TRUE(nag_carry_forward(settings));
    EXPECT_EQ(note(8, 5), c.carried);
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    // Both days are cleared for the next case: a note left on the 5th would be joined after the
    // next case's carried rows.
    for (int day : {4, 5}) {
      if (db_find(db, index, {"N", date_key(1992, 8, day)}) == 2) db_delete(db, index);
    }
    db_close(db);
  }
}

TEST_F(CarryForwardTest, OnlyTheLatestEarlierNoteIsScanned) {
  start_with();
  // The marked rows lie on either side of the note that counts: the 1st is older than the 3rd, and
  // the 9th is after today. The carry takes the 3rd and does not search further back when it finds
  // no marked row there.
  note_on(1, row("** old item"));
  note_on(3, row("nothing marked"));
  note_on(9, row("** a later day"));
  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kNothingMarked);
  EXPECT_EQ(note(8, 5), std::nullopt);
}

TEST_F(CarryForwardTest, ASecondStartTheSameDayChangesNothing) {
  start_with();
  note_on(4, row("** item"));
  ASSERT_EQ(*nag_carry_forward(settings), CarryOutcome::kCarried);
  // The earlier note gains a marked row; the next start is the same day.
  Database* db = db_open("planifex");
  DbIndex* index = db_index(db, "date & time");
  ASSERT_EQ(db_find(db, index, {"N", "19920804"}), 2);
  ASSERT_EQ(db_update(db, index, records::note_record("19920804", rows({"** item", "** new"}))), 1);
  db_close(db);
  // The settings are loaded afresh, so the second carry is stopped by the date in the file and not
  // by the one the first call left in memory.
  EXPECT_TRUE(parameters_load(settings, colour_question));
  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kAlreadyCarried);
  // The row is neither doubled nor joined by "** new".
  EXPECT_EQ(note(8, 5), row("** item"));
}

TEST_F(CarryForwardTest, NothingMarkedLeavesLastCarryDateAndTheNextStartLooksAgain) {
  // "19920801" sorts before today's "19920805", so the carry is due and goes on to look at the
  // notes.
  start_with("**", "19920801");
  note_on(4, row("no marker here"));
  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kNothingMarked);
  EXPECT_EQ(stored_date(param::last_carry_date), "19920801");
  EXPECT_EQ(note(8, 5), std::nullopt);

  Database* db = db_open("planifex");
  DbIndex* index = db_index(db, "date & time");
  ASSERT_EQ(db_find(db, index, {"N", "19920804"}), 2);
  ASSERT_EQ(db_update(db, index, records::note_record("19920804", row("** added"))), 1);
  db_close(db);
  EXPECT_TRUE(parameters_load(settings, colour_question));
  // The same day's second try gets through because the first left last_carry_date at the 1st; had
  // it written today's date, the row added since would have been missed.
  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kCarried);
  EXPECT_EQ(note(8, 5), row("** added"));
}

TEST_F(CarryForwardTest, ADateSetBackCarriesNothing) {
  // Keys are compared as text, and "19920810" is not less than "19920805", so the carry returns
  // before it opens the store.
  start_with("**", "19920810");
  note_on(4, row("** item"));
  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kAlreadyCarried);
  EXPECT_EQ(note(8, 5), std::nullopt);
  EXPECT_EQ(stored_date(param::last_carry_date), "19920810");
}

TEST_F(CarryForwardTest, ANewDatabaseHasNothingToCarry) {
  start_with();
  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kNoEarlierNote);
  // Without an earlier note the carry returns before it builds any new settings, so the stored
  // date keeps its blanks.
  EXPECT_EQ(stored_date(param::last_carry_date), std::string(8, ' '));
}

TEST_F(CarryForwardTest, ThirtyMarkedRowsAreAllCarriedInOrder) {
  start_with();
  std::vector<std::string> earlier;
  std::vector<std::string> marked;
  // Marked and plain rows alternate, so the order and the choice are both tested over 60 rows. The
  // 30 carried ones take 30 * 74 = 2,220 characters, far below the buffer's limit.
  for (int i = 0; i < 30; ++i) {
    marked.push_back("** item " + std::to_string(i));
    earlier.push_back(marked.back());
    earlier.push_back("plain " + std::to_string(i));
  }
  note_on(4, rows(earlier));
  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kCarried);
  EXPECT_EQ(note(8, 5), rows(marked));
}

TEST_F(CarryForwardTest, TodaysLongNoteIsKeptWholeWithTheRowsThatFit) {
  start_with();
  std::vector<std::string> marked;
  for (int i = 0; i < 30; ++i) marked.push_back("** item " + std::to_string(i));
  note_on(4, rows(marked));
  std::vector<std::string> long_note;
  for (int i = 0; i < 150; ++i) long_note.push_back("today " + std::to_string(i));
  // 150 rows of 74 are 11,100 characters, and the unpadded last row adds 16, so the length is not
  // a multiple of the row width.
  const std::string today_text = rows(long_note) + "a short last row";
  note_on(5, today_text);

  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kCarried);
  // 11,903 characters of room: ten rows fit before 11,116 characters.
  const std::size_t fit = (records::kNoteTextCapacity - today_text.size()) / kWidth;
  ASSERT_EQ(fit, 10u);
  const std::vector<std::string> first(marked.begin(), marked.begin() + 10);
  EXPECT_EQ(note(8, 5), rows(first) + today_text);
  EXPECT_EQ(note(8, 4), rows(marked));
}

TEST_F(CarryForwardTest, ATodaysNoteWithoutRoomForARowIsLeftAsItIs) {
  start_with();
  note_on(4, row("** item"));
  // Leaves 73 characters of room, one less than a row, so the division in the carry gives 0 rows.
  const std::string full(records::kNoteTextCapacity - kWidth + 1, 'x');
  note_on(5, full);
  EXPECT_EQ(*nag_carry_forward(settings), CarryOutcome::kNoRoom);
  EXPECT_EQ(note(8, 5), full);
  // The date stays unset, so a later start on the same day can try again once there is room.
  EXPECT_EQ(stored_date(param::last_carry_date), std::string(8, ' '));
}

TEST_F(CarryForwardTest, FailuresEndTheProgramWithTheirMessages) {
  start_with();
  note_on(4, row("** item"));
  // Every write fails: the new note cannot be added, an existing one cannot
  // be rewritten.
  const auto with_failing_writes = [this] {
    db_shutdown();
    // On the stack: the child ends while the carry's end is in hand, and
    // the engine's closing at exit still uses it.
    platform::FaultyFileSystem failing;
    // Reading still works, so the carry gets as far as its save; the messages expected below are
    // those of the save and not of the opening.
    failing.fail_writes_after(0);
    db::set_file_system(&failing);
    records_testing::end_as_main(records_testing::end_of(nag_carry_forward(settings)));
  };
  EXPECT_EQ(records_testing::output_of_ending(with_failing_writes, 1, directory),
            "\nError adding nag note");
  // With a note on the 5th the same failing save is reported as an update instead of an add. The
  // carry picks the message by whether today had a note when it read the day.
  note_on(5, row("today"));
  EXPECT_EQ(records_testing::output_of_ending(with_failing_writes, 1, directory),
            "\nError updating nag note");

  EXPECT_EQ(records_testing::output_of_end(
                [this] {
                  // With both files gone the opening itself fails, so the end comes before any
                  // note is looked up.
                  std::filesystem::remove("PLANIFEX.DB");
                  std::filesystem::remove("PLANIFEX.IDX");
                  return records_testing::end_of(nag_carry_forward(settings));
                },
                1, directory),
            "\nError reopening database for nag read");
}

}  // namespace
