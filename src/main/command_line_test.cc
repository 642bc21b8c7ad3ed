// planifex's command line: the options read into what to do, with the
// database's directory from --dir or PLANIFEX_DIR; and the program itself
// answering --help, --version, a wrong command line, --dir with a directory
// that cannot be used, all before it takes the terminal; and the manual
// pages rendering with man -l without a warning.
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"

namespace {

using platform::testing::run_command;
using platform::testing::shell_quote;

// Checks the option reader directly through tables of cases, then runs the planifex program
// through the shell and compares its output, error text and exit status, and last renders the
// manual pages with man. The expected help and usage come from the same functions the reader's
// source provides, so those comparisons follow a change of wording, while the version and the
// error messages are spelled out. The program is looked for in PLANIFEX_BIN_DIR, or in the current
// directory when that is not set; the manual pages need PLANIFEX_SOURCE_DIR.
TEST(PlanifexOptionsTest, OptionsBecomeWhatToDo) {
  const std::optional<std::string> none;
  struct Case {
    std::vector<std::string_view> arguments;
    std::optional<std::string> planifex_dir;
    StartAction action;
    std::string directory;
    std::string wrong;
  };
  const Case cases[] = {
      {{}, none, StartAction::kRun, "", ""},
      {{"--dir", "/home/a/diary"}, none, StartAction::kRun, "/home/a/diary", ""},
      {{"--dir=diary"}, none, StartAction::kRun, "diary", ""},
      {{"--dir", "one", "--dir", "two"}, none, StartAction::kRun, "two", ""},
      {{}, "/srv/diary", StartAction::kRun, "/srv/diary", ""},
      {{}, "", StartAction::kRun, "", ""},
      {{"--dir", "mine"}, "/srv/diary", StartAction::kRun, "mine", ""},
      {{"--"}, none, StartAction::kRun, "", ""},
      {{"--check", "--dir", "d"}, none, StartAction::kRun, "d", ""},
      {{"--help"}, none, StartAction::kHelp, "", ""},
      {{"-h", "--bogus"}, none, StartAction::kHelp, "", ""},
      {{"--version"}, none, StartAction::kVersion, "", ""},
      {{"--bogus"}, none, StartAction::kWrong, "", "unknown option --bogus"},
      {{"-x"}, none, StartAction::kWrong, "", "unknown option -x"},
      {{"--dir"}, none, StartAction::kWrong, "", "--dir needs a directory"},
      {{"--dir", ""}, none, StartAction::kWrong, "", "--dir needs a directory"},
      {{"--dir="}, none, StartAction::kWrong, "", "--dir needs a directory"},
      {{"notes"}, none, StartAction::kWrong, "", "unexpected argument notes"},
      {{"--", "--help"}, none, StartAction::kWrong, "", "unexpected argument --help"},
      {{"-"}, none, StartAction::kWrong, "", "unexpected argument -"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The arguments are joined into a label because a failed EXPECT lets the loop go on, and the
    // message must tell which case it was.
    for (const std::string_view a : c.arguments) shown += std::string(a) + " ";
    const StartCommand command = command_line_read(c.arguments, c.planifex_dir);
    EXPECT_EQ(command.action, c.action) << shown;
    EXPECT_EQ(command.directory, c.directory) << shown;
    EXPECT_EQ(command.wrong, c.wrong) << shown;
    const bool check = std::find(c.arguments.begin(), c.arguments.end(), "--check") !=
                       c.arguments.end();
    // The expected flag is worked out from the arguments instead of having a column: "--check
    // --dir d" expects true, a row without --check expects false.
    EXPECT_EQ(command.whole_check, check && c.action == StartAction::kRun) << shown;
  }
}

TEST(PlanifexOptionsTest, VdirNamesTheVdirOfTheRun) {
  const std::optional<std::string> none;
  struct Case {
    std::vector<std::string_view> arguments;
    StartAction action;
    std::string vdir;
    std::string wrong;
  };
  // The "~/cal" row pins that the reader hands the tilde on unexpanded.
  const Case cases[] = {
      {{"--vdir", "/home/a/vdir"}, StartAction::kRun, "/home/a/vdir", ""},
      {{"--vdir=~/cal", "--dir", "d"}, StartAction::kRun, "~/cal", ""},
      {{"--vdir"}, StartAction::kWrong, "", "--vdir needs a directory"},
      {{"--vdir="}, StartAction::kWrong, "", "--vdir needs a directory"},
  };
  for (const Case& c : cases) {
    const StartCommand command = command_line_read(c.arguments, none);
    // The label is the first argument, so a row added here needs at least one.
    EXPECT_EQ(command.action, c.action) << c.arguments[0];
    EXPECT_EQ(command.vdir, c.vdir) << c.arguments[0];
    EXPECT_EQ(command.wrong, c.wrong) << c.arguments[0];
  }
}

// The program run with arguments, its standard input not a terminal: what
// it prints on standard output and error, and its exit status.
struct Ran {
  std::string out;
  std::string err;
  // No program exits with -1, so a status that was never filled in cannot pass for a real one.
  int status = -1;
};

// Both strings go into the shell line unquoted: the shell splits arguments at blanks, and
// environment must be in NAME=value form to act as an assignment before the command.
Ran planifex(const std::string& arguments, const std::string& environment = {}) {
  const char* bin = std::getenv("PLANIFEX_BIN_DIR");
  platform::testing::TempDirectory temp;
  const std::string err_file = (temp / "err.txt").string();
  Ran ran;
  // Standard error goes to a file so that it can be compared apart from standard output; temp has
  // to outlive the second command, which reads that file back.
  ran.out =
      run_command(environment + " " + shell_quote(std::string(bin ? bin : ".") + "/planifex") +
                      " " + arguments + " </dev/null 2>" + shell_quote(err_file),
                  &ran.status);
  ran.err = run_command("cat " + shell_quote(err_file));
  return ran;
}

TEST(PlanifexCommandLineTest, HelpAndVersionArePrintedWithStatusZero) {
  const Ran help = planifex("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, help_text());
  EXPECT_EQ(help.err, "");
  // The comparison above would also hold if both texts were empty; this one shows that the help
  // has content.
  EXPECT_NE(help.out.find("--dir DIR"), std::string::npos);
  const Ran version = planifex("--version");
  EXPECT_EQ(version.status, 0);
  // The version is written out, so raising PLANIFEX_VERSION_TEXT means changing this line too.
  EXPECT_EQ(version.out, "planifex (PLANIFEX) 1.4\n");
}

TEST(PlanifexCommandLineTest, AWrongCommandLineGivesTheUsageAndStatusTwo) {
  // One case for each kind of mistake: an unknown option, a stray argument and an option without
  // its value.
  for (const std::string arguments : {"--frobnicate", "notes.txt", "--dir"}) {
    const Ran ran = planifex(arguments);
    EXPECT_EQ(ran.status, 2) << arguments;
    EXPECT_EQ(ran.out, "") << arguments;
    EXPECT_NE(ran.err.find("planifex: "), std::string::npos) << arguments;
    EXPECT_NE(ran.err.find(usage_text()), std::string::npos) << ran.err;
  }
  // The loop only looks for pieces of the message; this fixes the whole of it, with the reason
  // first and the usage after.
  EXPECT_EQ(planifex("--frobnicate").err, "planifex: unknown option --frobnicate\n" + usage_text());
}

TEST(PlanifexCommandLineTest, ADirectoryThatCannotBeUsedIsNamedWithStatusOne) {
  const Ran ran = planifex("--dir /no/such/diary");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err,
            "planifex: cannot use the directory /no/such/diary: no such file or directory\n");
  // With no arguments the directory can come only from the environment, and the error must read
  // the same as for --dir.
  const Ran from_environment = planifex("", "PLANIFEX_DIR=/no/such/diary");
  EXPECT_EQ(from_environment.status, 1);
  EXPECT_EQ(from_environment.err, ran.err);
}

TEST(PlanifexManualPagesTest, RenderWithoutAWarning) {
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  const char* source = std::getenv("PLANIFEX_SOURCE_DIR");
  // An ASSERT is needed here, as going on would build a std::string from a null pointer.
  ASSERT_NE(source, nullptr);
  const struct Page {
    const char* path;
    const char* synopsis;
  } pages[] = {
      {"src/main/planifex.1", "planifex [--dir DIR]"},
      {"src/db/tool/planifex-db.1", "planifex-db copy SRC DST [INDEX]"},
  };
  for (const Page& page : pages) {
    const std::string file = shell_quote(std::string(source) + "/" + page.path);
    int status = -1;
    // The fixed width and locale keep the rendering independent of the terminal and the user's
    // settings, so the synopsis can be searched for as plain text.
    const std::string text =
        run_command("MANWIDTH=80 LC_ALL=C.UTF-8 man -l " + file + " 2>/dev/null", &status);
    EXPECT_EQ(status, 0) << page.path;
    EXPECT_NE(text.find("NAME"), std::string::npos) << text;
    EXPECT_NE(text.find(page.synopsis), std::string::npos) << text;
    // The order of the redirections matters: standard error is first pointed at the captured
    // output, then standard output is dropped, which leaves only the warnings. The other way round
    // both would be lost and the check would pass on anything.
    const std::string warnings =
        run_command("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " + file + " 2>&1 >/dev/null");
    EXPECT_EQ(warnings, "") << page.path;
  }
}

}  // namespace
