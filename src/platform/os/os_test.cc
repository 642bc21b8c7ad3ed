// The accessor of the operating system and the real environment: the real
// parts by default, scoped replacements that nest and undo themselves, and
// environment variables and the program's own path as the system gives them.
#include "platform/os/os.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/os/fake_environment_testing.h"
#include "platform/os/fake_processes_testing.h"
#include "platform/os/memory_file_system_testing.h"

namespace platform {
namespace {

TEST(OsTest, ScopedReplacementsNestAndPutBackWhatWasThere) {
  EXPECT_EQ(&os().files(), &posix_file_system());
  EXPECT_EQ(&os().processes(), &posix_processes());
  EXPECT_EQ(&os().devices(), &posix_devices());
  EXPECT_EQ(&os().environment(), &process_environment());
  testing::MemoryFileSystem memory;
  testing::FakeEnvironment environment;
  testing::FakeProcesses processes;
  {
    ScopedOs outer;
    outer.use(memory).use(environment);
    EXPECT_EQ(&os().files(), &memory);
    EXPECT_EQ(&os().environment(), &environment);
    EXPECT_EQ(&os().processes(), &posix_processes());
    {
      ScopedOs inner;
      inner.use(processes);
      EXPECT_EQ(&os().files(), &memory);  // taken over from the outer one
      EXPECT_EQ(&os().processes(), &processes);
    }
    EXPECT_EQ(&os().processes(), &posix_processes());
    EXPECT_EQ(&os().files(), &memory);
  }
  EXPECT_EQ(&os().files(), &posix_file_system());
  EXPECT_EQ(&os().environment(), &process_environment());
  EXPECT_EQ(&real_os().files(), &posix_file_system());
}

TEST(ProcessEnvironmentTest, VariablesAreReadAsSetAndUnsetIsNotEmpty) {
  Environment& environment = process_environment();
  ASSERT_EQ(::setenv("PLANIFEX_OS_TEST", "", 1), 0);
  EXPECT_EQ(environment.get("PLANIFEX_OS_TEST"), "");
  ASSERT_EQ(::setenv("PLANIFEX_OS_TEST", "|lp -o raw", 1), 0);
  EXPECT_EQ(environment.get("PLANIFEX_OS_TEST"), "|lp -o raw");
  ASSERT_EQ(::unsetenv("PLANIFEX_OS_TEST"), 0);
  EXPECT_EQ(environment.get("PLANIFEX_OS_TEST"), std::nullopt);
}

TEST(ProcessEnvironmentTest, TheProgramPathIsThisTestProgram) {
  const std::string path = process_environment().program_path();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(std::filesystem::path(path).filename(), "os_tests");
}

}  // namespace
}  // namespace platform
