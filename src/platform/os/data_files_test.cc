// The font library is found where the help file is: the current directory,
// beside the program, the installed data directory, in that order.
#include "platform/os/data_files.h"

#include <gtest/gtest.h>

#include "platform/os/fake_environment_testing.h"
#include "platform/os/memory_file_system_testing.h"
#include "platform/os/os.h"

namespace platform {
namespace {

TEST(DataFilesTest, FontLibraryIsLookedForLikeTheHelpFile) {
  platform::testing::MemoryFileSystem files("/home/user");
  platform::testing::FakeEnvironment environment({}, "/opt/planifex/bin/planifex");
  platform::ScopedOs os;
  os.use(files).use(environment);
  EXPECT_EQ(data_file_path("PLANIFEX.FNT"), "PLANIFEX.FNT");  // nowhere
  files.add_file("/opt/planifex/share/planifex/PLANIFEX.FNT", "installed");
  EXPECT_EQ(data_file_path("PLANIFEX.FNT"), "/opt/planifex/share/planifex/PLANIFEX.FNT");
  files.add_file("/opt/planifex/bin/PLANIFEX.FNT", "beside the program");
  EXPECT_EQ(data_file_path("PLANIFEX.FNT"), "/opt/planifex/bin/PLANIFEX.FNT");
  files.add_file("/home/user/PLANIFEX.FNT", "here");
  EXPECT_EQ(data_file_path("PLANIFEX.FNT"), "PLANIFEX.FNT");
}

}  // namespace
}  // namespace platform
