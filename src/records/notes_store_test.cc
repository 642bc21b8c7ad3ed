// The notes store over a real "planifex" database: what each call finds and
// leaves in the files, the order of its visits, and the errors it gives
// (the step, the engine's number and the text) when the database or its
// index is missing.
#include "records/notes_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "records/note_record.h"
#include "records/parameter_block.h"
#include "records/records_testing.h"
#include "records/schema.h"
#include "records/settings_store.h"

namespace {

namespace fs = std::filesystem;
using records::NoteExpect;
using records::NotesStore;
using records::StoreStep;
using records::Visit;

// Each test works on database files of its own and mostly opens a new store for each command, as
// the program's commands do. saved() seeds notes through the store itself, and visited() records
// what each() shows as "date=text" strings. Where the stored records matter, the test closes its
// store and then dumps the files, so the check does not rest on the store's own reading. The
// settings store supplies the one record of another kind, which visits must leave out and save()
// may have to update.
class NotesStoreTest : public records_testing::SchemaDatabaseTest {
 protected:
  static NotesStore opened() {
    records::Result<NotesStore> store = NotesStore::open();
    // The error is read only when the check fails, since the message after << is not evaluated
    // otherwise.
    EXPECT_TRUE(store.ok()) << store.error().text;
    return std::move(*store);
  }
  // Saves the notes, each in a store of its own.
  static void saved(const std::vector<std::pair<std::string, std::string>>& notes) {
    for (const auto& [date, text] : notes) {
      // The temporary store ends with this statement, so the database is closed before the next
      // note opens it.
      ASSERT_TRUE(opened().save(date, text, NoteExpect::kAny).ok()) << date;
    }
  }
  static std::vector<std::string> visited(std::string_view first, std::string_view last,
                                          std::size_t stop_after = 100) {
    std::vector<std::string> seen;
    NotesStore store = opened();
    EXPECT_TRUE(store
                    .each(first, last,
                          [&](const records::DayNote& note) {
                            seen.push_back(std::string(note.date) + "=" + std::string(note.text));
                            // The note just recorded is counted, so a stop_after of 2 gives
                            // exactly two entries when there are enough notes.
                            return seen.size() >= stop_after ? Visit::kStop : Visit::kGoOn;
                          })
                    .ok());
    return seen;
  }
};

TEST_F(NotesStoreTest, SaveAddsThenReplacesAndReadGivesTheStoredRecord) {
  NotesStore store = opened();
  EXPECT_EQ(*store.has("20260105"), false);
  EXPECT_EQ(*store.read("20260105"), std::nullopt);
  ASSERT_TRUE(store.save("20260105", "first", NoteExpect::kAny).ok());
  // kExisting succeeds here only because the save before it added the note.
  ASSERT_TRUE(store.save("20260105", "second text", NoteExpect::kExisting).ok());
  EXPECT_EQ(*store.has("20260105"), true);
  EXPECT_EQ(*store.read("20260105"), "second text");
  // A record buffer of 100 bytes holds 3 bytes of the text (96 before it,
  // one for the terminator).
  EXPECT_EQ(*store.read("20260105", 100), "sec");
  // The store is closed before the dump reads the files.
  ASSERT_TRUE(store.close().ok());

  const std::vector<DbRecord> dumped = records_testing::dumped_records(directory.path());
  // One record, not two: the second save replaced the first text.
  ASSERT_EQ(dumped.size(), 1u);
  EXPECT_EQ(dumped[0], records::note_record("20260105", "second text"));
}

TEST_F(NotesStoreTest, AnExpectedNoteThatIsNotThereIsAnErrorAndNothingIsAdded) {
  NotesStore store = opened();
  const records::Status saved = store.save("20260105", "text", NoteExpect::kExisting);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().step, StoreStep::kFind);
  // The lookup itself did not fail, so the store supplies this number for the absent note.
  EXPECT_EQ(saved.error().number, kDbNoCurrentRecord);
  EXPECT_EQ(saved.error().text, "cannot write the note of 20260105");
  EXPECT_EQ(saved.error().reason(), db_error_text(kDbNoCurrentRecord));
  ASSERT_TRUE(store.close().ok());
  EXPECT_TRUE(records_testing::dumped_records(directory.path()).empty());
}

TEST_F(NotesStoreTest, SaveWritesTheSettingsInTheSameCommitWhenThereIsARecord) {
  records::ParameterRecord settings = records::parameters_defaults(false);
  // Without a settings record the note is written alone.
  ASSERT_TRUE(opened().save("20260105", "alone", NoteExpect::kAny, &settings).ok());
  EXPECT_EQ(records::SettingsStore::open()->load()->state, records::StoredSettings::State::kAbsent);

  ASSERT_TRUE(records::SettingsStore::open()->create(settings).ok());
  // This changes only the block in memory. The date can reach the stored settings only through the
  // save that follows.
  settings.set_fixed(records::param::last_note_date, "20260106");
  ASSERT_TRUE(opened().save("20260106", "with", NoteExpect::kAny, &settings).ok());
  const records::Result<records::StoredSettings> loaded = records::SettingsStore::open()->load();
  ASSERT_TRUE(loaded.ok());
  // The raw field is a range of characters, so it is made into a string before it is compared.
  const auto date = loaded->block.raw(records::param::last_note_date);
  EXPECT_EQ(std::string(date.begin(), date.end()), "20260106");
  EXPECT_EQ(*opened().read("20260106"), "with");
}

TEST_F(NotesStoreTest, RemoveDeletesTheDaysNoteAndSaysWhenThereWasNone) {
  saved({{"20260105", "a"}, {"20260106", "b"}});
  NotesStore store = opened();
  EXPECT_EQ(*store.remove("20260105"), true);
  // The second removal finds nothing and answers false, which is not an error.
  EXPECT_EQ(*store.remove("20260105"), false);
  EXPECT_EQ(*store.read("20260105"), std::nullopt);
  EXPECT_EQ(*store.read("20260106"), "b");
}

TEST_F(NotesStoreTest, ApplyAddsReplacesAndDeletesInOneCommit) {
  saved({{"20260105", "a"}, {"20260106", "b"}});
  // One change of each sort, out of date order: replace, delete, add, and delete a day that has no
  // note.
  const std::vector<records::NoteChange> changes = {
      {"20260106", "b2"}, {"20260105", std::nullopt}, {"20260107", "c"}, {"20260108", std::nullopt}};
  NotesStore store = opened();
  ASSERT_TRUE(store.apply(changes).ok());
  ASSERT_TRUE(store.close().ok());
  // The dump is in storage order: the new note may fill the deleted one's room.
  std::vector<DbRecord> dumped = records_testing::dumped_records(directory.path());
  std::sort(dumped.begin(), dumped.end());
  // Two notes less the deleted one plus the added one make 2; the deletion of 20260108 counts for
  // nothing.
  ASSERT_EQ(dumped.size(), 2u);
  EXPECT_EQ(dumped[0], records::note_record("20260106", "b2"));
  EXPECT_EQ(dumped[1], records::note_record("20260107", "c"));
}

TEST_F(NotesStoreTest, EachVisitsTheRangeInDateOrderAndStopsWhenTold) {
  records::ParameterRecord settings = records::parameters_defaults(false);
  // The settings record lies under the same index as the notes, so the cases with an open start
  // would show it if it were visited.
  ASSERT_TRUE(records::SettingsStore::open()->create(settings).ok());
  // The notes are saved out of date order, so the expected order can only come from the index.
  saved({{"20260110", "c"}, {"20251231", "a"}, {"20260101", "b"}, {"20270101", "d"}});
  // The cases cover a start on a note, a start in a gap with an end on a note, a range that holds
  // none, an open range, an early stop, and a start after the last note.
  const struct Case {
    const char* first;
    const char* last;
    std::size_t stop_after;
    std::vector<std::string> seen;
  } cases[] = {
      {"20260101", "20261231", 100, {"20260101=b", "20260110=c"}},
      {"20260102", "20260110", 100, {"20260110=c"}},
      {"20260111", "20261231", 100, {}},
      {"", "\xFF", 100, {"20251231=a", "20260101=b", "20260110=c", "20270101=d"}},
      {"", "\xFF", 2, {"20251231=a", "20260101=b"}},
      {"20270102", "\xFF", 100, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(visited(c.first, c.last, c.stop_after), c.seen) << c.first << "-" << c.last;
  }
  std::vector<std::string> scanned;
  ASSERT_TRUE(opened()
                  .scan(
                      [&](const records::DayNote& note) {
                        scanned.emplace_back(note.text);
                        return Visit::kGoOn;
                      },
                      98)
                  .ok());
  // A record buffer of 98 bytes holds one byte of each text.
  EXPECT_EQ(scanned, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(NotesStoreTest, LatestBeforeIsTheNoteOfTheLatestEarlierDay) {
  ASSERT_TRUE(records::SettingsStore::open()->create(records::parameters_defaults(false)).ok());
  saved({{"20260101", "one"}, {"20260110", "ten"}});
  const struct Case {
    const char* date;
    std::optional<std::string> day;
    std::optional<std::string> text;
  } cases[] = {
      {"20260111", "20260110", "ten"},
      {"20260110", "20260101", "one"},
      {"20260105", "20260101", "one"},
      // Before the first note lies the settings record: no note.
      {"20260101", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = opened().latest_before(c.date);
    ASSERT_TRUE(found.ok()) << c.date;
    // An absent note is turned into an absent day, so one comparison serves both outcomes.
    EXPECT_EQ(found->has_value() ? std::optional((*found)->date) : std::nullopt, c.day) << c.date;
    EXPECT_EQ(found->has_value() ? std::optional((*found)->text) : std::nullopt, c.text) << c.date;
  }
  // In an empty database there is nothing before any day.
  fs::remove("PLANIFEX.DB");
  fs::remove("PLANIFEX.IDX");
  // SetUp() runs again because the removed files leave no database to open. No store is open at
  // this point: each one above was a temporary.
  SchemaDatabaseTest::SetUp();
  EXPECT_EQ(*opened().latest_before("20260101"), std::nullopt);
}

TEST_F(NotesStoreTest, AMissingDatabaseOrIndexIsAnErrorOfItsStep) {
  fs::remove("PLANIFEX.IDX");
  {
    // Opening succeeds without the index file. The missing index shows only at the first lookup,
    // so the error belongs to that step.
    NotesStore store = opened();
    const auto read = store.read("20260105");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().step, StoreStep::kIndex);
    EXPECT_EQ(read.error().number, kDbIndexFileCorrupt);
    EXPECT_EQ(read.error().text,
              "cannot read the note of 20260105: the database has no index to find it by");
    // Writing fails in the same way, because save() has to look the day up first.
    EXPECT_FALSE(store.save("20260105", "x", NoteExpect::kAny).ok());
  }
  // The block above has ended its store, so the database is closed before its file is removed.
  fs::remove("PLANIFEX.DB");
  const records::Result<NotesStore> store = NotesStore::open();
  ASSERT_FALSE(store.ok());
  EXPECT_EQ(store.error().step, StoreStep::kOpen);
  EXPECT_EQ(store.error().number, kDbFileNotFound);
  EXPECT_EQ(store.error().text, "cannot open the database");
  // The system's error number is only required to be set; its value is left open.
  EXPECT_NE(store.error().os_error, 0);
  EXPECT_EQ(store.error().reason_with_cause(), db_error_text(kDbFileNotFound));
}

}  // namespace
