// The font library is found where the help file is: the current directory,
// beside the program, the installed data directory, in that order.
#include "help/help_path.h"

#include <gtest/gtest.h>

#include "platform/os/fake_environment_testing.h"
#include "platform/os/memory_file_system_testing.h"
#include "platform/os/os.h"

namespace help {
namespace {

TEST(HelpPathTest, FontLibraryIsLookedForLikeTheHelpFile) {
  platform::testing::MemoryFileSystem files("/home/user");
  platform::testing::FakeEnvironment environment({}, "/opt/planifex/bin/planifex");
  platform::ScopedOs os;
  os.use(files).use(environment);
  EXPECT_EQ(font_library_path(), "PLANIFEX.FNT");  // nowhere
  files.add_file("/opt/planifex/share/planifex/PLANIFEX.FNT", "installed");
  EXPECT_EQ(font_library_path(), "/opt/planifex/share/planifex/PLANIFEX.FNT");
  files.add_file("/opt/planifex/bin/PLANIFEX.FNT", "beside the program");
  EXPECT_EQ(font_library_path(), "/opt/planifex/bin/PLANIFEX.FNT");
  files.add_file("/home/user/PLANIFEX.FNT", "here");
  EXPECT_EQ(font_library_path(), "PLANIFEX.FNT");
}

}  // namespace
}  // namespace help
