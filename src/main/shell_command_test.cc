// The shell command on the scripted console: S starts the user's shell (a
// real one, that changes its directory and writes where it went) with the
// terminal given back under its banner, and the calendar comes back cell
// for cell in its own directory; the shell named when SHELL is unset or
// empty; a shell that cannot be started is reported in a window.
#include "main/shell_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/main_screen_testing.h"
#include "platform/bios_keys.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/fake_processes_testing.h"
#include "platform/os/os.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using platform::testing::file_text;

class ShellCommandTest : public main_testing::MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    os_.use(environment_);
  }
  // A shell of the test's own: a script that goes elsewhere and writes down
  // where it went.
  std::string shell_script() const {
    const fs::path script = directory / "test-shell";
    std::ofstream(script) << "#!/bin/sh\ncd / && pwd > '" << (directory / "went.txt").string()
                          << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
  }

  platform::testing::FakeEnvironment environment_;
  platform::ScopedOs os_;
};

TEST_F(ShellCommandTest, TheShellRunsAndTheCalendarComesBackAsItWas) {
  environment_.set("SHELL", shell_script());
  const auto before = screen_testing::screen_cells();
  const fs::path here = fs::current_path();
  console.key(keys::typed('s'));
  EXPECT_TRUE(run_script());
  EXPECT_EQ(file_text(directory / "went.txt"), "/\n");
  EXPECT_EQ(console.suspends(), 1);
  EXPECT_EQ(console.given_back(), "Type EXIT to return to calendar\n");
  EXPECT_EQ(screen_testing::screen_cells(), before) << screen_testing::screen_dump();
  EXPECT_EQ(fs::current_path(), here);
  EXPECT_EQ(win_count(), 1);
  EXPECT_FALSE(screen_testing::screen_contains("Please Wait"));
}

TEST_F(ShellCommandTest, WithoutSHELLTheSystemShellRuns) {
  platform::testing::FakeProcesses processes;
  os_.use(processes);
  for (const char* setting : {"unset", ""}) {
    if (std::string(setting) == "unset") {
      environment_.unset("SHELL");
    } else {
      environment_.set("SHELL", setting);
    }
    EXPECT_TRUE(shell_to_dos(settings, loop));
  }
  environment_.set("SHELL", "/usr/bin/fish");
  EXPECT_TRUE(shell_to_dos(settings, loop));
  ASSERT_EQ(processes.started().size(), 3u);
  EXPECT_EQ(processes.started()[0].command.argv, std::vector<std::string>{"/bin/sh"});
  EXPECT_EQ(processes.started()[1].command.argv, std::vector<std::string>{"/bin/sh"});
  EXPECT_EQ(processes.started()[2].command.argv, std::vector<std::string>{"/usr/bin/fish"});
}

TEST_F(ShellCommandTest, AShellThatCannotStartIsReportedInAWindow) {
  environment_.set("SHELL", (directory / "no-such-shell").string());
  const auto before = screen_testing::screen_cells();
  std::vector<std::string> shown;
  kbd_idle_set([&] { shown.push_back(screen_testing::screen_dump()); });
  console.key(keys::typed('S')).idle().key(keys::Enter);
  EXPECT_TRUE(run_script());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("[ Error ]"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("The shell could not be started:"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("/no-such-shell"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("no such file or directory."), std::string::npos) << shown[0];
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(win_count(), 1);
}

}  // namespace
