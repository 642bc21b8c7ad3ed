// The installation: cmake --install --strip into a fresh prefix puts the
// programs in its bin/ (tocsin with its user unit beside them) and their
// manual pages in its man1/, which render without a warning; the help file
// and the font library (with its fonts' licence) in its share/planifex/, the
// desktop entry and the AppStream file in share/applications/ and
// share/metainfo/, and the installed program, started in a directory that
// has no help file, shows its help on F1. The build defines PLANIFEX_CMAKE
// (the cmake program), PLANIFEX_BUILD_DIR and the install folders
// PLANIFEX_INSTALL_BINDIR and PLANIFEX_INSTALL_DATADIR (relative to the
// prefix), with PLANIFEX_INSTALL_MANDIR and PLANIFEX_INSTALL_UNITDIR for
// the manual pages and tocsin's user unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/bytes_testing.h"
#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/tmux_pane_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::file_text;
using platform::testing::run_command;
using platform::testing::shell_quote;
using platform::testing::TmuxPane;

class PlanifexInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }

  platform::testing::TempDirectory prefix_;
  platform::testing::TempDirectory home_;
};

TEST_F(PlanifexInstall, InstalledProgramShowsItsHelpFromTheDataDirectory) {
  int status = -1;
  const std::string log =
      run_command(shell_quote(PLANIFEX_CMAKE) + " --install " + shell_quote(PLANIFEX_BUILD_DIR) +
                      " --prefix " + shell_quote(prefix_.path().string()) + " --strip 2>&1",
                  &status);
  ASSERT_EQ(status, 0) << log;
  const fs::path bin = prefix_ / PLANIFEX_INSTALL_BINDIR;
  const fs::path data = prefix_ / PLANIFEX_INSTALL_DATADIR;
  EXPECT_TRUE(fs::is_regular_file(bin / "planifex")) << log;
  EXPECT_TRUE(fs::is_regular_file(bin / "planifex-db")) << log;
  // The alarm program beside it, its user unit naming it where it was
  // installed, and its manual page.
  EXPECT_TRUE(fs::is_regular_file(bin / "tocsin")) << log;
  const std::string unit = file_text(prefix_ / PLANIFEX_INSTALL_UNITDIR / "tocsin.service");
  EXPECT_NE(unit.find("\nExecStart=" + (bin / "tocsin").string() + " --foreground\n"),
            std::string::npos)
      << unit;
  for (const char* page : {"planifex.1", "planifex-db.1", "tocsin.1"}) {
    const fs::path installed = prefix_ / PLANIFEX_INSTALL_MANDIR / "man1" / page;
    ASSERT_TRUE(fs::is_regular_file(installed)) << page << "\n" << log;
    int rendered = -1;
    const std::string warnings = run_command(
        "MANWIDTH=80 man --warnings -l " + shell_quote(installed.string()) + " 2>&1 >/dev/null",
        &rendered);
    EXPECT_EQ(rendered, 0) << page;
    EXPECT_EQ(warnings, "") << page;
  }
  ASSERT_TRUE(fs::is_regular_file(data / "PLANIFEX.HLP")) << log;
  EXPECT_TRUE(fs::is_regular_file(data / "PLANIFEX.FNT")) << log;
  EXPECT_TRUE(fs::is_regular_file(data / "PLANIFEX.FNT.LICENSE")) << log;
  // Shell completion where bash-completion and zsh look for it.
  for (const char* script : {"planifex", "planifex-db", "tocsin"}) {
    EXPECT_TRUE(fs::is_regular_file(data.parent_path() / "bash-completion" / "completions" / script))
        << script << "\n" << log;
    EXPECT_TRUE(fs::is_regular_file(data.parent_path() / "zsh" / "vendor-completions" /
                                    (std::string("_") + script)))
        << script << "\n" << log;
  }
  // The desktop entry and the AppStream file where desktops look for them.
  EXPECT_TRUE(fs::is_regular_file(data.parent_path() / "applications" / "planifex.desktop")) << log;
  EXPECT_TRUE(
      fs::is_regular_file(data.parent_path() / "metainfo" / "org.planifex.Planifex.metainfo.xml"))
      << log;
  // Only the data directory holds the help file: the program must look there.
  ASSERT_FALSE(fs::exists(bin / "PLANIFEX.HLP"));

  // A new user's first start: the calendar is made in the data directory
  // of the home.
  TmuxPane pane("cd " + shell_quote(home_.path().string()) +
                " && HOME=" + shell_quote(home_.path().string()) +
                " XDG_DATA_HOME= exec " + shell_quote((bin / "planifex").string()));
  ASSERT_TRUE(pane.wait_text("Do you see YELLOW letters on a")) << pane.screen();
  pane.keys("y");
  ASSERT_TRUE(pane.wait_text("ESC = Menu  ENTER = Notes  F1 = Help")) << pane.screen();
  pane.keys("F1");
  ASSERT_TRUE(pane.wait_text("PLANIFEX shows one month as a grid of days.")) << pane.screen();
  pane.keys("Escape");
  EXPECT_TRUE(pane.wait_gone("PLANIFEX shows one month")) << pane.screen();
  pane.keys("e");
  ASSERT_TRUE(pane.wait_text("Exit PLANIFEX? (Y or N)")) << pane.screen();
  pane.keys("y Enter");
  EXPECT_TRUE(pane.wait_dead()) << pane.screen();

  const fs::path data_home = home_ / ".local" / "share" / "planifex";
  EXPECT_TRUE(fs::exists(data_home / "PLANIFEX.DB"));
  EXPECT_TRUE(fs::exists(data_home / "PLANIFEX.IDX"));
  EXPECT_EQ(fs::status(data_home).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(home_ / "PLANIFEX.DB"));
  EXPECT_FALSE(fs::exists(home_ / "PLANIFEX.HLP"));
}

}  // namespace
