// The database's directory chosen on the command line: the program works in
// it, makes a new database there even when one lies along PATH, and a
// directory that cannot be made current changes nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "main/database_setup.h"
#include "main/startup.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/os.h"
#include "platform/os/state_reset.h"
#include "platform/os/temp_directory_testing.h"
#include "screen/screen_testing.h"

namespace {

namespace fs = std::filesystem;

class DatabaseDirectoryTest : public screen_testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    fs::create_directory(top_ / "home");
    fs::create_directory(top_ / "diary");
    fs::create_directory(top_ / "chosen");
    inside_.emplace(top_ / "home");
    clock.set({1992, 8, 3, 9, 5, 0, 1});
  }

  platform::testing::TempDirectory temp_;
  const fs::path& top_ = temp_.path();
  std::optional<platform::testing::CurrentDirectory> inside_;
};

TEST_F(DatabaseDirectoryTest, TheChosenDirectoryGetsItsOwnDatabaseWhateverLiesAlongPath) {
  // A database along PATH, as a start in diary/ makes it.
  fs::current_path(top_ / "diary");
  console.text("y");
  startup_run();
  platform::app_state_reset();

  fs::current_path(top_ / "home");
  platform::testing::FakeEnvironment environment({{"PATH", (top_ / "diary").string()}});
  platform::ScopedOs os;
  os.use(environment);
  ASSERT_TRUE(database_directory_choose((top_ / "chosen").string()));
  console.text("y");
  startup_run();
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(top_ / "chosen"));
  EXPECT_TRUE(fs::exists(top_ / "chosen" / "PLANIFEX.DB"));
  EXPECT_TRUE(fs::exists(top_ / "chosen" / "PLANIFEX.IDX"));
  EXPECT_FALSE(fs::exists(top_ / "home" / "PLANIFEX.DB"));
  EXPECT_TRUE(console.script_empty()) << "the colour question of a new database was asked";

  // The next run looks along PATH again unless it chooses.
  platform::app_state_reset();
  fs::current_path(top_ / "home");
  startup_run();
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(top_ / "diary"));
}

TEST_F(DatabaseDirectoryTest, ADirectoryThatCannotBeMadeCurrentChangesNothing) {
  const fs::path before = fs::current_path();
  EXPECT_FALSE(database_directory_choose((top_ / "missing").string()));
  EXPECT_EQ(platform::os().files().last_error(), ENOENT);
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
