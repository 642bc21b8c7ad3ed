// The journal beside a database on the real file system: names that are no
// journal (a directory, a symbolic link, a FIFO that nobody writes to, a
// sparse file of gigabytes) are set aside at once and named as problems of
// the journal, the database opening as it stands; an open that may not
// change the files leaves them where they are; the identity a database is
// made with stays with it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "db/db_identity.h"
#include "db/db_testing.h"
#include "db/journal_format.h"

namespace db::testing {
namespace {

namespace fs = std::filesystem;

class JournalBesideTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Database* db = db_create("t", 0, {"Date", "Text"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db_add(db, nullptr, {"19950101", "kept"}), 1);
    ASSERT_EQ(db_close(db), 1);
  }
  // The database's records, opened as the calendar opens it.
  std::vector<DbRecord> records() {
    std::vector<DbRecord> out;
    Database* db = db_open("t");
    EXPECT_NE(db, nullptr);
    if (db == nullptr) return out;
    DbIndex* index = db_index(db, "Physical Index");
    DbRecord record;
    for (int r = db_first(db, index); r == 1; r = db_next(db, index)) {
      db_read(db, index, record);
      out.push_back(record);
    }
    db_close(db);
    return out;
  }
};

TEST_F(JournalBesideTest, WhatIsNoJournalIsSetAsideAtOnceAsAProblemOfTheJournal) {
  const auto identity = read_identity(platform::posix_file_system(), (dir_ / "T.ID").string());
  ASSERT_TRUE(identity);
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string reason;
  };
  const Case cases[] = {
      {"a directory", [](const fs::path& p) { fs::create_directory(p); },
       "it is a directory, not a journal"},
      {"a symbolic link to the data file",
       [&](const fs::path& p) { fs::create_symlink(dir_ / "T.DB", p); },
       "it is a symbolic link, not a journal"},
      {"a FIFO nobody writes to", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "it is not a regular file"},
      {"three sparse gigabytes of zeros",
       [](const fs::path& p) {
         std::ofstream(p).close();
         fs::resize_file(p, std::uint64_t{3} << 30);
       },
       "it is not a journal of this format"},
      {"three sparse gigabytes under a head of this database",
       [&](const fs::path& p) {
         journal::Contents head;
         head.identity = identity->identity;
         head.commit = identity->commit + 1;
         auto bytes = journal::encode(head);
         const std::uint64_t total = std::uint64_t{3} << 30;
         for (int i = 0; i < 8; ++i) bytes[12 + i] = static_cast<std::uint8_t>(total >> (8 * i));
         std::ofstream(p, std::ios::binary)
             .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
         fs::resize_file(p, total);
       },
       "it says it is 3221225472 bytes long, more than undoing the files could need"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path journal = dir_ / "T.JNL";
    c.make(journal);
    // Looked at by an open that may not change the files: left where it is.
    db_set_may_change(false);
    EXPECT_EXIT(
        {
          alarm(10);  // an open that waits for the FIFO ends the child here
          Database* db = db_open("t");
          const bool found = db != nullptr && db_journal_report().kind == DbJournalReport::kFound;
          std::exit(found ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "")
        << "the open did not come back within 10 seconds, or did not report the journal";
    db_set_may_change(true);
    EXPECT_TRUE(fs::exists(fs::symlink_status(journal)));
    Database* db = db_open("t");
    ASSERT_NE(db, nullptr);
    const DbJournalReport report = db_journal_report();
    db_close(db);
    EXPECT_EQ(report.kind, DbJournalReport::kSetAside);
    EXPECT_EQ(report.reason, c.reason);
    EXPECT_EQ(report.journal, journal.string());
    EXPECT_EQ(report.set_aside, journal.string() + ".set-aside-1");
    EXPECT_FALSE(fs::exists(fs::symlink_status(journal)));
    EXPECT_EQ(records(), (std::vector<DbRecord>{{"19950101", "kept"}}));
    fs::remove_all(journal.string() + ".set-aside-1");
  }
}

TEST_F(JournalBesideTest, TheIdentityIsMadeWithTheDatabaseAndStaysWithIt) {
  Database* db = db_open("t");
  ASSERT_NE(db, nullptr);
  const std::string identity = db_identity(db);
  db_close(db);
  EXPECT_EQ(identity.size(), 32u);
  EXPECT_EQ(identity.find_first_not_of("0123456789abcdef"), std::string::npos);
  // A database made before identity files gets one at its next open, and
  // keeps it.
  fs::remove(dir_ / "T.ID");
  db = db_open("t");
  ASSERT_NE(db, nullptr);
  const std::string made = db_identity(db);
  ASSERT_EQ(db_add(db, nullptr, {"19950102", "more"}), 1);
  db_close(db);
  EXPECT_EQ(made.size(), 32u);
  EXPECT_NE(made, identity);
  db = db_open("t");
  EXPECT_EQ(db_identity(db), made);
  db_close(db);
  // Another database made in its place is another database.
  db = db_create("t", 0, {"Date", "Text"});
  EXPECT_NE(db_identity(db), made);
  db_close(db);
}

}  // namespace
}  // namespace db::testing
