// The tocsin program itself, with its sockets and state file in folders of
// the test: without a server an alarm is refused; the server goes into the
// background and a second one refuses to start; alarms are handed over,
// listed and cancelled; pending alarms survive a stop and a new start; a
// FIFO in place of its state file or its lock stops the start at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"

namespace tocsin {
namespace {

namespace fs = std::filesystem;
using platform::testing::run_command;
using platform::testing::shell_quote;

class TocsinProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp / "run");
    fs::permissions(temp / "run", fs::perms::owner_all);
  }
  void TearDown() override {
    if (server_pid > 0) stop_server();
  }
  // Runs tocsin with the words (each quoted); what it wrote on both streams.
  // A run that has not ended after 20 seconds is ended (status 124).
  std::string tocsin(const std::vector<std::string>& words, int* status) {
    const char* bin = std::getenv("PLANIFEX_BIN_DIR");
    std::string command = "XDG_RUNTIME_DIR=" + shell_quote((temp / "run").string()) +
                          " XDG_STATE_HOME=" + shell_quote((temp / "state").string()) +
                          " timeout 20 " + shell_quote(std::string(bin ? bin : ".") + "/tocsin");
    for (const std::string& word : words) command += " " + shell_quote(word);
    return run_command(command + " 2>&1", status);
  }
  // Starts the server in the background and keeps its process id.
  void start_server() {
    int status = -1;
    const std::string said = tocsin({}, &status);
    ASSERT_EQ(status, 0) << said;
    const std::string start = "tocsin: alarm server started (process ";
    ASSERT_EQ(said.substr(0, start.size()), start) << said;
    server_pid = std::atoi(said.c_str() + start.size());
    ASSERT_GT(server_pid, 0);
  }
  // Stops the server with SIGTERM and waits until its socket is gone.
  void stop_server() {
    ::kill(server_pid, SIGTERM);
    server_pid = 0;
    const fs::path socket = temp / "run" / "tocsin" / "socket";
    for (int i = 0; i < 500 && fs::exists(socket); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(fs::exists(socket));
  }

  platform::testing::TempDirectory temp;
  int server_pid = 0;
};

TEST_F(TocsinProgramTest, WithoutAServerAnAlarmIsRefused) {
  int status = -1;
  std::string said = tocsin({"07:15p", "Call the dentist"}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("tocsin: no alarm server is running"), std::string::npos) << said;
  said = tocsin({"  :   ", "Call the dentist"}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, "tocsin: no alarm time given (the time is blank)\n");
  said = tocsin({"--cancel"}, &status);
  EXPECT_EQ(status, 2);
}

TEST_F(TocsinProgramTest, OneServerTakesAlarmsAndKeepsThemAcrossARestart) {
  start_server();
  int status = -1;
  for (const std::vector<std::string>& again :
       {std::vector<std::string>{}, std::vector<std::string>{"--foreground"}}) {
    const std::string said = tocsin(again, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(said, "tocsin: the alarm server is already running\n");
  }
  std::string said = tocsin({"07:15p", "Call", "the", "dentist"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said.rfind("tocsin: alarm 1 set for ", 0), 0u) << said;
  said = tocsin({"07:16p", std::string(41, 'x')}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, "tocsin: the message is longer than 40 characters\n");
  said = tocsin({"08:00a", "Breakfast"}, &status);
  EXPECT_EQ(status, 0) << said;

  stop_server();
  start_server();
  said = tocsin({"--list"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(said.find("  1  "), std::string::npos) << said;
  EXPECT_NE(said.find("07:15 PM  Call the dentist\n"), std::string::npos) << said;
  EXPECT_NE(said.find("  2  "), std::string::npos) << said;
  EXPECT_NE(said.find("08:00 AM  Breakfast\n"), std::string::npos) << said;
  said = tocsin({"--cancel", "1"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, "tocsin: alarm 1 cancelled\n");
  said = tocsin({"--cancel", "1"}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, "tocsin: there is no alarm 1\n");
}

TEST_F(TocsinProgramTest, AFifoInPlaceOfItsFilesStopsTheStartAtOnceNamingIt) {
  struct Case {
    const char* what;
    fs::path fifo;
    std::string said;
  };
  const fs::path state = temp / "state" / "planifex" / "tocsin-alarms";
  const fs::path lock = temp / "run" / "tocsin" / "lock";
  const Case cases[] = {
      {"the state file", state,
       "tocsin: " + state.string() +
           " cannot be read: not a regular file; the alarm server does not start\n"},
      {"the lock", lock,
       "tocsin: " + lock.string() +
           " cannot be made: not a regular file; the alarm server does not start\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(c.fifo.parent_path());
    fs::permissions(c.fifo.parent_path(), fs::perms::owner_all);
    fs::remove(c.fifo);  // a lock file the last start made
    ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);
    int status = -1;
    EXPECT_EQ(tocsin({"--foreground"}, &status), c.said);
    // 124 would be a start that waited until it was ended.
    EXPECT_EQ(status, 1);
    fs::remove(c.fifo);
  }
}

}  // namespace
}  // namespace tocsin
