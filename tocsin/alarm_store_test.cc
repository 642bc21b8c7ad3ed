// The state file: where it is, written for its owner only and in one step,
// read back; a save that fails leaves the old file as it was.
#include "tocsin/alarm_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/bytes_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/file_system.h"
#include "platform/os/temp_directory_testing.h"

namespace tocsin {
namespace {

namespace fs = std::filesystem;
using platform::testing::FakeEnvironment;
using platform::testing::file_text;

// Checks where the alarms are kept and how they get to the disk and back. store_place is driven by
// a fake environment, while the store works in a temporary folder, with a faulty file system put
// in its place when a save has to fail. The fixture gives its tests one place to share, so a file
// saved through one AlarmStore can be compared as text or left for another store to face.
TEST(StorePlaceTest, TheStateHomeWhenAbsoluteElseTheHomesLocalState) {
  struct Case {
    const char* state;  // null: not set
    const char* home;
    const char* directory;
  };
  // clang-format off
  const Case cases[] = {
      {"/var/state",  "/home/ann", "/var/state/planifex"},
      {"/var/state/", "/home/ann", "/var/state/planifex"},
      {"state",       "/home/ann", "/home/ann/.local/state/planifex"},
      {nullptr,       "/home/ann", "/home/ann/.local/state/planifex"},
      {nullptr,       "home",      ""},
      {nullptr,       nullptr,     ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Made anew for each row, so that a variable set by one row cannot reach the next.
    FakeEnvironment environment;
    if (c.state != nullptr) environment.set("XDG_STATE_HOME", c.state);
    if (c.home != nullptr) environment.set("HOME", c.home);
    const StorePlace place = store_place(environment);
    EXPECT_EQ(place.directory, c.directory);
    EXPECT_EQ(place.file, place.directory.empty() ? "" : place.directory + "/tocsin-alarms");
  }
}

class AlarmStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before place, whose initializer uses it: members are built in the order of
  // their declaration.
  platform::testing::TempDirectory temp;
  // Neither "state" nor "planifex" is created by the fixture, so the store has to make both levels
  // itself.
  StorePlace place{(temp / "state" / "planifex").string(),
                   (temp / "state" / "planifex" / "tocsin-alarms").string()};
};

TEST_F(AlarmStoreTest, AlarmsAreWrittenForTheOwnerAndReadBack) {
  AlarmStore store(platform::posix_file_system(), place);
  AlarmBook book;
  // No folder and no file yet: an empty book, and the folder is made.
  EXPECT_TRUE(store.load(book).ok);
  EXPECT_TRUE(fs::is_directory(place.directory));
  book.add(100, "first");
  book.add(200, "second");
  ASSERT_TRUE(store.save(book));
  EXPECT_EQ(file_text(place.file), book.to_text());
  // The comparison is for equality, so a single further bit for the group or others fails the
  // test.
  EXPECT_EQ(fs::status(place.file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(place.file + ".new"));
  AlarmBook back;
  EXPECT_TRUE(store.load(back).ok);
  EXPECT_EQ(back.alarms(), book.alarms());
}

TEST_F(AlarmStoreTest, AFailedSaveLeavesTheOldFile) {
  AlarmBook book;
  book.add(100, "first");
  ASSERT_TRUE(AlarmStore(platform::posix_file_system(), place).save(book));
  // Taken after the good save and compared only after both failed ones, so it covers the two of
  // them.
  const std::string before = file_text(place.file);
  book.add(200, "second");
  platform::FaultyFileSystem faulty;
  AlarmStore store(faulty, place);
  faulty.fail_write_at(1);
  EXPECT_FALSE(store.save(book));
  // Without this the second save could fail from the write fault again, and the open fault would
  // go untested.
  faulty.clear_faults();
  faulty.fail_opens(true);
  EXPECT_FALSE(store.save(book));
  EXPECT_EQ(file_text(place.file), before);
  EXPECT_FALSE(fs::exists(place.file + ".new"));
}

TEST_F(AlarmStoreTest, AFileThatIsNoStateFileIsNotTaken) {
  // No store has run yet, so the test makes the folder itself; the stream below would not create
  // it.
  fs::create_directories(place.directory);
  { std::ofstream(place.file) << "my notes\n"; }
  AlarmStore store(platform::posix_file_system(), place);
  AlarmBook book;
  // One alarm is put in first, so that a load that emptied the book before failing would show in
  // the count below.
  book.add(100, "kept");
  const BookRead read = store.load(book);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.error, place.file + ": it is not a tocsin state file");
  EXPECT_EQ(book.alarms().size(), 1u);
  // Without a place, nothing is loaded or saved.
  AlarmStore nowhere(platform::posix_file_system(), {});
  // With an empty place load must stop before it looks for the file, since a missing file counts
  // as success.
  EXPECT_FALSE(nowhere.load(book).ok);
  EXPECT_FALSE(nowhere.save(book));
}

}  // namespace
}  // namespace tocsin
