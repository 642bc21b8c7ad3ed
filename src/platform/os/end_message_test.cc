// The end's message: the registered terminal restore runs before the
// message is written.
#include "platform/os/end_message.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(EndMessageTest, RestoresTheTerminalThenWritesTheMessage) {
  ::testing::internal::CaptureStdout();
  platform::end_message_restore_set([] { std::fputs("[restored]", stdout); });
  platform::end_message_write("\nError reopening database");
  platform::end_message_restore_set(nullptr);
  platform::end_message_write("\nagain");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "[restored]\nError reopening database\nagain");
}

}  // namespace
