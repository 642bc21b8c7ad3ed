// The rollback journal: its file format (a journal cut short or damaged is
// never taken as whole), the identity file, the pending changes of a file,
// commits that a crash interrupts at every change they make, torn writes
// included (the next open always finds the files as they were before the
// commit or as the commit made them, and a commit that answered true is
// never undone), and journals that do not belong to the files beside them,
// which are set aside untouched.
#include "db/transaction.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "db/db_identity.h"
#include "db/journal_format.h"
#include "db/journal_playback.h"
#include "db/pending_file.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/crash_file_system_testing.h"
#include "platform/os/memory_file_system_testing.h"
#include "platform/os/power_cut_file_system_testing.h"

namespace db {
namespace {

using platform::testing::bytes_of;
using platform::testing::CrashFileSystem;
using platform::testing::MemoryFileSystem;

// Copies the text into a vector of its own, since a journal entry holds its old bytes that way and
// the text need not outlive the call. An empty text gives an entry of no bytes.
std::vector<std::uint8_t> vec(std::string_view text) {
  const auto b = bytes_of(text);
  return {b.begin(), b.end()};
}

// Encodes one journal, pins its layout byte by byte, then checks that decode gives back the same
// contents and refuses every shortened copy, every copy with one flipped bit, and journals whose
// numbers make no sense.
TEST(JournalFormatTest, WholeJournalsReadBackAndNoOtherDoes) {
  // Fixed values for known texts, because a round trip alone would still pass if encode and decode
  // shared the same wrong sum.
  EXPECT_EQ(journal::crc32(bytes_of("123456789")), 0xCBF43926u);
  EXPECT_EQ(journal::crc32(bytes_of("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
  journal::Contents contents;
  for (std::uint8_t i = 0; i < 16; ++i) contents.identity[i] = static_cast<std::uint8_t>(0xA0 + i);
  contents.commit = 0x0102;
  contents.lengths = {1000, 512};
  contents.lengths_after = {1700, 1024};
  // The entries stay inside the old lengths of 1000 and 512: the first ends at 4 + 9 = 13, the
  // empty one starts exactly at the end of file 1, and the last fills file 1 from 0 to 512. The
  // two at the limit show that reaching the old length is still allowed.
  contents.entries.push_back({0, 4, vec("old bytes")});
  contents.entries.push_back({1, 512, vec("")});
  contents.entries.push_back({1, 0, std::vector<std::uint8_t>(512, 7)});
  const auto bytes = journal::encode(contents);
  // The head takes 48 bytes, the two files 16 each for their lengths before and after, each of the
  // three entries 13 besides its 9, 0 or 512 bytes, and the end 8: 48 + 32 + 39 + 521 + 8 = 648.
  ASSERT_EQ(bytes.size(), 48u + 32 + 3 * 13 + 9 + 512 + 8);
  // The head: magic, version 2, the whole length, the identity, the commit,
  // the number of files; then each file's length before and after.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), std::string("PLNFXJNL\2\0\0\0", 12));
  // Numbers are stored lowest byte first, so 648 = 0x288 appears as 88 02, and the commit 0x0102
  // further down as 02 01.
  EXPECT_EQ(bytes[12], 0x88);  // 0x288 = 648
  EXPECT_EQ(bytes[13], 0x02);
  // The identity fills bytes 20 to 35, its sixteen values running from A0 to AF; the commit
  // follows at 36 and the number of files at 44.
  EXPECT_EQ(bytes[20], 0xA0);
  EXPECT_EQ(bytes[35], 0xAF);
  EXPECT_EQ(bytes[36], 0x02);
  EXPECT_EQ(bytes[37], 0x01);
  EXPECT_EQ(bytes[44], 2);
  EXPECT_EQ(bytes[48], 0xE8);  // 1000
  EXPECT_EQ(bytes[56], 0xA4);  // 1700
  const auto head = journal::decode_header(bytes);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->total, bytes.size());
  EXPECT_EQ(head->commit, 0x0102u);
  EXPECT_EQ(head->identity, contents.identity);
  const auto back = journal::decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lengths, contents.lengths);
  EXPECT_EQ(back->lengths_after, contents.lengths_after);
  EXPECT_EQ(back->commit, 0x0102u);
  ASSERT_EQ(back->entries.size(), 3u);
  EXPECT_EQ(back->entries[0].offset, 4u);
  EXPECT_EQ(back->entries[0].bytes, vec("old bytes"));
  EXPECT_EQ(back->entries[2].bytes, contents.entries[2].bytes);

  // Every proper prefix, the empty one included, must be refused, since a crash can stop the
  // journal's write after any byte and a part taken as whole would put back only some of the old
  // bytes.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(journal::decode(std::span(bytes).first(cut))) << "cut at " << cut;
  }
  // One bit is flipped in each byte in turn, the closing bytes included, so no field lies outside
  // what decode checks.
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    auto damaged = bytes;
    damaged[at] ^= 0x10;
    EXPECT_FALSE(journal::decode(damaged)) << "byte " << at;
  }
  // Whole, with a good check sum, but not what a commit writes: an entry
  // beyond its file's old length, a file that shrinks.
  struct Case {
    const char* what;
    std::uint64_t before, after, offset;
  };
  // In the first case the nine bytes at 998 would end at 1007, past the old length of 1000. The
  // other two keep the entry at 4, inside the file, so that only the pair of lengths can be the
  // cause of the refusal.
  for (const Case& c : {Case{"entry past the old length", 1000, 1700, 998},
                        Case{"a file that shrinks", 1000, 999, 4},
                        Case{"one length kept, not the other", journal::kLengthKept, 999, 4}}) {
    journal::Contents odd = contents;
    odd.lengths[0] = c.before;
    odd.lengths_after[0] = c.after;
    odd.entries[0].offset = c.offset;
    EXPECT_FALSE(journal::decode(journal::encode(odd))) << c.what;
  }
}

// A slot is chosen by the commit number modulo 2, so writing commit K leaves the record of K - 1
// in the other slot. Reading takes the later of the slots that are whole, and falls back to the
// earlier one when a write was torn.
TEST(IdentityFileTest, TheSlotWithTheLaterCommitHoldsTheNumber) {
  IdentityRecord record;
  for (std::uint8_t i = 0; i < 16; ++i) record.identity[i] = static_cast<std::uint8_t>(i + 1);
  record.commit = 7;
  const auto slot = encode_identity_slot(record);
  EXPECT_EQ(std::string(slot.begin(), slot.begin() + 12), std::string("PLNFXDID\1\0\0\0", 12));
  // The identity lies in bytes 12 to 27 of a slot and the commit starts at 28, which is why the
  // damage at byte 30 below falls into the commit number.
  EXPECT_EQ(slot[12], 1);
  EXPECT_EQ(slot[27], 16);
  EXPECT_EQ(slot[28], 7);
  EXPECT_EQ(identity_text(record.identity), "0102030405060708090a0b0c0d0e0f10");
  std::vector<std::uint8_t> file(kIdentitySlot + kIdentitySlotBytes, 0);
  std::copy(slot.begin(), slot.end(), file.begin() + kIdentitySlot);  // commit 7: odd slot
  IdentityRecord earlier = record;
  earlier.commit = 6;
  const auto even = encode_identity_slot(earlier);
  // Commit 6 is even and goes to the slot at offset 0. With both slots whole, the answer must come
  // from the larger number and not from the first slot in the file.
  std::copy(even.begin(), even.end(), file.begin());
  ASSERT_TRUE(decode_identity_file(file));
  EXPECT_EQ(decode_identity_file(file)->commit, 7u);
  // A torn slot leaves the other one.
  file[kIdentitySlot + 30] ^= 1;
  ASSERT_TRUE(decode_identity_file(file));
  EXPECT_EQ(decode_identity_file(file)->commit, 6u);
  // With the odd slot already damaged, breaking the even one too leaves no record, and the answer
  // is nothing rather than a guess.
  file[5] ^= 1;
  EXPECT_FALSE(decode_identity_file(file));
  EXPECT_FALSE(decode_identity_slot(encode_identity_slot(IdentityRecord{})));

  MemoryFileSystem files("/d");
  const auto made = make_identity(files, "/d/T.ID", 0, true);
  ASSERT_TRUE(made);
  // A new database gets an identity that differs from the default one, and the name with -new must
  // be gone once the file is made.
  EXPECT_NE(made->identity, Identity{});
  EXPECT_FALSE(files.exists("/d/T.ID-new"));
  // The new file starts at commit 0 in the even slot, so commit 1 goes to the odd one. Reading
  // back 1 with the same identity shows that the later slot wins, and the size stays at two slots.
  ASSERT_TRUE(write_identity_commit(files, "/d/T.ID", {made->identity, 1}, true));
  ASSERT_TRUE(read_identity(files, "/d/T.ID"));
  EXPECT_EQ(read_identity(files, "/d/T.ID")->commit, 1u);
  EXPECT_EQ(read_identity(files, "/d/T.ID")->identity, made->identity);
  EXPECT_EQ(files.contents("/d/T.ID")->size(), kIdentitySlot + kIdentitySlotBytes);
}

// Follows changes through the order a commit uses: write into memory, collect the old bytes, write
// the changes out, then mark them stored. The last part drops a change instead.
TEST(PendingFileTest, ChangesAreSeenButStayOutOfTheFileUntilWritten) {
  MemoryFileSystem files("/d");
  files.add_file("/d/F", std::string(1000, 'a'));
  PendingFile pending(files.open("/d/F", platform::OpenMode::kReadWrite).value());
  ASSERT_EQ(pending.length(), 1000);
  EXPECT_TRUE(pending.write(10, bytes_of(std::string(20, 'a'))));
  EXPECT_FALSE(pending.changed());                    // the bytes were there already
  // Pages are 512 bytes, so X and Y land in page 0 and Z is the first byte of page 1.
  EXPECT_TRUE(pending.write(510, bytes_of("XYZ")));   // across two pages
  EXPECT_TRUE(pending.write(1200, bytes_of("end")));  // past the end: zeros between
  EXPECT_TRUE(pending.changed());
  EXPECT_EQ(pending.length(), 1203);
  // Across the last stored page and the pages the file grows by.
  EXPECT_TRUE(pending.write(1020, bytes_of("0123456789")));
  std::vector<std::uint8_t> across(12);
  ASSERT_TRUE(pending.read(1019, across));
  // The twelve bytes from 1019 to 1030 are one gap byte, the ten digits and one more gap byte; the
  // gap reads as zeros although the stored file ends at 1000.
  EXPECT_EQ(std::string(across.begin(), across.end()), std::string("\0" "0123456789\0", 12));
  std::vector<std::uint8_t> out(700);
  ASSERT_TRUE(pending.read(500, out));
  EXPECT_EQ(std::string(out.begin(), out.begin() + 16), "aaaaaaaaaaXYZaaa");
  // The read began at 500, so this is byte 1100, in the gap between the digits and the text at
  // 1200.
  EXPECT_EQ(out[600], 0);
  std::vector<std::uint8_t> past_end(4);
  // Four bytes from 1200 would end at 1204, one past the pending length of 1203. The read fails as
  // a whole and does not come back short.
  EXPECT_FALSE(pending.read(1200, past_end));
  EXPECT_EQ(files.contents("/d/F"), std::string(1000, 'a'));

  std::vector<journal::Entry> old;
  ASSERT_TRUE(pending.old_bytes(1, old));
  // The run stops at the stored length of 1000, not at the page end of 1024. Bytes past the old
  // end need no entry, because putting the old state back cuts the file to its old length.
  ASSERT_EQ(old.size(), 1u);  // pages 0 and 1 in one run; page 2 is new
  EXPECT_EQ(old[0].offset, 0u);
  EXPECT_EQ(old[0].bytes.size(), 1000u);
  ASSERT_TRUE(pending.write_changes());
  // Without this call the pages would still count as changed after they were written, and the next
  // commit would store them again.
  pending.changes_stored();
  const std::string stored = *files.contents("/d/F");
  EXPECT_EQ(stored.size(), 1203u);
  EXPECT_EQ(stored.substr(510, 3), "XYZ");
  EXPECT_EQ(stored.substr(1200), "end");
  EXPECT_EQ(stored.substr(1020, 10), "0123456789");
  EXPECT_EQ(stored[1100], '\0');

  EXPECT_TRUE(pending.write(0, bytes_of("gone")));
  // After the drop, reads fall through to the stored bytes, which a transaction relies on once it
  // has failed.
  pending.drop_changes();
  EXPECT_FALSE(pending.changed());
  std::vector<std::uint8_t> first(4);
  ASSERT_TRUE(pending.read(0, first));
  EXPECT_EQ(std::string(first.begin(), first.end()), "aaaa");
}

// Two database files with a known state before the change, their identity
// file at commit 41, and the change a commit makes to them.
class CommitTest : public ::testing::Test {
 protected:
  // The data file is 600 bytes long, which is no whole number of 512-byte pages, and the index is
  // exactly three pages. Commit 41 lies in the odd slot, so the commit under test writes 42 into
  // the even one.
  void SetUp() override {
    memory_.add_file("/d/T.DB", before_data_);
    memory_.add_file("/d/T.IDX", before_index_);
    for (std::uint8_t i = 0; i < 16; ++i) identity_.identity[i] = static_cast<std::uint8_t>(i + 1);
    identity_.commit = 41;
    put_identity(identity_);
  }
  std::vector<std::string> paths() const { return {"/d/T.DB", "/d/T.IDX"}; }
  JournalPaths journal_paths() const { return {"/d/T.JNL", "/d/T.ID", paths()}; }
  // Builds the identity file anew with this record alone; the other slot is zeros, so no number
  // from an earlier round can win.
  void put_identity(const IdentityRecord& record) {
    std::string file(kIdentitySlot + kIdentitySlotBytes, '\0');
    const auto slot = encode_identity_slot(record);
    file.replace((record.commit % 2) * kIdentitySlot, slot.size(),
                 std::string(slot.begin(), slot.end()));
    memory_.add_file("/d/T.ID", file);
  }
  DbJournalReport recover(platform::FileSystem& files, bool may_change = true) {
    return journal_recover(files, journal_paths(), true, may_change);
  }
  // Needs an identity file that can be read, as the result is used without a check.
  std::uint64_t commit_number() { return read_identity(memory_, "/d/T.ID")->commit; }

  // Makes the change through a transaction over `files`; the commit's answer.
  bool change(platform::FileSystem& files) {
    // Held by a shared pointer because open() hands a share of the transaction to each file it
    // returns.
    auto transaction = std::make_shared<Transaction>(files, "/d/T.JNL", "/d/T.ID",
                                                     read_identity(files, "/d/T.ID"), paths(), true);
    auto data = transaction->open("/d/T.DB").value();
    auto index = transaction->open("/d/T.IDX").value();
    if (!data || !index) return false;
    // The results of the writes are not looked at here: a write that fails marks the transaction
    // failed, and commit() then answers false.
    data->write_at(3, bytes_of("new record"));
    // Starts at the old end, so the data file grows from 600 to 1300 bytes while the index keeps
    // its length. The tests thus cover both a longer file and one changed in place.
    data->write_at(before_data_.size(), bytes_of(std::string(700, 'n')));
    index->write_at(512, bytes_of(std::string(512, 'i')));
    const bool committed = transaction->commit();
    // Closing commits only when changes are pending. After a good commit there are none, and a
    // failed one has dropped them, so the answer of commit() above stands.
    data->close();
    index->close();
    return committed;
  }
  // The journal the change writes, taken from a commit that is cut short
  // right after it.
  std::string journal_of_change() {
    CrashFileSystem crashing(memory_);
    crashing.crash_after(3);  // remove, create, write: the journal is whole
    // The commit fails and tries to remove its journal, but through the file system that has
    // crashed, so the journal stays in memory_ to be read.
    change(crashing);
    const std::string journal = *memory_.contents("/d/T.JNL");
    // The database goes back to its state before the change, so a test can place the journal
    // beside whatever files it wants. The identity file still says 41, as the commit never got to
    // it.
    memory_.remove("/d/T.JNL");
    memory_.add_file("/d/T.DB", before_data_);
    memory_.add_file("/d/T.IDX", before_index_);
    return journal;
  }
  std::string after_data() const {
    std::string d = before_data_;
    // The new text is ten bytes long and replaces ten, so only the added 700 bytes change the
    // length.
    d.replace(3, 10, "new record");
    return d + std::string(700, 'n');
  }
  std::string after_index() const {
    std::string i = before_index_;
    i.replace(512, 512, std::string(512, 'i'));
    return i;
  }

  MemoryFileSystem memory_{"/d"};
  IdentityRecord identity_;
  const std::string before_data_ = std::string(600, 'd');
  const std::string before_index_ = std::string(1536, 'x');
};

TEST_F(CommitTest, ACommitReachesBothFilesCountsItselfAndLeavesNoJournal) {
  ASSERT_TRUE(change(memory_));
  EXPECT_EQ(memory_.contents("/d/T.DB"), after_data());
  EXPECT_EQ(memory_.contents("/d/T.IDX"), after_index());
  EXPECT_FALSE(memory_.exists("/d/T.JNL"));
  EXPECT_EQ(commit_number(), 42u);
  EXPECT_EQ(read_identity(memory_, "/d/T.ID")->identity, identity_.identity);
  // Nothing to change: no commit is counted.
  ASSERT_TRUE(change(memory_));
  EXPECT_EQ(commit_number(), 42u);
}

// Runs the same change with the crash one step later each time, until a run ends without reaching
// it. Each round sets up all four files again, because the round before may have left any of them
// changed.
TEST_F(CommitTest, ACrashAtAnyChangeLeavesTheStateBeforeOrAfter) {
  for (bool torn : {false, true}) {
    for (int n = 0;; ++n) {
      SCOPED_TRACE((torn ? "torn write, crash after change " : "crash after change ") +
                   std::to_string(n));
      memory_.add_file("/d/T.DB", before_data_);
      memory_.add_file("/d/T.IDX", before_index_);
      memory_.remove("/d/T.JNL");
      put_identity(identity_);
      CrashFileSystem crashing(memory_);
      crashing.crash_after(n, torn);
      const bool committed = change(crashing);
      // The next start plays back what the crash left.
      const DbJournalReport report = recover(memory_);
      EXPECT_NE(report.kind, DbJournalReport::kFailed) << report.reason;
      EXPECT_NE(report.kind, DbJournalReport::kSetAside) << report.reason;
      const bool before = memory_.contents("/d/T.DB") == before_data_ &&
                          memory_.contents("/d/T.IDX") == before_index_;
      const bool after = memory_.contents("/d/T.DB") == after_data() &&
                         memory_.contents("/d/T.IDX") == after_index();
      EXPECT_TRUE(before || after);
      // The number must agree with the files: new contents with 41, or old contents with 42, would
      // make a later playback decide wrongly.
      EXPECT_EQ(commit_number(), after ? 42u : 41u);
      // This holds one way only. A commit that answered false may still have reached the files,
      // for example when the crash came after the identity file was written and only the journal's
      // removal failed.
      EXPECT_TRUE(after || !committed) << "a commit that answered true was undone";
      EXPECT_FALSE(memory_.exists("/d/T.JNL"));
      if (report.kind == DbJournalReport::kPlayedBack) {
        // The files as the crash left them are kept.
        ASSERT_EQ(report.copies.size(), 2u);
        EXPECT_EQ(report.copies[0], "/d/T.DB.before-playback-1");
        EXPECT_TRUE(memory_.exists("/d/T.IDX.before-playback-1"));
        // Removed so that the copies of the next round get the number 1 again, which the check of
        // the name expects.
        memory_.remove("/d/T.DB.before-playback-1");
        memory_.remove("/d/T.IDX.before-playback-1");
      }
      // The commit made all its changes before the count ran out, so every crash point has been
      // tried.
      if (!crashing.crashed()) {
        EXPECT_TRUE(committed);
        break;
      }
      // Ends the loop if the crash is reported in every round, which would otherwise run for ever.
      ASSERT_LT(n, 50);
    }
  }
}

// Where the crash test keeps the writes made before the stop, here those not yet synced are lost
// or torn. A commit that left out a sync, or did it too late, would show here.
TEST_F(CommitTest, APowerCutAtAnyStepKeepsTheStateBeforeOrAfterAndACommitDoneStaysDone) {
  using platform::testing::PowerCutFileSystem;
  for (const auto how : {PowerCutFileSystem::Cut::kDrop, PowerCutFileSystem::Cut::kTear}) {
    for (int n = 0;; ++n) {
      SCOPED_TRACE((how == PowerCutFileSystem::Cut::kTear ? "unsynced writes torn, " : "") +
                   std::string("power cut after step ") + std::to_string(n));
      memory_.add_file("/d/T.DB", before_data_);
      memory_.add_file("/d/T.IDX", before_index_);
      memory_.remove("/d/T.JNL");
      put_identity(identity_);
      PowerCutFileSystem power(memory_, "/d");
      power.cut_after(n, how);
      const bool committed = change(power);
      // Asked before the cut below, which would otherwise hide whether the commit itself was
      // interrupted.
      const bool cut_in_the_middle = power.cut();
      // A commit that ended is on the disk when the power goes next.
      power.cut_now();
      const DbJournalReport report = recover(memory_);
      EXPECT_NE(report.kind, DbJournalReport::kFailed) << report.reason;
      EXPECT_NE(report.kind, DbJournalReport::kSetAside) << report.reason;
      const bool before = memory_.contents("/d/T.DB") == before_data_ &&
                          memory_.contents("/d/T.IDX") == before_index_;
      const bool after = memory_.contents("/d/T.DB") == after_data() &&
                         memory_.contents("/d/T.IDX") == after_index();
      EXPECT_TRUE(before || after);
      EXPECT_TRUE(after || !committed) << "a commit that answered true was undone";
      EXPECT_EQ(commit_number(), after ? 42u : 41u);
      EXPECT_FALSE(memory_.exists("/d/T.JNL"));
      // Removed without a look at the report, since only some rounds play a journal back and make
      // copies.
      memory_.remove("/d/T.DB.before-playback-1");
      memory_.remove("/d/T.IDX.before-playback-1");
      if (!cut_in_the_middle) {
        EXPECT_TRUE(committed);
        EXPECT_TRUE(after);
        break;
      }
      ASSERT_LT(n, 60);
    }
  }
}

// The journal is write 1, the data file write 2 and the index write 3, so the failure comes when
// one file is already changed. The old bytes then go back from memory, and no recovery is run
// before the checks.
TEST_F(CommitTest, AFailedWritePutsTheOldBytesBackAtOnce) {
  platform::FaultyFileSystem faulty(memory_);
  faulty.fail_write_at(3);  // the journal goes out; the second file write fails
  auto transaction = std::make_shared<Transaction>(faulty, "/d/T.JNL", "/d/T.ID", identity_,
                                                   paths(), true);
  auto data = transaction->open("/d/T.DB").value();
  auto index = transaction->open("/d/T.IDX").value();
  ASSERT_TRUE(data->write_at(0, bytes_of("changed")));
  ASSERT_TRUE(index->write_at(0, bytes_of("changed")));
  EXPECT_FALSE(transaction->commit());
  EXPECT_EQ(transaction->error(), EIO);
  EXPECT_EQ(memory_.contents("/d/T.DB"), before_data_);
  EXPECT_EQ(memory_.contents("/d/T.IDX"), before_index_);
  EXPECT_FALSE(memory_.exists("/d/T.JNL"));
  // The identity file is written only after both files are stored, so a commit that failed earlier
  // leaves the number alone.
  EXPECT_EQ(commit_number(), 41u);
  // The transaction takes no more changes, and reads see the files.
  EXPECT_FALSE(data->write_at(0, bytes_of("again")));
  std::vector<std::uint8_t> first(7);
  ASSERT_TRUE(data->read_at(0, first));
  EXPECT_EQ(std::string(first.begin(), first.end()), std::string(7, 'd'));
}

// One journal, of commit 42 over a database at 41, meets four situations: it fits and is played
// back, it is cut short, its commit has finished, and the files refuse to be written.
TEST_F(CommitTest, AJournalOfThisCommitPlaysBackAndOneNotWholeIsDropped) {
  const std::string whole = journal_of_change();
  // The change's data write went out, the journal is whole: played back,
  // the files as the crash left them copied first.
  memory_.add_file("/d/T.DB", after_data());
  memory_.add_file("/d/T.JNL", whole);
  DbJournalReport report = recover(memory_);
  EXPECT_EQ(report.kind, DbJournalReport::kPlayedBack);
  EXPECT_EQ(memory_.contents("/d/T.DB"), before_data_);
  EXPECT_EQ(memory_.contents("/d/T.DB.before-playback-1"), after_data());
  // The index is copied too, although it still held its old bytes: both files are kept, not just
  // the one that differs.
  EXPECT_EQ(memory_.contents("/d/T.IDX.before-playback-1"), before_index_);
  EXPECT_FALSE(memory_.exists("/d/T.JNL"));

  // Cut short while it was written: removed, the files untouched.
  memory_.add_file("/d/T.JNL", whole.substr(0, whole.size() - 1));
  report = recover(memory_);
  EXPECT_EQ(report.kind, DbJournalReport::kRemoved);
  EXPECT_EQ(report.reason, "it was cut short while it was written, before the files changed");
  EXPECT_FALSE(memory_.exists("/d/T.JNL"));
  EXPECT_EQ(memory_.contents("/d/T.DB"), before_data_);

  // Left from commit 42 after the identity file says 42: it finished.
  memory_.add_file("/d/T.DB", after_data());
  memory_.add_file("/d/T.JNL", whole);
  // The same journal and data file as in the playback above; only the identity file differs, and
  // it turns the answer from undoing the change into keeping it.
  put_identity({identity_.identity, 42});
  report = recover(memory_);
  EXPECT_EQ(report.kind, DbJournalReport::kRemoved);
  EXPECT_EQ(report.reason, "it is left from commit 42, which finished");
  EXPECT_EQ(memory_.contents("/d/T.DB"), after_data());
  put_identity(identity_);

  // Files that cannot be written keep the journal for the next try.
  memory_.add_file("/d/T.JNL", whole);
  platform::FaultyFileSystem faulty(memory_);
  // The identity file is back at 41 and the data file still holds the change, so playback is due
  // and fails on the refused file. Removing the journal here would lose the only record of the old
  // bytes.
  faulty.refuse("/d/T.DB", EROFS);
  report = recover(faulty);
  EXPECT_EQ(report.kind, DbJournalReport::kFailed);
  EXPECT_EQ(report.error, EROFS);
  EXPECT_TRUE(memory_.exists("/d/T.JNL"));
}

TEST_F(CommitTest, AJournalThatDoesNotBelongIsSetAsideUntouched) {
  const std::string whole = journal_of_change();
  // Well formed and with a good sum, but with old lengths of 0: played back, it would cut both
  // files to nothing. The identity is what stops it.
  journal::Contents crafted;
  crafted.identity[0] = 0x55;
  crafted.commit = 42;
  crafted.lengths = {0, 0};
  crafted.lengths_after = {0, 0};
  const auto crafted_bytes = journal::encode(crafted);
  IdentityRecord other = identity_;
  // One differing byte is enough to make it another database. The reason below names the identity
  // in the journal, not the one of the files beside it.
  other.identity[15] ^= 0xFF;
  struct Case {
    const char* what;
    std::string journal;
    std::optional<IdentityRecord> identity;  // the identity file beside it
    std::string data;                        // the data file beside it
    std::string reason;
  };
  // The journal from journal_of_change() would be played back over identity_ and after_data(), as
  // the test before shows. Each case departs from that in one respect, so the reason it gives can
  // be put down to that alone.
  const Case cases[] = {
      {"another database's", whole, other, after_data(),
       "it belongs to another database (0102030405060708090a0b0c0d0e0f10)"},
      {"stale: the database went on", whole, IdentityRecord{identity_.identity, 50}, after_data(),
       "it undoes commit 42, but the database is at commit 50"},
      {"a data file put back from a backup", whole, identity_, before_data_.substr(0, 400),
       "T.DB is 400 bytes long, not between 600 and 1300 as the change it undoes left it"},
      {"crafted: lengths 0, a good check sum",
       std::string(crafted_bytes.begin(), crafted_bytes.end()), identity_, after_data(),
       "it belongs to another database (55000000000000000000000000000000)"},
      {"no identity file", whole, std::nullopt, after_data(),
       "the database has no identity file to match it with"},
      {"not a journal", "PLNFXJNL\1\0\0\0 an older one" + std::string(60, '.'), identity_,
       after_data(), "it is not a journal of this format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memory_.add_file("/d/T.DB", c.data);
    memory_.add_file("/d/T.JNL", c.journal);
    // Removed first because the case without an identity file must not find the one left by the
    // case before.
    memory_.remove("/d/T.ID");
    if (c.identity) put_identity(*c.identity);
    // Looked at only: nothing changes.
    DbJournalReport report = recover(memory_, false);
    EXPECT_EQ(report.kind, DbJournalReport::kFound);
    // The look-only run gives the same reason as the real one, with what would be done added to
    // it.
    EXPECT_EQ(report.reason, c.reason + "; it would be set aside");
    EXPECT_EQ(memory_.contents("/d/T.JNL"), c.journal);
    // Run again over the same files: the journal is renamed with its bytes kept, and since nothing
    // is played back, no copies of the database files are made.
    report = recover(memory_);
    EXPECT_EQ(report.kind, DbJournalReport::kSetAside);
    EXPECT_EQ(report.reason, c.reason);
    EXPECT_EQ(report.set_aside, "/d/T.JNL.set-aside-1");
    EXPECT_FALSE(memory_.exists("/d/T.JNL"));
    EXPECT_EQ(memory_.contents("/d/T.JNL.set-aside-1"), c.journal);
    EXPECT_EQ(memory_.contents("/d/T.DB"), c.data);
    EXPECT_EQ(memory_.contents("/d/T.IDX"), before_index_);
    EXPECT_FALSE(memory_.exists("/d/T.DB.before-playback-1"));
    // Frees the number 1 for the next case, which expects the same name.
    memory_.remove("/d/T.JNL.set-aside-1");
  }
}

}  // namespace
}  // namespace db
