// Where the database is: the directory chosen on the command line (the
// program keeps its database there, makes a new one there even when one
// lies along PATH, and stays in the directory it was started in; a
// directory that is not there changes nothing), and the search of a run
// that chose none: the current directory, PATH, then the data directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <map>
#include <vector>
#include <optional>

#include "db/db_names.h"
#include "main/database_setup.h"
#include "main/startup.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/os.h"
#include "platform/os/os_result_testing.h"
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
  EXPECT_TRUE(startup_run());
  platform::app_state_reset();

  fs::current_path(top_ / "home");
  platform::testing::FakeEnvironment environment({{"PATH", (top_ / "diary").string()}});
  platform::ScopedOs os;
  os.use(environment);
  ASSERT_TRUE(database_directory_choose("../chosen"));
  EXPECT_EQ(db::database_directory(), (top_ / "chosen").lexically_normal().string());
  console.text("y");
  EXPECT_TRUE(startup_run());
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(top_ / "home"));
  EXPECT_TRUE(fs::exists(top_ / "chosen" / "PLANIFEX.DB"));
  EXPECT_TRUE(fs::exists(top_ / "chosen" / "PLANIFEX.IDX"));
  EXPECT_FALSE(fs::exists(top_ / "home" / "PLANIFEX.DB"));
  EXPECT_TRUE(console.script_empty()) << "the colour question of a new database was asked";

  // The next run looks along PATH again unless it chooses.
  platform::app_state_reset();
  fs::current_path(top_ / "home");
  EXPECT_TRUE(startup_run());
  EXPECT_EQ(fs::canonical(db::database_directory()), fs::canonical(top_ / "diary"));
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(top_ / "home"));
}

TEST_F(DatabaseDirectoryTest, ADirectoryThatCannotBeMadeCurrentChangesNothing) {
  const fs::path before = fs::current_path();
  EXPECT_EQ(platform::testing::error_number(database_directory_choose((top_ / "missing").string())),
            ENOENT);
  std::ofstream(top_ / "plain") << "a file";
  EXPECT_EQ(platform::testing::error_number(database_directory_choose((top_ / "plain").string())),
            ENOTDIR);
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(db::database_directory(), "");
}

TEST_F(DatabaseDirectoryTest, ARunThatChoseNoneLooksHereThenAlongPathThenInTheDataDirectory) {
  const fs::path top = fs::canonical(top_);
  std::ofstream(top / "diary" / "PLANIFEX.DB") << "";
  std::ofstream(top / "chosen" / "PLANIFEX.IDX") << "";
  struct Case {
    const char* started_in;
    std::map<std::string, std::string, std::less<>> environment;
    std::string found;  // "" for none
    const char* made;   // a directory the search made, or nullptr
  };
  const std::string path = "/nonexistent:" + (top / "diary").string();
  const Case cases[] = {
      // Either file in the current directory keeps the calendar there.
      {"chosen", {{"PATH", path}, {"HOME", top.string()}}, (top / "chosen").string(), nullptr},
      {"home", {{"PATH", path}, {"HOME", top.string()}}, (top / "diary").string(), nullptr},
      {"home",
       {{"PATH", "/nonexistent"}, {"XDG_DATA_HOME", (top / "xdg").string()}, {"HOME", "/none"}},
       (top / "xdg" / "planifex").string(), "xdg/planifex"},
      {"home", {{"HOME", (top / "user").string()}},
       (top / "user" / ".local" / "share" / "planifex").string(), "user/.local/share/planifex"},
      {"home", {{"XDG_DATA_HOME", "relative"}, {"HOME", (top / "other").string()}},
       (top / "other" / ".local" / "share" / "planifex").string(), "other/.local"},
      {"home", {{"XDG_DATA_HOME", "relative"}}, "", nullptr},
  };
  for (const Case& c : cases) {
    fs::current_path(top / c.started_in);
    platform::testing::FakeEnvironment environment(c.environment);
    platform::ScopedOs os;
    os.use(environment);
    EXPECT_EQ(database_directory_find().value_or(""), c.found) << c.found;
    if (c.made == nullptr) continue;
    EXPECT_EQ(fs::status(top / c.made).permissions() & fs::perms::all, fs::perms::owner_all)
        << c.made;
  }
  EXPECT_FALSE(fs::exists(top / "home" / "PLANIFEX.DB"));
}

TEST_F(DatabaseDirectoryTest, AStartFromAnotherDirectoryUsesTheSameCalendarAndStaysThere) {
  const fs::path data = fs::canonical(top_) / "xdg";
  platform::testing::FakeEnvironment environment({{"XDG_DATA_HOME", data.string()}});
  platform::ScopedOs os;
  os.use(environment);
  fs::current_path(top_ / "home");
  ASSERT_TRUE(database_directory_choose(database_directory_find().value_or("")));
  console.text("y");
  EXPECT_TRUE(startup_run());
  EXPECT_TRUE(fs::exists(data / "planifex" / "PLANIFEX.DB"));
  EXPECT_FALSE(fs::exists(top_ / "home" / "PLANIFEX.DB"));

  platform::app_state_reset();
  fs::current_path(top_ / "diary");
  ASSERT_TRUE(database_directory_choose(database_directory_find().value_or("")));
  EXPECT_TRUE(startup_run());  // no colour question: the same calendar
  EXPECT_TRUE(console.script_empty());
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(top_ / "diary"));
  EXPECT_FALSE(fs::exists(top_ / "diary" / "PLANIFEX.DB"));
}

}  // namespace
