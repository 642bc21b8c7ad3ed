// A day's note on real database files: what is written back, what is not,
// the note mark and last_note_date; a note that cannot be written goes to
// its rescue file, a disk error on which asks Abort or Retry.
#include "editor/day_note.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_state.h"
#include "app/calendar_testing.h"
#include "app/month_grid.h"
#include "app/parameter_record.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "editor/editor_keys.h"
#include "platform/bios_keys.h"
#include "platform/os/file_system.h"
#include "platform/os/os.h"
#include "records/note_record.h"
#include "records/records_testing.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"

namespace {

using calendar_testing::CalendarTest;
namespace keys = platform::keys;

std::string row(std::string_view text) {
  std::string padded(text);
  padded.resize(records::kNoteRowWidth, ' ');
  return padded;
}

class DayNoteTest : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    // The parameter record, as start-up stores it.
    Database* db = db_open("planifex");
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db_add(db, db_index(db, "date & time"),
                     {"PARAMETR", "hhmmss", std::string(77, ' '), "A", parameters().stored_text()}),
              1);
    db_close(db);
    show_month({1992, 8, 3});
  }

  // The stored note of a day: its five fields, or none.
  static std::optional<DbRecord> stored(int day) {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    std::optional<DbRecord> out;
    if (db_find(db, index, {"N", date_key(1992, 8, day)}) == 2) {
      DbRecord record;
      if (db_read(db, index, record) == 1) out = record;
    }
    db_close(db);
    return out;
  }

  // The stored parameter block.
  static ParameterRecord stored_parameters() {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    DbRecord record;
    if (db_find(db, index, {"A", "PARAMETR"}) == 2) db_read(db, index, record);
    db_close(db);
    return ParameterRecord::from_stored(record.size() > 4 ? record[4] : std::string());
  }

  void store_note(int day, const std::string& text) { add_note(1992, 8, day, text); }
  void edit(int day) {
    day_move_to(day);
    note_edit_day();
  }
};

TEST_F(DayNoteTest, UnchangedNewNoteWritesNothing) {
  console.key(keys::Esc);
  edit(5);
  EXPECT_FALSE(stored(5).has_value());
  EXPECT_EQ(month_state().note_flags[day_cell(5) + 1], 0);
  EXPECT_EQ(stored_parameters().text(param::last_note_date), std::string(8, ' '));
}

TEST_F(DayNoteTest, TypedNoteIsStoredAsRowsAndMarksTheDay) {
  console.text("Dentist at ten").key(keys::Enter).text("Bring the forms").key(keys::Esc);
  edit(5);
  const auto record = stored(5);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ((*record)[0], "19920805");
  EXPECT_EQ((*record)[1], "hhmmss");
  EXPECT_EQ((*record)[2], std::string(77, ' '));
  EXPECT_EQ((*record)[3], "N");
  EXPECT_EQ((*record)[4], row("Dentist at ten") + row("Bring the forms"));
  EXPECT_EQ(month_state().note_flags[day_cell(5) + 1], 1);
  const GridCell& cell = grid_cells()[day_cell(5)];
  EXPECT_EQ(screen_testing::char_at(cell.row + 2, cell.col + 1), 0x0D);
  EXPECT_EQ(std::string(stored_parameters().text(param::last_note_date).substr(0, 8)), "19920805");
  EXPECT_EQ(std::string(parameters().text(param::last_note_date).substr(0, 8)), "19920805");
}

TEST_F(DayNoteTest, EmptiedNoteStaysStoredEmptyWithItsMark) {
  store_note(7, row("x"));
  show_month({1992, 8, 3});
  console.key(keys::Del).key(keys::Esc);
  edit(7);
  const auto record = stored(7);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ((*record)[4], "");
  EXPECT_EQ(month_state().note_flags[day_cell(7) + 1], 1);
}

TEST_F(DayNoteTest, RowsFarApartAreWrittenBackWhole) {
  std::string text(159 * records::kNoteRowWidth, ' ');
  for (int r : {1, 2, 3, 150, 151, 158}) {
    const std::string label = "row " + std::to_string(r + 1000);
    text.replace(static_cast<std::size_t>(r) * records::kNoteRowWidth, label.size(), label);
  }
  store_note(9, records::note_text_trim(text));
  show_month({1992, 8, 3});
  // A change on the first row: type a character, then take it back.
  console.text("z").key(keys::Backspace).key(keys::Esc);
  edit(9);
  const auto record = stored(9);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ((*record)[4], records::note_text_trim(text));
  EXPECT_EQ((*record)[4].size(), 159u * records::kNoteRowWidth);
}

TEST_F(DayNoteTest, RowsBeyondTheEditorAreKept) {
  // An imported note of 160 rows and a part (the import's limit is 11,902
  // characters); the editor holds 159 rows of it.
  std::string text;
  for (int r = 0; r < 160; ++r) text += row("line " + std::to_string(r));
  text += "the last, shorter row";
  store_note(11, text);
  show_month({1992, 8, 3});
  console.text("A").key(keys::Esc);
  edit(11);
  const auto record = stored(11);
  ASSERT_TRUE(record.has_value());
  const std::string& saved = (*record)[4];
  ASSERT_EQ(saved.size(), text.size());
  EXPECT_EQ(saved.substr(0, 6), "Aine 0");  // typed over the first character
  EXPECT_EQ(saved.substr(159 * records::kNoteRowWidth), text.substr(159 * records::kNoteRowWidth));
}

TEST_F(DayNoteTest, TheLongestNoteTheBufferHoldsIsSavedWhole) {
  // 11,903 characters: the 12,000-byte record buffer less the 96 bytes
  // before the text and the terminator. Its last character must survive a
  // load and a save.
  std::string text;
  for (int r = 0; text.size() < records::kNoteTextCapacity; ++r)
    text += row("line " + std::to_string(r));
  text.resize(records::kNoteTextCapacity - 1);
  text += 'Z';
  store_note(12, text);
  show_month({1992, 8, 3});
  console.text("A").key(keys::Esc);
  edit(12);
  const auto record = stored(12);
  ASSERT_TRUE(record.has_value());
  const std::string& saved = (*record)[4];
  ASSERT_EQ(saved.size(), records::kNoteTextCapacity);
  EXPECT_EQ(saved.back(), 'Z');
  EXPECT_EQ(saved.substr(1), text.substr(1));
}

TEST_F(DayNoteTest, LastNoteDateFollowsTheSavedNoteEvenWhenEarlier) {
  console.text("later").key(keys::Esc);
  edit(20);
  console.text("earlier").key(keys::Esc);
  edit(4);
  EXPECT_EQ(std::string(stored_parameters().text(param::last_note_date).substr(0, 8)), "19920804");
  console.key(keys::Esc);
  edit(25);
  EXPECT_EQ(std::string(stored_parameters().text(param::last_note_date).substr(0, 8)), "19920804");
}

TEST_F(DayNoteTest, NoteThatCannotBeWrittenIsSavedToItsExportFile) {
  console.text("Call the bank").key(keys::Esc);
  EXPECT_EXIT(
      {
        // Every write of the database fails from here on. The file system
        // lives on the stack: the program ends inside edit(), and the
        // engine's closing at exit still uses it.
        db_shutdown();
        platform::FaultyFileSystem failing;
        failing.fail_writes_after(0);
        db::set_file_system(&failing);
        edit(13);
      },
      ::testing::ExitedWithCode(1), "");
  std::ifstream rescued(directory / "08131992.EXP");
  ASSERT_TRUE(rescued.good());
  std::string line;
  std::getline(rescued, line);
  EXPECT_EQ(line, "Call the bank");
  EXPECT_FALSE(stored(13).has_value());
}

TEST_F(DayNoteTest, WithoutTheDatabaseTheEditorEndsTheProgram) {
  std::filesystem::remove("PLANIFEX.DB");
  std::filesystem::remove("PLANIFEX.IDX");
  EXPECT_EQ(records_testing::output_of_ending([this] { edit(5); }, 1, directory),
            "\nError reopening database in procentr.c");
}

TEST_F(DayNoteTest, TheEditorObeysTheKeysOfTheSettings) {
  // Leaving is moved from ESC to Ctrl-Z; ESC then leaves no more.
  parameters().set_editor_key(static_cast<int>(EditorKey::Leave), platform::keys::ctrl('z'));
  console.text("ab").key(keys::Esc).text("c").key(platform::keys::ctrl('z'));
  edit(15);
  const auto record = stored(15);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ((*record)[4].substr(0, 3), "abc");
  EXPECT_TRUE(console.script_empty());
}

TEST_F(DayNoteTest, ARescueFileOnAFullDiskAsksAbortOrRetry) {
  console.text("Call the bank").key(keys::Esc).idle().key(keys::typed('r'));
  const std::string output = records_testing::output_of_ending(
      [this] {
        db_shutdown();
        platform::FaultyFileSystem failing;
        failing.fail_writes_after(0);
        db::set_file_system(&failing);
        platform::FaultyFileSystem full;
        full.refuse("08131992.EXP", ENOSPC);
        platform::ScopedOs os;
        os.use(full);
        // The window says what it says; the disk has room again for Retry.
        kbd_idle_set([&] {
          const screen_testing::ScreenPos at = screen_testing::find_text(" Write fault error on ");
          if (at.found()) std::printf("[%s]", screen_testing::row_text(at.row, at.col, 22).c_str());
          full.clear_faults();
        });
        edit(13);
      },
      1, directory);
  EXPECT_EQ(output.substr(0, 24), "[ Write fault error on ]");
  EXPECT_NE(output.find("\nThe note was saved in the file 08131992.EXP\n"), std::string::npos)
      << output;
  std::ifstream rescued(directory / "08131992.EXP");
  std::string line;
  std::getline(rescued, line);
  EXPECT_EQ(line, "Call the bank");
}

}  // namespace
