// A day's note on real database files: what is written back, what is not,
// the note mark and last_note_date; a note that cannot be written goes to
// its rescue file, a disk error on which asks Abort or Retry.
#include "editor/day_note.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "calendar/calendar_testing.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "db/db_names.h"
#include "editor/editor_keys.h"
#include "platform/bios_keys.h"
#include "platform/os/file_system.h"
#include "platform/os/os.h"
#include "platform/signals.h"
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
                     {"PARAMETR", "hhmmss", std::string(77, ' '), "A", settings.stored_text()}),
              1);
    db_close(db);
    show_month({1992, 8, 3});
  }

  // Runs the steps with every write of the database failing. The file
  // system lives on this stack frame: the program ends inside the steps,
  // and the engine's closing at exit still uses it.
  template <typename Steps>
  static void with_unwritable_database(Steps&& steps) {
    db_shutdown();
    platform::FaultyFileSystem failing;
    failing.fail_writes_after(0);
    db::set_file_system(&failing);
    steps();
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
  records::Outcome<> edit(int day) {
    day_move_to(month_view(), day);
    return note_edit_day(highlighted, settings, loop.calendar_window);
  }
};

TEST_F(DayNoteTest, UnchangedNewNoteWritesNothing) {
  console.key(keys::Esc);
  EXPECT_TRUE(edit(5));
  EXPECT_FALSE(stored(5).has_value());
  EXPECT_EQ(month_state().note_flags[day_cell(5) + 1], 0);
  EXPECT_EQ(stored_parameters().text(param::last_note_date), std::string(8, ' '));
}

TEST_F(DayNoteTest, TypedNoteIsStoredAsRowsAndMarksTheDay) {
  console.text("Dentist at ten").key(keys::Enter).text("Bring the forms").key(keys::Esc);
  EXPECT_TRUE(edit(5));
  const auto record = stored(5);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ((*record)[0], "19920805");
  EXPECT_EQ((*record)[1], "hhmmss");
  EXPECT_EQ((*record)[2], std::string(77, ' '));
  EXPECT_EQ((*record)[3], "N");
  EXPECT_EQ((*record)[4], row("Dentist at ten") + row("Bring the forms"));
  EXPECT_EQ(month_state().note_flags[day_cell(5) + 1], 1);
  EXPECT_EQ(month_state().mark_attr[day_cell(5)], 0x7E);
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  const GridCell& cell = grid_cells()[day_cell(5)];
  EXPECT_EQ(screen_testing::char_at(cell.row + 2, cell.col + 1), 0x0D);
  EXPECT_EQ(screen_testing::attr_at(cell.row + 2, cell.col + 1), 0x7E);
  EXPECT_EQ(std::string(stored_parameters().text(param::last_note_date).substr(0, 8)), "19920805");
  EXPECT_EQ(std::string(settings.text(param::last_note_date).substr(0, 8)), "19920805");
}

TEST_F(DayNoteTest, EmptiedNoteStaysStoredEmptyWithItsMark) {
  store_note(7, row("x"));
  show_month({1992, 8, 3});
  console.key(keys::Del).key(keys::Esc);
  EXPECT_TRUE(edit(7));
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
  EXPECT_TRUE(edit(9));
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
  EXPECT_TRUE(edit(11));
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
  EXPECT_TRUE(edit(12));
  const auto record = stored(12);
  ASSERT_TRUE(record.has_value());
  const std::string& saved = (*record)[4];
  ASSERT_EQ(saved.size(), records::kNoteTextCapacity);
  EXPECT_EQ(saved.back(), 'Z');
  EXPECT_EQ(saved.substr(1), text.substr(1));
}

TEST_F(DayNoteTest, LastNoteDateFollowsTheSavedNoteEvenWhenEarlier) {
  console.text("later").key(keys::Esc);
  EXPECT_TRUE(edit(20));
  console.text("earlier").key(keys::Esc);
  EXPECT_TRUE(edit(4));
  EXPECT_EQ(std::string(stored_parameters().text(param::last_note_date).substr(0, 8)), "19920804");
  console.key(keys::Esc);
  EXPECT_TRUE(edit(25));
  EXPECT_EQ(std::string(stored_parameters().text(param::last_note_date).substr(0, 8)), "19920804");
}

TEST_F(DayNoteTest, NoteThatCannotBeWrittenIsSavedToItsExportFile) {
  console.text("Call the bank").key(keys::Esc);
  EXPECT_EXIT(with_unwritable_database([this] { records_testing::end_as_main(edit(13)); }),
              ::testing::ExitedWithCode(1), "");
  std::ifstream rescued(directory / "08131992.EXP");
  ASSERT_TRUE(rescued.good());
  std::string line;
  std::getline(rescued, line);
  EXPECT_EQ(line, "Call the bank");
  EXPECT_FALSE(stored(13).has_value());
}

// Passes everything to the real files, but from the n-th open of the
// database's journal on, a journal is there that cannot be read: one that
// appears while the editor is open.
class JournalAppearing final : public platform::ForwardingFileSystem {
 public:
  JournalAppearing(std::string journal, int from)
      : ForwardingFileSystem(platform::posix_file_system()),
        journal_(std::move(journal)),
        from_(from) {}
  platform::OsResult<std::unique_ptr<platform::File>> open(const std::string& path,
                                                           platform::OpenMode mode) override {
    if (path == journal_ && ++opens_ >= from_ && from_ > 0) return platform::OsError{EACCES};
    return base_.open(path, mode);
  }
  int opens() const { return opens_; }

 private:
  std::string journal_;
  int from_;
  int opens_ = 0;
};

TEST_F(DayNoteTest, AJournalThatCannotBeDealtWithAppearingWhileEditingKeepsTheText) {
  const std::string journal = (directory / "PLANIFEX.JNL").string();
  int opens = 0;
  {
    // How often an edit and its save look for a journal.
    db_shutdown();
    JournalAppearing counting(journal, 0);
    db::set_file_system(&counting);
    console.text("x").key(keys::Esc);
    EXPECT_TRUE(edit(14));
    opens = counting.opens();
    db_shutdown();
    db::set_file_system(nullptr);
  }
  ASSERT_GE(opens, 2);
  console.text("Call the bank").key(keys::Esc);
  const std::string output = records_testing::output_of_ending(
      [&] {
        db_shutdown();
        JournalAppearing appearing(journal, opens);  // at the save's open
        db::set_file_system(&appearing);
        records_testing::end_as_main(edit(13));
      },
      1, directory);
  EXPECT_NE(output.find("the journal " + journal +
                        " cannot be dealt with (it cannot be read) (permission denied)"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("\nThe note was saved in the file " +
                        (directory / "08131992.EXP").string() + "\n"),
            std::string::npos)
      << output;
  std::ifstream rescued(directory / "08131992.EXP");
  std::string line;
  std::getline(rescued, line);
  EXPECT_EQ(line, "Call the bank");
  EXPECT_FALSE(stored(13).has_value());
}

TEST_F(DayNoteTest, ARescueFileThatCannotBeBesideTheDatabaseGoesToTheStartDirectory) {
  // The database lives in store/, where no file may be made; the program
  // was started in the test's directory.
  db_shutdown();
  const std::filesystem::path store = directory / "store";
  std::filesystem::create_directory(store);
  std::filesystem::rename(directory / "PLANIFEX.DB", store / "PLANIFEX.DB");
  std::filesystem::rename(directory / "PLANIFEX.IDX", store / "PLANIFEX.IDX");
  db::database_directory_set(store.string());
  console.text("Call the bank").key(keys::Esc);
  const std::string output = records_testing::output_of_ending(
      [&] {
        platform::FaultyFileSystem files;
        files.refuse((store / "08131992.EXP").string(), EACCES);
        platform::ScopedOs os;
        os.use(files);
        with_unwritable_database([this] { records_testing::end_as_main(edit(13)); });
      },
      1, directory);
  EXPECT_NE(output.find("\nThe note was saved in the file " +
                        (directory / "08131992.EXP").string() + "\n"),
            std::string::npos)
      << output;
  EXPECT_FALSE(std::filesystem::exists(store / "08131992.EXP"));
  std::ifstream rescued(directory / "08131992.EXP");
  std::string line;
  std::getline(rescued, line);
  EXPECT_EQ(line, "Call the bank");
}

TEST_F(DayNoteTest, TheRescueFileIsNeverWrittenThroughALinkOrOverAFile) {
  std::ofstream(directory / "victim") << "keep";
  std::filesystem::create_symlink(directory / "victim", directory / "08131992.EXP");
  std::ofstream(directory / "08131992.E01") << "an older rescue";
  console.text("Call the bank").key(keys::Esc);
  EXPECT_EXIT(with_unwritable_database([this] { records_testing::end_as_main(edit(13)); }),
              ::testing::ExitedWithCode(1), "");
  std::ifstream victim(directory / "victim");
  std::string kept;
  std::getline(victim, kept);
  EXPECT_EQ(kept, "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(directory / "08131992.EXP"));
  std::ifstream rescued(directory / "08131992.E02");
  std::string line;
  std::getline(rescued, line);
  EXPECT_EQ(line, "Call the bank");
  struct stat st;
  ASSERT_EQ(::stat((directory / "08131992.E02").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DayNoteTest, WhenNeitherTheNoteNorItsRescueCanBeWrittenTheEditorStaysOpen) {
  // The first commit and the first rescue write fail (a full disk: the
  // disk error window, answered Abort); the next try, after the user made
  // room, succeeds.
  db_shutdown();
  platform::FaultyFileSystem engine_files;
  engine_files.fail_write_at(1);
  db::set_file_system(&engine_files);
  platform::FaultyFileSystem files;
  files.fail_write_at(1);
  platform::ScopedOs os;
  os.use(files);
  bool disk_error_shown = false;
  kbd_idle_set([&] {
    disk_error_shown =
        disk_error_shown || screen_testing::screen_contains(" Write fault error on ");
  });
  console.text("Call the bank")
      .key(keys::Esc)
      .idle()
      .key(keys::typed('a'))
      .key(keys::Space)
      .key(keys::Esc);
  EXPECT_TRUE(edit(13));
  EXPECT_TRUE(disk_error_shown);
  db_shutdown();
  db::set_file_system(nullptr);
  EXPECT_TRUE(console.script_empty());
  EXPECT_EQ(console.beeps(), 1);  // the message, which a key took away
  const auto record = stored(13);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ((*record)[4], row("Call the bank"));
  EXPECT_FALSE(std::filesystem::exists(directory / "08131992.EXP"));
  EXPECT_EQ(month_state().note_flags[day_cell(13) + 1], 1);
}

TEST_F(DayNoteTest, ANoteThatCannotBeSavedIsToldItsCauseAndWhatToDo) {
  struct Case {
    int error;  // of every new file in the directory (the journal, the rescue files)
    bool asks;  // the rescue file's disk error window, answered Abort
    const char* cause;
    std::string remedy;
  };
  const std::string folder = directory.string();
  const std::string allow = "Allow writing in " + folder + ", then leave the editor again.";
  const Case cases[] = {
      {EACCES, false, "(permission denied)", allow},
      {EPERM, false, "(operation not permitted)", allow},
      {EROFS, true, "(read-only file system)", allow},
      {ENOSPC, true, "(no space left on device)",
       "Free some disk space, then leave the editor again."},
      {EIO, true, "(input/output error)", "Leave the editor again to try once more."},
  };
  // Each case on a day of its own, as a new note.
  int day = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    ++day;
    char rescue_name[16];
    std::snprintf(rescue_name, sizeof rescue_name, "08%02d1992.EXP", day);
    db_shutdown();
    platform::FaultyFileSystem engine_files;
    engine_files.refuse_creation((directory / "PLANIFEX.JNL").string(), c.error);
    db::set_file_system(&engine_files);
    platform::FaultyFileSystem files;
    files.refuse_creation((directory / rescue_name).string(), c.error);
    platform::ScopedOs os;
    os.use(files);
    // What the message window says; once it showed, the cause goes, a key
    // takes the window away and the editor is left again.
    bool shown = false;
    bool names_the_folder = false;
    bool names_the_cause = false;
    bool gives_the_remedy = false;
    bool speaks_of_disk_space = false;
    kbd_idle_set([&] {
      if (shown || !screen_testing::screen_contains("No rescue file could be written")) return;
      shown = true;
      names_the_folder = screen_testing::screen_contains("The note could not be saved in " +
                                                         folder + ":");
      names_the_cause = screen_testing::screen_contains(c.cause);
      gives_the_remedy = screen_testing::screen_contains(c.remedy);
      speaks_of_disk_space = screen_testing::screen_contains("disk space");
      engine_files.refuse_creation((directory / "PLANIFEX.JNL").string(), 0);
    });
    console.text("Call the bank").key(keys::Esc);
    if (c.asks) console.idle().key(keys::typed('a'));
    console.idle().key(keys::Space).key(keys::Esc);
    EXPECT_TRUE(edit(day));
    db_shutdown();
    db::set_file_system(nullptr);
    kbd_idle_set({});
    EXPECT_TRUE(console.script_empty());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(names_the_folder);
    EXPECT_TRUE(names_the_cause);
    EXPECT_TRUE(gives_the_remedy);
    EXPECT_EQ(speaks_of_disk_space, c.error == ENOSPC);
    const auto record = stored(day);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)[4], row("Call the bank"));
  }
}

// A console whose terminal goes away (or whose user presses Ctrl-C) once
// its script is used up.
class InterruptingConsole final : public platform::ConsoleBackend {
 public:
  InterruptingConsole(platform::ScriptedConsole& script, void (*interrupt)())
      : script_(script), interrupt_(interrupt) {}
  void present(const platform::VideoMemory& screen) override { script_.present(screen); }
  std::optional<platform::ConsoleEvent> next_event(int timeout_ms) override {
    if (script_.script_empty() && !interrupted_) {
      interrupted_ = true;
      interrupt_();
      return std::nullopt;
    }
    return script_.next_event(timeout_ms);
  }
  void suspend() override {}
  void resume() override {}
  void beep() override {}
  bool has_colour() const override { return true; }
  bool scroll_lock() const override { return false; }
  bool has_mouse() const override { return true; }

 private:
  platform::ScriptedConsole& script_;
  void (*interrupt_)();
  bool interrupted_ = false;
};

class DayNoteInterruptionTest : public DayNoteTest {
 protected:
  // Types the text (and the keys after it), lets the interruption come and
  // answers whether the program was then ended.
  bool interrupted(void (*interrupt)(), int day) {
    InterruptingConsole interrupting(console, interrupt);
    platform::attach_console(interrupting);
    int ended = 0;
    kbd_terminate_handler_set([&] { ++ended; });
    kbd_break_handler_set([&] { ++ended; });
    EXPECT_TRUE(edit(day));
    platform::attach_console(console);
    platform::signal_reset_for_tests();
    return ended == 1;
  }
  void expect_saved(int day) {
    const auto record = stored(day);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)[4], row("Unsaved words"));
    EXPECT_EQ(std::string(stored_parameters().text(param::last_note_date).substr(0, 8)),
              date_key(1992, 8, day));
  }
};

TEST_F(DayNoteInterruptionTest, CtrlCAndAHangUpSaveTheOpenNoteBeforeTheProgramEnds) {
  console.text("Unsaved words");
  EXPECT_TRUE(interrupted(platform::signal_simulate_break, 20));
  expect_saved(20);
  // A hang-up comes once in a run.
  console.text("Unsaved words");
  EXPECT_TRUE(interrupted(platform::signal_simulate_terminate, 21));
  expect_saved(21);
}

TEST_F(DayNoteInterruptionTest, AHangUpInADialogOfTheEditorSavesTheNoteToo) {
  console.text("Unsaved words").key(keys::F1);
  EXPECT_TRUE(interrupted(platform::signal_simulate_terminate, 22));
  expect_saved(22);
}

TEST_F(DayNoteInterruptionTest, AnUnchangedNoteIsLeftAsItWas) {
  EXPECT_TRUE(interrupted(platform::signal_simulate_terminate, 23));
  EXPECT_FALSE(stored(23).has_value());
}

TEST_F(DayNoteTest, WithoutTheDatabaseTheEditorEndsTheProgram) {
  std::filesystem::remove("PLANIFEX.DB");
  std::filesystem::remove("PLANIFEX.IDX");
  EXPECT_EQ(records_testing::output_of_end([this] { return edit(5); }, 1, directory),
            "\nError reopening database in procentr.c");
}

TEST_F(DayNoteTest, TheEditorObeysTheKeysOfTheSettings) {
  // Leaving is moved from ESC to Ctrl-Z; ESC then leaves no more.
  settings.set_editor_key(static_cast<int>(EditorKey::Leave), platform::keys::ctrl('z'));
  console.text("ab").key(keys::Esc).text("c").key(platform::keys::ctrl('z'));
  EXPECT_TRUE(edit(15));
  const auto record = stored(15);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ((*record)[4].substr(0, 3), "abc");
  EXPECT_TRUE(console.script_empty());
}

TEST_F(DayNoteTest, ARescueFileOnAFullDiskAsksAbortOrRetry) {
  console.text("Call the bank").key(keys::Esc).idle().key(keys::typed('r'));
  const std::string output = records_testing::output_of_ending(
      [this] {
        platform::FaultyFileSystem full;
        full.refuse((directory / "08131992.EXP").string(), ENOSPC);
        platform::ScopedOs os;
        os.use(full);
        // The window says what it says; the disk has room again for Retry.
        kbd_idle_set([&] {
          const screen_testing::ScreenPos at = screen_testing::find_text(" Write fault error on ");
          if (at.found()) std::printf("[%s]", screen_testing::row_text(at.row, at.col, 22).c_str());
          full.clear_faults();
        });
        with_unwritable_database([this] { records_testing::end_as_main(edit(13)); });
      },
      1, directory);
  EXPECT_EQ(output.substr(0, 24), "[ Write fault error on ]");
  EXPECT_NE(output.find("\nThe note was saved in the file " +
                        (directory / "08131992.EXP").string() + "\n"),
            std::string::npos)
      << output;
  std::ifstream rescued(directory / "08131992.EXP");
  std::string line;
  std::getline(rescued, line);
  EXPECT_EQ(line, "Call the bank");
}

}  // namespace
