// The notes and a vdir in step: each way a change can come, both sides
// changed, items made elsewhere, texts a note cannot hold, the restore of a
// deleted note, a sync with nothing changed, and a sync cut short at every
// write of its own files.
#include "sync/vdir_sync.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ical/calendar_reader.h"
#include "ical/calendar_writer.h"
#include "ical/item_names.h"
#include "platform/os/file_system.h"
#include "platform/os/os.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/records_testing.h"
#include "sync/vdir_state.h"

namespace calsync {
namespace {

namespace fs = std::filesystem;

// Drives vdir_sync and vdir_restore against a test database and a vdir on disk, then checks the
// counts they return, the stored notes and the files read back as iCalendar. A test usually saves
// notes, syncs once so that the state file records what both sides hold, changes one side or both,
// and syncs again; without that first sync there is no base to tell a change from a new text. The
// fixture holds the request, so the syncs of one test share the state and restore files, while
// each sync opens its own store.
std::string row(std::string_view text) { return records_testing::note_row(text); }

// The base fixture supplies the database and the directory; this one adds the vdir, the request
// and the database's identity, from which the names and UIDs of the notes' files are made.
class VdirSyncTest : public records_testing::SchemaDatabaseTest {
 protected:
  void SetUp() override {
    // Comes first, since the lines below use the base's directory and open its database.
    records_testing::SchemaDatabaseTest::SetUp();
    vdir_ = directory.path() / "vdir";
    fs::create_directories(vdir_);
    request_.vdir = vdir_.string();
    request_.state_path = (directory.path() / "PLANIFEX.SYN").string();
    request_.restore_path = (directory.path() / "PLANIFEX.RST").string();
    // A fixed time, so that the files written do not depend on the clock.
    request_.stamp = 1798984800;
    identity_ = records::NotesStore::open()->identity();
  }

  // Returns void because ASSERT_TRUE needs that, and a failure leaves this helper but not the test
  // that called it. The store is a temporary that is gone at the end of the statement, so none of
  // it is still open when vdir_sync opens its own.
  static void save(const std::string& date, const std::string& text) {
    ASSERT_TRUE(records::NotesStore::open()->save(date, text, records::NoteExpect::kAny).ok());
  }
  // Gives the stored text as the database has it, or nullopt for a day without a note.
  static std::optional<std::string> note(const std::string& date) {
    return *records::NotesStore::open()->read(date);
  }
  // A failed sync marks the test failed through EXPECT_TRUE and gives zero counts, so the test
  // goes on and its later checks may fail too.
  VdirSyncDone synced() {
    const Result<VdirSyncDone> done = vdir_sync(request_);
    EXPECT_TRUE(done.ok()) << done.error().text;
    return done.ok() ? *done : VdirSyncDone{};
  }
  // Builds the name as the sync's plan does for a note with no file yet: for "20270105" the UID
  // made of the identity and {2027, 1, 5}, then ".ics". A change to the naming in the plan has to
  // be made here as well.
  fs::path own_file(const std::string& date) const {
    return vdir_ / (ical::note_uid(identity_, {std::stoi(date.substr(0, 4)),
                                               std::stoi(date.substr(4, 2)),
                                               std::stoi(date.substr(6, 2))}) +
                    ".ics");
  }
  // The note text the day's file holds (its description as rows).
  std::string file_description(const std::string& date) const {
    // Binary, so that the line ends reach the reader as they are on disk. A file in which the
    // reader finds no item gives "(none)", which a check of the text then shows.
    std::ifstream in(own_file(date), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const ical::CalendarRead read = ical::read_calendar(all.str());
    return read.items.empty() ? std::string("(none)") : read.items[0].description;
  }
  // The day's file as another calendar changed it: the same UID, a new text.
  void change_file(const std::string& date, const std::string& stored_text) const {
    // With this database's identity the UID stays the note's own, so the sync takes the file as a
    // changed note and not as a foreign item. The other time stamp, 1, does not matter to the
    // plan, which compares the hash of the description's text.
    ical::CalendarWriter writer(ical::WriteOptions{identity_, ical::NoteShape::kEvent, 1});
    writer.add_note({std::stoi(date.substr(0, 4)), std::stoi(date.substr(4, 2)),
                     std::stoi(date.substr(6, 2))},
                    stored_text);
    std::ofstream(own_file(date), std::ios::binary | std::ios::trunc) << writer.text();
  }
  void write_file(const std::string& name, const std::string& text) const {
    std::ofstream(vdir_ / name, std::ios::binary | std::ios::trunc) << text;
  }

  fs::path vdir_;
  VdirSyncRequest request_;
  std::string identity_;
};

// Covers the note's side of the sync: new, changed and deleted notes reach the files, and between
// them a sync that returns early from its check of the commit, the identity and the files' stamps.
TEST_F(VdirSyncTest, NotesGoToTheirFilesAndANoChangeSyncReadsNothing) {
  save("20270105", row("Dentist") + row("at nine"));
  save("20270106", row("Shop"));
  const VdirSyncDone first = synced();
  EXPECT_EQ(first.files_written, 2);
  EXPECT_EQ(file_description("20270105"), "Dentist\nat nine");
  EXPECT_EQ(file_description("20270106"), "Shop");

  // The state file's time set far back marks it: a sync that writes the
  // state again replaces the file.
  const auto state_bytes = [&] {
    std::ifstream in(request_.state_path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  };
  const auto marked_time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  // The sync compares the stamps of the vdir's files, not that of the state file, so setting this
  // time back does not itself count as a change.
  fs::last_write_time(request_.state_path, marked_time);
  const std::string marked = state_bytes();
  const VdirSyncDone again = synced();
  EXPECT_EQ(again.notes_read, 0);
  EXPECT_EQ(again.files_read, 0);
  EXPECT_EQ(again.files_written, 0);
  EXPECT_EQ(again.notes_changed, 0);
  EXPECT_EQ(fs::last_write_time(request_.state_path), marked_time)
      << "a sync with nothing changed wrote its state again";
  EXPECT_EQ(state_bytes(), marked);

  // A note changed, one deleted in the calendar.
  save("20270105", row("Dentist at ten"));
  ASSERT_TRUE(*records::NotesStore::open()->remove("20270106"));
  const VdirSyncDone changed = synced();
  // One file written for the changed note and one removed for the deleted one. The deleted note is
  // already gone from the database, so it would not show in notes_deleted.
  EXPECT_EQ(changed.files_written, 1);
  EXPECT_EQ(changed.files_removed, 1);
  EXPECT_EQ(file_description("20270105"), "Dentist at ten");
  EXPECT_FALSE(fs::exists(own_file("20270106")));
  EXPECT_NE(fs::last_write_time(request_.state_path), marked_time);
  EXPECT_EQ(synced().files_written, 0);
}

// The state as the JSON form of before wrote it.
std::string state_json(const VdirState& state) {
  // Has no identity field, so a state loaded from it has an empty identity. That differs from the
  // database's, which makes the next sync scan the notes instead of relying on the commit number.
  nlohmann::json notes = nlohmann::json::object();
  for (const auto& [date, side] : state.notes) {
    notes[date] = {{"hash", side.hash},        {"file", side.file},
                   {"size", side.stamp.size},  {"changed", side.stamp.changed_ns},
                   {"inode", side.stamp.inode}};
  }
  return nlohmann::json{{"version", 1},  {"vdir", state.vdir},
                        {"commit", state.commit}, {"notes", notes},
                        {"foreign", nlohmann::json::object()},
                        {"pending", nlohmann::json::object()}}
             .dump(1);
}

// A user's state in the JSON form keeps its meaning: a file changed since
// is a change of the file, not of both sides; the sync writes the state in
// the binary form, and the one after it reads nothing.
TEST_F(VdirSyncTest, AStateInTheJsonFormKeepsTheSyncStateAndIsWrittenAnew) {
  save("20270105", row("Dentist"));
  save("20270106", row("Shop"));
  synced();
  const LoadedState binary = vdir_state_load(request_.state_path, request_.vdir);
  ASSERT_FALSE(binary.older_form);
  ASSERT_EQ(binary.state.notes.size(), 2u);
  // Same hashes, stamps and commit as the binary state, so what differs for the next sync is the
  // form and the empty identity.
  std::ofstream(request_.state_path, std::ios::binary | std::ios::trunc) << state_json(binary.state);
  const LoadedState json = vdir_state_load(request_.state_path, request_.vdir);
  EXPECT_TRUE(json.older_form);
  EXPECT_EQ(json.state.notes, binary.state.notes);
  EXPECT_EQ(json.state.commit, binary.state.commit);
  EXPECT_EQ(json.state.identity, "");

  change_file("20270106", row("Shop: bread"));
  const VdirSyncDone migrated = synced();
  EXPECT_EQ(migrated.notes_changed, 1);
  EXPECT_EQ(migrated.both_changed, 0);
  // The day whose file changed is written too, because carrying out the plan writes the final text
  // of every planned day that has one. The other day matches its hash and stamp and is not in the
  // plan.
  EXPECT_EQ(migrated.files_written, 1) << "only the changed day's file is written out again";
  EXPECT_EQ(note("20270105"), row("Dentist"));
  EXPECT_EQ(note("20270106"), row("Shop: bread"));
  const LoadedState written = vdir_state_load(request_.state_path, request_.vdir);
  EXPECT_FALSE(written.older_form);
  EXPECT_EQ(written.state.identity, identity_);

  const VdirSyncDone quiet = synced();
  EXPECT_EQ(quiet.notes_read + quiet.files_read + quiet.files_written + quiet.notes_changed, 0);
}

// Another database's note in the same vdir is read once, then again only
// when its file changes; it never becomes a note here.
TEST_F(VdirSyncTest, AnotherDatabasesNoteIsReadOnlyWhenItsFileChanges) {
  save("20270105", row("Dentist"));
  // The other identity makes a UID that is a note's but not this database's. The day is the same
  // as the saved note's, so a wrong merge would show in that note.
  ical::CalendarWriter other(
      ical::WriteOptions{"0123456789abcdef0123456789abcdef", ical::NoteShape::kEvent, 1});
  other.add_note({2027, 1, 5}, row("Their note"));
  write_file("other.ics", other.text());
  const VdirSyncDone first = synced();
  // Just the other database's file is read; the saved note has no file until this sync writes it.
  EXPECT_EQ(first.files_read, 1);
  EXPECT_EQ(first.items_merged, 0);
  const VdirSyncDone second = synced();
  EXPECT_EQ(second.files_read + second.notes_read, 0);
  ical::CalendarWriter changed(
      ical::WriteOptions{"0123456789abcdef0123456789abcdef", ical::NoteShape::kEvent, 1});
  changed.add_note({2027, 1, 5}, row("Their note, changed"));
  write_file("other.ics", changed.text());
  const VdirSyncDone third = synced();
  EXPECT_EQ(third.files_read, 1);
  EXPECT_EQ(third.items_merged, 0);
  EXPECT_EQ(note("20270105"), row("Dentist"));
}

TEST_F(VdirSyncTest, FilesChangedElsewhereChangeTheNotesAndADeletionCanBeUndone) {
  save("20270105", row("Dentist"));
  save("20270106", row("Shop") + row("milk"));
  synced();
  change_file("20270105", row("Dentist moved") + row("to Friday"));
  // The file is gone while the note still has the hash in the state, so the plan deletes the note
  // and puts its text in the restore file first.
  fs::remove(own_file("20270106"));
  const VdirSyncDone done = synced();
  EXPECT_EQ(done.notes_changed, 1);
  EXPECT_EQ(done.notes_deleted, 1);
  EXPECT_EQ(note("20270105"), row("Dentist moved") + row("to Friday"));
  EXPECT_EQ(note("20270106"), std::nullopt);

  const Result<int> restored = vdir_restore(request_.restore_path);
  ASSERT_TRUE(restored.ok()) << restored.error().text;
  // Counts the texts put back, here the one kept for the deleted day.
  EXPECT_EQ(*restored, 1);
  EXPECT_EQ(note("20270106"), row("Shop") + row("milk"));
  // The next sync writes the restored note out again.
  synced();
  // The deletion took the day out of the state, so the restored note has no base hash, counts as
  // new and gets a file again.
  EXPECT_EQ(file_description("20270106"), "Shop\nmilk");
}

TEST_F(VdirSyncTest, BothSidesChangedKeepBothTexts) {
  save("20270105", row("Dentist"));
  synced();
  save("20270105", row("Dentist, bring the card"));
  change_file("20270105", row("Dentist at ten"));
  const VdirSyncDone done = synced();
  EXPECT_EQ(done.both_changed, 1);
  // The separator is spelled out because its constant is private to vdir_sync.cc; the two must
  // stay the same. The note's rows come first, the file's below.
  const std::string merged = row("Dentist, bring the card") +
                             row("-------- changed in the other calendar too --------") +
                             row("Dentist at ten");
  EXPECT_EQ(note("20270105"), records::note_text_trim(merged));
  EXPECT_EQ(file_description("20270105"),
            "Dentist, bring the card\n-------- changed in the other calendar too --------\n"
            "Dentist at ten");
  // The merged text went to both sides and its hash to the state, so neither side counts as
  // changed now.
  const VdirSyncDone after = synced();
  EXPECT_EQ(after.notes_changed + after.files_written + after.both_changed, 0);
}

TEST_F(VdirSyncTest, AnItemMadeElsewhereIsMergedOnceAndAgainWhenItChanges) {
  save("20270105", row("Dentist"));
  // The UID is not of a note's form, so the file is an item made elsewhere. Its start at 140000
  // gives the row its "14:00".
  const std::string item = [](const std::string& summary) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\n"
           "UID:phone-1@example.org\r\nDTSTART:20270105T140000\r\nSUMMARY:" +
           summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  }("Lunch with Ann");
  write_file("phone-1.ics", item);
  EXPECT_EQ(synced().items_merged, 1);
  EXPECT_EQ(note("20270105"), row("Dentist") + row("14:00 Lunch with Ann"));
  EXPECT_EQ(synced().items_merged, 0);
  write_file("phone-1.ics", [&] {
    std::string changed = item;
    // 14 is the length of the old summary. The new one is a character shorter, so the file's size
    // changes and the sync sees a new stamp even if the two writes fall on the same file time.
    changed.replace(changed.find("Lunch with Ann"), 14, "Lunch with Bo");
    return changed;
  }());
  EXPECT_EQ(synced().items_merged, 1);
  // The merge appends rows and keeps no link from a row to its item, so the row of the earlier
  // summary stays.
  EXPECT_EQ(note("20270105"),
            row("Dentist") + row("14:00 Lunch with Ann") + row("14:00 Lunch with Bo"));
  // Never written back or deleted.
  fs::remove(vdir_ / "phone-1.ics");
  synced();
  EXPECT_EQ(note("20270105"),
            row("Dentist") + row("14:00 Lunch with Ann") + row("14:00 Lunch with Bo"));
  EXPECT_FALSE(fs::exists(vdir_ / "phone-1.ics"));
  EXPECT_EQ(file_description("20270105"), "Dentist\n14:00 Lunch with Ann\n14:00 Lunch with Bo");
}

TEST_F(VdirSyncTest, ATextTheNoteCannotHoldIsNotWrittenOverUntilTheNoteChanges) {
  save("20270105", row("Pay"));
  synced();
  // Written out by hand, since the euro sign has no stored form that change_file could be given.
  // The UID is the note's own, so the sync reads this as the day's file with a text the note
  // cannot hold.
  const std::string euro =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + ical::note_uid(identity_, {2027, 1, 5}) +
      "\r\nDTSTART;VALUE=DATE:20270105\r\nSUMMARY:Pay\r\nDESCRIPTION:Pay 5\u20AC\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  std::ofstream(own_file("20270105"), std::ios::binary | std::ios::trunc) << euro;
  EXPECT_EQ(synced().texts_held, 1);
  EXPECT_EQ(note("20270105"), row("Pay"));
  EXPECT_EQ(file_description("20270105"), "Pay 5\u20AC");
  // The first sync kept the file's new stamp beside the note's old hash, so the file now counts as
  // unchanged and is left alone.
  EXPECT_EQ(synced().files_written, 0);
  EXPECT_EQ(file_description("20270105"), "Pay 5\u20AC");
  save("20270105", row("Pay 5 euros"));
  // Now the note differs from its hash and the file does not, so the note's text replaces the held
  // one.
  EXPECT_EQ(synced().files_written, 1);
  EXPECT_EQ(file_description("20270105"), "Pay 5 euros");
}

// A sync whose own writes (the vdir's files, the state, the restore file)
// fail at each point in turn, then run again whole: the notes and the vdir
// agree and every text is still there.
TEST_F(VdirSyncTest, ASyncCutShortAtAnyWriteIsFinishedByTheNext) {
  // Each round cuts one write later, until a round's sync makes all of its
  // writes: then every write has been a cut once.
  bool whole = false;
  for (int cut = 1; !whole; ++cut) {
    // A bound on the rounds, so that a sync that keeps failing ends the test instead of looping
    // forever.
    ASSERT_LT(cut, 200) << "the sync never ran to its end";
    SCOPED_TRACE(cut);
    fs::remove_all(vdir_);
    fs::create_directories(vdir_);
    // The state has to go along with the vdir: an old state beside an emptied vdir would read as
    // files deleted in the calendar. In the first round neither file exists, and fs::remove
    // accepts that.
    fs::remove(request_.state_path);
    fs::remove(request_.restore_path);
    save("20270105", row("Dentist"));
    save("20270106", row("Shop"));
    (void)records::NotesStore::open()->remove("20270107");
    save("20270107", row("Gym"));
    // Writes the base state with no faults, so that the changes below are changes since a sync.
    synced();
    // Three days take three paths through the plan: both sides changed, the file changed, and the
    // file deleted. The last one also makes the sync write the restore file, before the state with
    // its pending plan and before the vdir's files.
    save("20270105", row("Dentist, bring the card"));
    change_file("20270105", row("Dentist at ten"));
    change_file("20270106", row("Shop: bread"));
    fs::remove(own_file("20270107"));
    {
      platform::FaultyFileSystem faulty(platform::os().files());
      // Declared after faulty and so destroyed before it, which keeps faulty alive for as long as
      // it is in use. The syncs after this block are to run on the real files.
      platform::ScopedOs os;
      os.use(faulty);
      // With cut at 1 no write is let through, with 2 one is, and so on.
      faulty.fail_writes_after(cut - 1);
      // A failure is expected here and not checked; success means that the cut lay past the last
      // write, which ends the loop after this round's checks.
      whole = vdir_sync(request_).ok();
    }
    // If the cut came after the pending plan was saved, this sync carries that plan out; if
    // before, it finds the sides as they were and plans anew.
    synced();
    const VdirSyncDone quiet = synced();
    EXPECT_EQ(quiet.files_written + quiet.notes_changed + quiet.notes_deleted, 0);
    const std::string merged = records::note_text_trim(
        row("Dentist, bring the card") + row("-------- changed in the other calendar too --------") +
        row("Dentist at ten"));
    // The separator must appear once. A cut between writing the file and committing the notes
    // leaves the merged text on one side, and merging again would double it; the saved plan holds
    // the final text, so carrying it out twice gives the same result.
    EXPECT_EQ(note("20270105"), merged);
    EXPECT_EQ(file_description("20270105"),
              "Dentist, bring the card\n-------- changed in the other calendar too --------\n"
              "Dentist at ten");
    EXPECT_EQ(note("20270106"), row("Shop: bread"));
    EXPECT_EQ(file_description("20270106"), "Shop: bread");
    EXPECT_EQ(note("20270107"), std::nullopt);
    ASSERT_TRUE(vdir_restore(request_.restore_path).ok());
    // One row and not two: a cut after the restore file was written makes the next sync keep the
    // same text again, and keep_deleted skips a text already there.
    EXPECT_EQ(note("20270107"), row("Gym"));
    ASSERT_TRUE(*records::NotesStore::open()->remove("20270107"));
  }
}

}  // namespace
}  // namespace calsync
