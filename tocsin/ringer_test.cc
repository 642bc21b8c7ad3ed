// Ringing: the bell and the message on the terminal, the notification
// started with an argument vector (a message that looks like an option stays
// a message), and the log line, with or without a desktop.
#include "tocsin/ringer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/os/fake_processes_testing.h"
#include "tocsin/tocsin_testing.h"

namespace tocsin {
namespace {

using testing::local_moment;

// Rings alarms through a DesktopRinger with fake processes and a log in memory, then compares the
// exact texts that reach the terminal, the notification command and the log. The first test has
// every outlet working and a message that looks like an option; the second has neither a terminal
// nor a notification program, and an alarm that is late.
TEST(RingerTest, AnAlarmRingsOnTheTerminalTheDesktopAndTheLog) {
  platform::testing::FakeProcesses processes;
  MemoryLog log;
  std::ostringstream terminal;
  DesktopRinger ringer(processes, log, &terminal);
  const Alarm alarm{3, local_moment(2026, 12, 20, 9, 6), "--help me"};
  ringer.ring(alarm, false);
  EXPECT_EQ(terminal.str(), "\a*** Alarm 09:06 AM: --help me\n");
  // Stops here if nothing was started, as the next line takes the first element.
  ASSERT_EQ(processes.started().size(), 1u);
  const platform::ChildCommand& command = processes.started()[0].command;
  EXPECT_EQ(command.argv,
            (std::vector<std::string>{"notify-send", "--app-name=tocsin", "--urgency=critical",
                                      "--", "Alarm 09:06 AM", "--help me"}));
  EXPECT_EQ(command.input, platform::ChildInput::kNull);
  EXPECT_EQ(command.output, platform::ChildOutput::kNull);
  EXPECT_EQ(log.lines,
            std::vector<std::string>{"alarm 3 rings (due Sun 20 Dec 2026 09:06 AM): --help me"});
}

TEST(RingerTest, WithoutDesktopOrTerminalTheAlarmStillRingsInTheLog) {
  platform::testing::FakeProcesses processes;
  // Makes the run report that the program could not be started, which should add only a note to
  // the log line.
  processes.answer(platform::ExitStatus::not_started(ENOENT));
  MemoryLog log;
  DesktopRinger ringer(processes, log, nullptr);
  const Alarm alarm{1, local_moment(2026, 12, 20, 21, 6), ""};
  ringer.ring(alarm, true);
  // Element 4 is the heading, right after the "--".
  EXPECT_EQ(processes.started()[0].command.argv[4],
            "Alarm 09:06 PM (late: it was due Sun 20 Dec 2026 09:06 PM)");
  EXPECT_EQ(log.lines, std::vector<std::string>{"alarm 1 rings late (due Sun 20 Dec 2026 09:06 "
                                                "PM) [no desktop notification]"});
  // The empty message leaves no trailing colon.
  EXPECT_EQ(terminal_text(alarm, true),
            "*** Alarm 09:06 PM (late: it was due Sun 20 Dec 2026 09:06 PM)");
}

}  // namespace
}  // namespace tocsin
