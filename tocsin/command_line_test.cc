// tocsin's command line: which action each form of it asks for, and the
// wrong ones.
#include "tocsin/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tocsin {
namespace {

// Feeds argument lists to command_read and compares the whole Command with the one expected, then
// runs tocsin_run for the forms that only print. No line given to tocsin_run here starts a server
// or contacts one, so these tests need none. The table holds good and wrong lines alike, and the
// rows of an alarm with odd times or dashes show that command_read passes such words on without
// judging them.
TEST(CommandLineTest, EachFormAsksForItsAction) {
  struct Case {
    // Views of string literals, which live as long as the program, so the rows may keep them
    // without copies.
    std::vector<std::string_view> arguments;
    Action action;
    const char* time;
    const char* message;
    std::uint32_t id;
  };
  using enum Action;
  // clang-format off
  const Case cases[] = {
      {{},                                         kServer,     "",       "",                 0},
      {{"--foreground"},                           kForeground, "",       "",                 0},
      {{"--list"},                                 kList,       "",       "",                 0},
      {{"--cancel", "3"},                          kCancel,     "",       "",                 3},
      {{"--help"},                                 kHelp,       "",       "",                 0},
      {{"-h"},                                     kHelp,       "",       "",                 0},
      {{"--version"},                              kVersion,    "",       "",                 0},
      {{"07:15p", "Call", "the", "dentist"},       kAdd,        "07:15p", "Call the dentist", 0},
      {{"07:15p", "Call the dentist  "},           kAdd,        "07:15p", "Call the dentist  ", 0},
      {{"07:15p"},                                 kAdd,        "07:15p", "",                 0},
      {{"07:15p", "-x", "--list"},                 kAdd,        "07:15p", "-x --list",        0},
      {{"  :   ", "x"},                            kAdd,        "  :   ", "x",                0},
      {{"--foreground", "x"},                      kWrong,      "",       "",                 0},
      {{"--cancel"},                               kWrong,      "",       "",                 0},
      {{"--cancel", "0"},                          kWrong,      "",       "",                 0},
      {{"--cancel", "two"},                        kWrong,      "",       "",                 0},
      {{"--cancel", "1", "2"},                     kWrong,      "",       "",                 0},
      {{"--stop"},                                 kWrong,      "",       "",                 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Command command = command_read(c.arguments);
    // The row without arguments has no first element to show, so it gets a label of its own.
    const std::string shown = c.arguments.empty() ? "(none)" : std::string(c.arguments[0]);
    EXPECT_EQ(command.action, c.action) << shown;
    // Compared for each row, so a wrong line must also leave the time, the message and the number
    // at their defaults.
    EXPECT_EQ(command.time, c.time) << shown;
    EXPECT_EQ(command.message, c.message) << shown;
    EXPECT_EQ(command.id, c.id) << shown;
    if (c.action == kWrong) {
      // Only that a reason is given is asked here; the wording of one is checked in the next test.
      EXPECT_FALSE(command.wrong.empty()) << shown;
    }
  }
}

TEST(CommandLineTest, HelpVersionAndAWrongLine) {
  // Both streams serve all three runs, so what one run writes is still there for the next unless
  // it is cleared.
  std::ostringstream out, err;
  EXPECT_EQ(tocsin_run({"--version"}, out, err), 0);
  EXPECT_EQ(out.str(), "tocsin (PLANIFEX) 1.4\n");
  EXPECT_EQ(tocsin_run({"--stop"}, out, err), 2);
  // The first 30 characters are just the reason with its line end; the usage that follows is left
  // out of the comparison.
  EXPECT_EQ(err.str().substr(0, 30), "tocsin: unknown option --stop\n");
  // Drops the version line, so that the last comparison sees the help text alone.
  out.str("");
  EXPECT_EQ(tocsin_run({"--help"}, out, err), 0);
  EXPECT_EQ(out.str(), help_text());
}

}  // namespace
}  // namespace tocsin
