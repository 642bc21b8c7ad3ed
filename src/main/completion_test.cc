// The shell completion scripts: each loads in bash and registers its
// function, completes the commands, options and dates it offers; zsh's
// compinit finds the three and completes the commands too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::run_command;
using platform::testing::shell_quote;

// Loads the completion scripts of the source tree into real bash and zsh processes and compares
// what the shells print with exact text. PLANIFEX_SOURCE_DIR names the tree, and the current
// directory is used when it is unset. Error output is merged into the result, so a script that
// complains while loading fails the comparison. The zsh tests are skipped where zsh isn't
// installed.
fs::path completion_dir() {
  const char* source = std::getenv("PLANIFEX_SOURCE_DIR");
  // Made absolute because the zsh commands change to a temporary directory before they use the
  // path.
  return fs::absolute(fs::path(source != nullptr ? source : ".") / "data" / "completion");
}

// What the bash function offers for the words, the last one being typed.
std::string bash_offers(const std::string& script, const std::string& words) {
  // The words are spliced unquoted into a bash array, so '' gives an empty last word. "planifex
  // agenda t" makes three words and COMP_CWORD 2. The function's name is cut out of what complete
  // -p prints, then called, and COMPREPLY is printed joined by blanks.
  const std::string file = (completion_dir() / "bash" / script).string();
  return run_command("bash --norc -c " +
                     shell_quote("source " + shell_quote(file) + "; COMP_WORDS=(" + words +
                                 "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                 "$(complete -p " + script + " | sed 's/.*-F \\([^ ]*\\).*/\\1/'); "
                                 "echo \"${COMPREPLY[*]}\"") +
                     " 2>&1");
}

TEST(CompletionTest, BashRegistersEachCommand) {
  const std::pair<const char*, const char*> scripts[] = {
      {"planifex", "complete -F _planifex planifex\n"},
      {"planifex-db", "complete -F _planifex_db planifex-db\n"},
      {"tocsin", "complete -F _tocsin tocsin\n"},
  };
  for (const auto& [script, registered] : scripts) {
    const std::string file = (completion_dir() / "bash" / script).string();
    // complete -p prints the registration as a command, so the check covers the function's name
    // too, where the hyphen of planifex-db becomes an underscore.
    EXPECT_EQ(run_command("bash --norc -c " +
                          shell_quote("source " + shell_quote(file) + "; complete -p " + script) +
                          " 2>&1"),
              registered);
  }
}

TEST(CompletionTest, BashCompletesCommandsOptionsAndDates) {
  platform::testing::TempDirectory temp;
  // offered is the whole printed line, so the order of the offers counts too. A lone newline means
  // that nothing is offered, as after the one day that show takes.
  const struct Case {
    const char* script;
    std::string words;
    const char* offered;
  } cases[] = {
      {"planifex", "planifex ''", "agenda show add find --dir --help --version\n"},
      {"planifex", "planifex a", "agenda add\n"},
      {"planifex", "planifex agenda t", "today tomorrow\n"},
      {"planifex", "planifex agenda --", "--days --json --dir --help\n"},
      {"planifex", "planifex show ''", "today tomorrow +1 +7\n"},
      {"planifex", "planifex show today ''", "\n"},
      {"planifex", "planifex find ferns --f", "--from\n"},
      {"planifex", "planifex find ferns --to to", "today tomorrow\n"},
      {"planifex-db", "planifex-db c", "create check copy\n"},
      {"tocsin", "tocsin --c", "--cancel\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(bash_offers(c.script, c.words), c.offered) << c.words;
}

TEST(CompletionTest, ZshCompinitFindsTheThreeAndCompletesTheCommands) {
  // command -v prints nothing for a command it can't find.
  if (run_command("command -v zsh").empty()) GTEST_SKIP() << "zsh is not installed";
  // Serves as both HOME and working directory, so the dump file compinit writes lands here and not
  // in the user's home.
  platform::testing::TempDirectory home;
  const std::string zsh_dir = (completion_dir() / "zsh").string();
  // -f keeps the user's startup files out, and -u lets compinit use the directory without asking
  // about its ownership. _comps then maps each command to its completion function.
  const std::string registered = run_command(
      "cd " + shell_quote(home.path().string()) + " && HOME=" +
      shell_quote(home.path().string()) + " zsh -f -c " +
      shell_quote("fpath=(" + zsh_dir + " $fpath); autoload -U compinit; compinit -u -d " +
                  "zcompdump; print -r -- ${_comps[planifex]} ${_comps[planifex-db]} "
                  "${_comps[tocsin]}") +
      " 2>&1");
  EXPECT_EQ(registered, "_planifex _planifex-db _tocsin\n");
}

TEST(CompletionTest, ZshCompletesTheSubcommandsOfPlanifex) {
  if (run_command("command -v zsh").empty()) GTEST_SKIP() << "zsh is not installed";
  platform::testing::TempDirectory home;
  const std::string zsh_dir = (completion_dir() / "zsh").string();
  // compadd and _describe record what they offer instead of drawing it.
  const std::string script =
      "fpath=(" + zsh_dir + " $fpath); autoload -U compinit; compinit -u -d zcompdump; "
      "offered=(); compadd() { local a; for a in \"$@\"; do [[ $a == -* ]] || offered+=($a); "
      "done }; _describe() { offered+=(${(P)${@[-1]}%%:*}) }; _arguments() { : }; "
      "words=(planifex ''); CURRENT=2; _planifex; print -r -- $offered";
  EXPECT_EQ(run_command("cd " + shell_quote(home.path().string()) + " && HOME=" +
                        shell_quote(home.path().string()) + " zsh -f -c " + shell_quote(script) +
                        " 2>&1"),
            "agenda show add find\n");
}

}  // namespace
