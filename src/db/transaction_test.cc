// The rollback journal: its file format (a journal cut short or damaged is
// never taken as whole), the pending changes of a file, and commits that a
// crash interrupts at every change they make, torn writes included: the
// next open always finds the files as they were before the commit or as
// the commit made them, and a commit that answered true is never undone.
#include "db/transaction.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "db/journal_format.h"
#include "db/pending_file.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/crash_file_system_testing.h"
#include "platform/os/memory_file_system_testing.h"

namespace db {
namespace {

using platform::testing::bytes_of;
using platform::testing::CrashFileSystem;
using platform::testing::MemoryFileSystem;

std::vector<std::uint8_t> vec(std::string_view text) {
  const auto b = bytes_of(text);
  return {b.begin(), b.end()};
}

TEST(JournalFormatTest, WholeJournalsReadBackAndNoOtherDoes) {
  EXPECT_EQ(journal::crc32(bytes_of("123456789")), 0xCBF43926u);
  EXPECT_EQ(journal::crc32(bytes_of("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
  journal::Contents contents;
  contents.lengths = {1000, 512};
  contents.entries.push_back({0, 4, vec("old bytes")});
  contents.entries.push_back({1, 512, vec("")});
  contents.entries.push_back({1, 0, std::vector<std::uint8_t>(512, 7)});
  const auto bytes = journal::encode(contents);
  const auto back = journal::decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lengths, contents.lengths);
  ASSERT_EQ(back->entries.size(), 3u);
  EXPECT_EQ(back->entries[0].offset, 4u);
  EXPECT_EQ(back->entries[0].bytes, vec("old bytes"));
  EXPECT_EQ(back->entries[2].bytes, contents.entries[2].bytes);

  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(journal::decode(std::span(bytes).first(cut))) << "cut at " << cut;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    auto damaged = bytes;
    damaged[at] ^= 0x10;
    EXPECT_FALSE(journal::decode(damaged)) << "byte " << at;
  }
}

TEST(PendingFileTest, ChangesAreSeenButStayOutOfTheFileUntilWritten) {
  MemoryFileSystem files("/d");
  files.add_file("/d/F", std::string(1000, 'a'));
  PendingFile pending(files.open("/d/F", platform::OpenMode::kReadWrite));
  ASSERT_EQ(pending.length(), 1000);
  EXPECT_TRUE(pending.write(10, bytes_of(std::string(20, 'a'))));
  EXPECT_FALSE(pending.changed());                    // the bytes were there already
  EXPECT_TRUE(pending.write(510, bytes_of("XYZ")));   // across two pages
  EXPECT_TRUE(pending.write(1200, bytes_of("end")));  // past the end: zeros between
  EXPECT_TRUE(pending.changed());
  EXPECT_EQ(pending.length(), 1203);
  // Across the last stored page and the pages the file grows by.
  EXPECT_TRUE(pending.write(1020, bytes_of("0123456789")));
  std::vector<std::uint8_t> across(12);
  ASSERT_TRUE(pending.read(1019, across));
  EXPECT_EQ(std::string(across.begin(), across.end()), std::string("\0" "0123456789\0", 12));
  std::vector<std::uint8_t> out(700);
  ASSERT_TRUE(pending.read(500, out));
  EXPECT_EQ(std::string(out.begin(), out.begin() + 16), "aaaaaaaaaaXYZaaa");
  EXPECT_EQ(out[600], 0);
  std::vector<std::uint8_t> past_end(4);
  EXPECT_FALSE(pending.read(1200, past_end));
  EXPECT_EQ(files.contents("/d/F"), std::string(1000, 'a'));

  std::vector<journal::Entry> old;
  ASSERT_TRUE(pending.old_bytes(1, old));
  ASSERT_EQ(old.size(), 1u);  // pages 0 and 1 in one run; page 2 is new
  EXPECT_EQ(old[0].offset, 0u);
  EXPECT_EQ(old[0].bytes.size(), 1000u);
  ASSERT_TRUE(pending.write_changes());
  pending.changes_stored();
  const std::string stored = *files.contents("/d/F");
  EXPECT_EQ(stored.size(), 1203u);
  EXPECT_EQ(stored.substr(510, 3), "XYZ");
  EXPECT_EQ(stored.substr(1200), "end");
  EXPECT_EQ(stored.substr(1020, 10), "0123456789");
  EXPECT_EQ(stored[1100], '\0');

  EXPECT_TRUE(pending.write(0, bytes_of("gone")));
  pending.drop_changes();
  EXPECT_FALSE(pending.changed());
  std::vector<std::uint8_t> first(4);
  ASSERT_TRUE(pending.read(0, first));
  EXPECT_EQ(std::string(first.begin(), first.end()), "aaaa");
}

// Two database files with a known state before the change, and the change a
// commit makes to them.
class CommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory_.add_file("/d/T.DB", before_data_);
    memory_.add_file("/d/T.IDX", before_index_);
  }
  std::vector<std::string> paths() const { return {"/d/T.DB", "/d/T.IDX"}; }

  // Makes the change through a transaction over `files`; the commit's answer.
  bool change(platform::FileSystem& files) {
    auto transaction = std::make_shared<Transaction>(files, "/d/T.JNL", paths(), true);
    auto data = transaction->open("/d/T.DB");
    auto index = transaction->open("/d/T.IDX");
    if (!data || !index) return false;
    data->write_at(3, bytes_of("new record"));
    data->write_at(before_data_.size(), bytes_of(std::string(700, 'n')));
    index->write_at(512, bytes_of(std::string(512, 'i')));
    const bool committed = transaction->commit();
    data->close();
    index->close();
    return committed;
  }
  std::string after_data() const {
    std::string d = before_data_;
    d.replace(3, 10, "new record");
    return d + std::string(700, 'n');
  }
  std::string after_index() const {
    std::string i = before_index_;
    i.replace(512, 512, std::string(512, 'i'));
    return i;
  }

  MemoryFileSystem memory_{"/d"};
  const std::string before_data_ = std::string(600, 'd');
  const std::string before_index_ = std::string(1536, 'x');
};

TEST_F(CommitTest, ACommitReachesBothFilesAndLeavesNoJournal) {
  ASSERT_TRUE(change(memory_));
  EXPECT_EQ(memory_.contents("/d/T.DB"), after_data());
  EXPECT_EQ(memory_.contents("/d/T.IDX"), after_index());
  EXPECT_FALSE(memory_.exists("/d/T.JNL"));
}

TEST_F(CommitTest, ACrashAtAnyChangeLeavesTheStateBeforeOrAfter) {
  for (bool torn : {false, true}) {
    for (int n = 0;; ++n) {
      SCOPED_TRACE((torn ? "torn write, crash after change " : "crash after change ") +
                   std::to_string(n));
      memory_.add_file("/d/T.DB", before_data_);
      memory_.add_file("/d/T.IDX", before_index_);
      memory_.remove("/d/T.JNL");
      CrashFileSystem crashing(memory_);
      crashing.crash_after(n, torn);
      const bool committed = change(crashing);
      // The next start plays back what the crash left.
      int error = 0;
      ASSERT_TRUE(journal_recover(memory_, "/d/T.JNL", paths(), true, &error)) << error;
      const bool before = memory_.contents("/d/T.DB") == before_data_ &&
                          memory_.contents("/d/T.IDX") == before_index_;
      const bool after = memory_.contents("/d/T.DB") == after_data() &&
                         memory_.contents("/d/T.IDX") == after_index();
      EXPECT_TRUE(before || after);
      EXPECT_TRUE(after || !committed) << "a commit that answered true was undone";
      EXPECT_FALSE(memory_.exists("/d/T.JNL"));
      if (!crashing.crashed()) {
        EXPECT_TRUE(committed);
        break;
      }
      ASSERT_LT(n, 50);
    }
  }
}

TEST_F(CommitTest, AFailedWritePutsTheOldBytesBackAtOnce) {
  platform::FaultyFileSystem faulty(memory_);
  faulty.fail_write_at(3);  // the journal goes out; the second file write fails
  auto transaction = std::make_shared<Transaction>(faulty, "/d/T.JNL", paths(), true);
  auto data = transaction->open("/d/T.DB");
  auto index = transaction->open("/d/T.IDX");
  ASSERT_TRUE(data->write_at(0, bytes_of("changed")));
  ASSERT_TRUE(index->write_at(0, bytes_of("changed")));
  EXPECT_FALSE(transaction->commit());
  EXPECT_EQ(transaction->error(), EIO);
  EXPECT_EQ(memory_.contents("/d/T.DB"), before_data_);
  EXPECT_EQ(memory_.contents("/d/T.IDX"), before_index_);
  EXPECT_FALSE(memory_.exists("/d/T.JNL"));
  // The transaction takes no more changes, and reads see the files.
  EXPECT_FALSE(data->write_at(0, bytes_of("again")));
  std::vector<std::uint8_t> first(7);
  ASSERT_TRUE(data->read_at(0, first));
  EXPECT_EQ(std::string(first.begin(), first.end()), std::string(7, 'd'));
}

TEST_F(CommitTest, AJournalThatIsNotWholeIsDroppedAndAWholeOneRestores) {
  journal::Contents contents;
  contents.lengths = {600, 1536};
  contents.entries.push_back({0, 0, vec("OLD")});
  std::vector<std::uint8_t> whole = journal::encode(contents);
  memory_.add_file("/d/T.JNL", std::string(whole.begin(), whole.end() - 1));
  int error = 0;
  ASSERT_TRUE(journal_recover(memory_, "/d/T.JNL", paths(), true, &error));
  EXPECT_FALSE(memory_.exists("/d/T.JNL"));
  EXPECT_EQ(memory_.contents("/d/T.DB"), before_data_);

  memory_.add_file("/d/T.DB", before_data_ + "grown");
  memory_.add_file("/d/T.JNL", std::string(whole.begin(), whole.end()));
  ASSERT_TRUE(journal_recover(memory_, "/d/T.JNL", paths(), true, &error));
  EXPECT_EQ(memory_.contents("/d/T.DB"), "OLD" + before_data_.substr(3));
  EXPECT_FALSE(memory_.exists("/d/T.JNL"));

  // Files that cannot be written keep the journal for the next try.
  memory_.add_file("/d/T.JNL", std::string(whole.begin(), whole.end()));
  platform::FaultyFileSystem faulty(memory_);
  faulty.refuse("/d/T.DB", EROFS);
  EXPECT_FALSE(journal_recover(faulty, "/d/T.JNL", paths(), true, &error));
  EXPECT_EQ(error, EROFS);
  EXPECT_TRUE(memory_.exists("/d/T.JNL"));
}

}  // namespace
}  // namespace db
