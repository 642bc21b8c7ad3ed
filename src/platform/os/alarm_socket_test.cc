// The alarm program's socket: where it lives for a user, and when the
// identity question counts as answered (only by a program of the same user,
// through a private directory, with the exact text).
#include "platform/os/alarm_socket.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/os/alarm_program_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/resident_process.h"
#include "platform/os/temp_directory_testing.h"

namespace platform {
namespace {

using testing::FakeAlarmProgram;
using testing::FakeEnvironment;

TEST(AlarmSocketPlaceTest, TheRuntimeDirectoryWhenAbsoluteElseAFolderInTmp) {
  struct Case {
    const char* runtime;  // null: not set
    const char* directory;
  };
  // clang-format off
  const Case cases[] = {
      {"/run/user/1000",  "/run/user/1000/tocsin"},
      {"/run/user/1000/", "/run/user/1000/tocsin"},
      {"run/user/1000",   "/tmp/tocsin-1000"},
      {"",                "/tmp/tocsin-1000"},
      {nullptr,           "/tmp/tocsin-1000"},
  };
  // clang-format on
  for (const Case& c : cases) {
    FakeEnvironment environment;
    if (c.runtime != nullptr) environment.set("XDG_RUNTIME_DIR", c.runtime);
    const AlarmSocketPlace place = alarm_socket_place(environment, 1000);
    EXPECT_EQ(place.directory, c.directory) << (c.runtime ? c.runtime : "unset");
    EXPECT_EQ(place.socket, std::string(c.directory) + "/socket");
    EXPECT_EQ(place.lock, std::string(c.directory) + "/lock");
  }
}

class AlarmSocketTest : public ::testing::Test {
 protected:
  testing::TempDirectory temp;
  FakeEnvironment environment{{{"XDG_RUNTIME_DIR", temp.path().string()}}};
  const std::uint32_t uid = own_user_id();
};

TEST_F(AlarmSocketTest, TheProgramIsRecognisedByItsAnswer) {
  EXPECT_FALSE(alarm_program_answers(environment, uid));
  {
    FakeAlarmProgram program(environment);
    ASSERT_TRUE(program.listening());
    EXPECT_TRUE(alarm_program_answers(environment, uid));
    EXPECT_EQ(program.requests(), std::vector<std::string>{"ID"});
  }
  // Gone again; and a program that answers something else is not it.
  EXPECT_FALSE(alarm_program_answers(environment, uid));
  FakeAlarmProgram other(environment, [](std::string_view) { return "TOCSIN\n"; });
  ASSERT_TRUE(other.listening());
  EXPECT_FALSE(alarm_program_answers(environment, uid));
}

TEST_F(AlarmSocketTest, OnlyAProgramOfTheSameUserThroughAPrivateDirectoryCounts) {
  FakeAlarmProgram program(environment);
  ASSERT_TRUE(program.listening());
  const AlarmSocketPlace place = alarm_socket_place(environment, uid);
  const auto why = [&](std::uint32_t user) {
    const auto connected = alarm_program_connect(environment, user);
    return connected ? std::string() : connected.error().text();
  };
  EXPECT_TRUE(alarm_program_connect(environment, uid)) << why(uid);
  // Asked for another user, the directory is not that user's.
  EXPECT_NE(why(uid + 1).find("belongs to another user"), std::string::npos) << why(uid + 1);
  EXPECT_EQ(alarm_program_connect(environment, uid + 1).error().number, EPERM);
  ::chmod(place.directory.c_str(), 0755);
  EXPECT_NE(why(uid).find("is open to other users"), std::string::npos) << why(uid);
  ::chmod(place.directory.c_str(), 0700);
  if (uid == 0) {
    // Root can give the directory to another user: the program listening in
    // it still runs as root, and that user does not take it for its own.
    ASSERT_EQ(::chown(place.directory.c_str(), 4242, 4242), 0);
    EXPECT_NE(why(4242).find("is another user's"), std::string::npos) << why(4242);
  }
}

}  // namespace
}  // namespace platform
