// An interactive child run in the program's place: the console suspended
// around it with the banner on the terminal given back, the child's
// argument vector and status passed through, a start that fails, and a
// Ctrl-C that reaches the child without becoming the program's Ctrl-Break.
#include "platform/interactive_child.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "platform/console.h"
#include "platform/os/fake_processes_testing.h"
#include "platform/os/os.h"
#include "platform/os/state_reset.h"
#include "platform/scripted_console.h"
#include "platform/signals.h"

namespace platform {
namespace {

class InteractiveChildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_state_reset();
    attach_console(console_);
  }
  void TearDown() override {
    detach_console();
    app_state_reset();
  }

  ScriptedConsole console_;
};

TEST_F(InteractiveChildTest, TheConsoleIsSuspendedAroundTheChildWithTheBannerShown) {
  testing::FakeProcesses processes;
  ScopedOs os;
  os.use(processes);
  processes.answer(ExitStatus::exited(3));
  const ExitStatus status =
      interactive_child_run({{"/bin/zsh"}}, "Type EXIT to return to calendar\n");
  EXPECT_EQ(status, ExitStatus::exited(3));
  ASSERT_EQ(processes.started().size(), 1u);
  EXPECT_EQ(processes.started()[0].command.argv, std::vector<std::string>{"/bin/zsh"});
  EXPECT_EQ(processes.started()[0].command.input, ChildInput::kInherit);
  EXPECT_EQ(processes.started()[0].command.output, ChildOutput::kInherit);
  EXPECT_EQ(console_.suspends(), 1);
  EXPECT_EQ(console_.given_back(), "Type EXIT to return to calendar\n");
}

TEST_F(InteractiveChildTest, AChildThatCannotStartSaysWhy) {
  const ExitStatus status = interactive_child_run({{"/no/such/shell"}}, "");
  EXPECT_EQ(status, ExitStatus::not_started(ENOENT));
  EXPECT_EQ(console_.suspends(), 1);
}

TEST_F(InteractiveChildTest, ACtrlCForTheChildIsNoCtrlBreakOfTheProgram) {
  signals_install();
  // The child interrupts its parent and itself, as a Ctrl-C typed on the
  // terminal reaches both when they share its process group.
  const ExitStatus status =
      interactive_child_run({{"/bin/sh", "-c", "kill -INT $PPID; kill -INT $$"}}, "");
  EXPECT_EQ(status, ExitStatus::killed(SIGINT));
  EXPECT_FALSE(signal_break_pending());
  // Afterwards Ctrl-C is Ctrl-Break again.
  std::raise(SIGINT);
  EXPECT_TRUE(signal_take_break());
}

}  // namespace
}  // namespace platform
