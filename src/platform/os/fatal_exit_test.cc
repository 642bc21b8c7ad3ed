// The fatal exit: the registered terminal restore runs before the message is
// printed, and the program ends with the status given.
#include "platform/os/fatal_exit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

TEST(FatalExitTest, RestoresTheTerminalThenPrintsAndEndsWithTheStatus) {
  EXPECT_EXIT(
      {
        // Standard output goes where the death test looks (standard error),
        // so that the order of the two writes shows.
        std::fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        platform::fatal_exit_restore_set([] { std::fputs("[restored]", stderr); });
        platform::fatal_exit("\nError reopening database", 3);
      },
      ::testing::ExitedWithCode(3), "\\[restored\\]\nError reopening database");
}

}  // namespace
