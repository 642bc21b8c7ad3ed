// The file system the engine starts with: without one given by
// db::set_file_system, isaminit takes the files of os() as they are then,
// so that a test or a caller that puts another file system in place of the
// operating system's moves the database with it.
#include <gtest/gtest.h>

#include "db/db_engine.h"
#include "db/db_testing.h"
#include "platform/os/memory_file_system_testing.h"
#include "platform/os/os.h"

namespace db::testing {
namespace {

TEST_F(DbTest, WithoutAFileSystemGivenTheEngineUsesTheFilesOfOs) {
  platform::testing::MemoryFileSystem files("/notes");
  {
    platform::ScopedOs os;
    os.use(files);
    Database* db = db_create("cal", 0, {"Date", "Time", "Short note", "Switch", "Note"});
    ASSERT_NE(db, nullptr) << db_error;
    ASSERT_EQ(db_create_index(db, "date & time", {"switch", "Date"}), 1);
    ASSERT_EQ(db_add(db, nullptr, note("19950110", "in memory")), 1);
    ASSERT_EQ(db_close(db), 1);
    db_shutdown();
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "cal.DB"));
  EXPECT_EQ(files.list_directory("/notes"),
            (std::vector<std::string>{"CAL.DB", "CAL.ID", "CAL.IDX"}));
  const auto data = files.contents("/notes/CAL.DB");
  ASSERT_TRUE(data.has_value());
  EXPECT_NE(data->find("in memory"), std::string::npos);
}

}  // namespace
}  // namespace db::testing
