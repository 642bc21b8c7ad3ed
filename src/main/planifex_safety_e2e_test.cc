// The real planifex program in tmux panes, tried as a user's machine tries
// it: killed with SIGKILL at random moments while notes are saved (at least
// a hundred runs, in parallel lanes; PLANIFEX_SOAK=N runs N in each of the
// ten lanes), a second program on the same calendar, a disk that fills up
// while a note is open (a small tmpfs where the machine lets the test mount
// one), and the terminal going away with unsaved text in the editor. After
// each, the next start comes up and the database passes planifex-db check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "main/program_launch_testing.h"
#include "platform/os/command_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/signals.h"
#include "platform/tmux_pane_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::run_command;
using platform::testing::TmuxPane;

std::string quote(const std::string& word) { return platform::testing::shell_quote(word); }

// The shell command line that starts planifex in a directory (the date as
// the system clock has it: every run edits the day it starts on).
std::string planifex_command(const fs::path& directory) {
  return main_testing::planifex_command(directory);
}

std::string tool(const fs::path& directory, const std::string& arguments, int* status) {
  return main_testing::planifex_db(directory, arguments, status);
}

// The text of the one note of the database as the next start finds it (a
// journal the kill left is played back first; "" when there is none, "?"
// when the dump fails).
std::string the_note(const fs::path& directory) {
  int status = -1;
  tool(directory, "recover planifex", &status);
  if (status != 0) return "?";
  const std::string dump = tool(directory, "dump planifex", &status);
  if (status != 0) return "?";
  const std::string marker = "\"hhmmss\",\"" + std::string(77, ' ') + "\",\"N\",\"";
  const std::size_t at = dump.find(marker);
  if (at == std::string::npos) return "";
  const std::size_t start = at + marker.size();
  return dump.substr(start, dump.find('"', start) - start);
}

std::string row(const std::string& text) {
  std::string padded = text;
  padded.resize(74, ' ');
  return padded;
}

// What a month screen shows once start-up is done.
constexpr const char* kMonthScreen = "ESC = Menu  ENTER = Notes";
constexpr const char* kEditorOpen = "Press ESC to exit, F1 for help";

struct EndingSignal {
  const char* name;
  int number;
};

class SafetyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  // The first start in a directory, answering the colour question, ended.
  static void first_start(const fs::path& directory) {
    TmuxPane pane(planifex_command(directory));
    ASSERT_TRUE(pane.wait_text("Do you see YELLOW letters on a")) << pane.screen();
    pane.keys("y");
    ASSERT_TRUE(pane.wait_text(kMonthScreen)) << pane.screen();
    pane.keys("e");
    ASSERT_TRUE(pane.wait_text("Exit PLANIFEX?")) << pane.screen();
    pane.keys("y Enter");
    ASSERT_TRUE(pane.wait_dead()) << pane.screen();
  }
  static void expect_saved_and_terminal_given_back(const std::vector<EndingSignal>& signals);
  static void expect_sound(const fs::path& directory) {
    int status = -1;
    const std::string report = tool(directory, "check planifex", &status);
    EXPECT_EQ(status, 0) << report;
  }
};

TEST_F(SafetyEndToEnd, KilledAtRandomMomentsWhileSavingNothingSavedIsLost) {
  constexpr int kLanes = 10;
  const char* soak = std::getenv("PLANIFEX_SOAK");
  const int runs_per_lane = soak != nullptr && std::atoi(soak) > 0 ? std::atoi(soak) : 10;
  std::vector<std::unique_ptr<platform::testing::TempDirectory>> directories;
  std::vector<std::unique_ptr<TmuxPane>> panes;
  for (int lane = 0; lane < kLanes; ++lane) {
    directories.push_back(std::make_unique<platform::testing::TempDirectory>());
    first_start(directories.back()->path());
    // The lanes' panes are made here, one thread; each lane starts its
    // runs in its own pane again.
    panes.push_back(std::make_unique<TmuxPane>("sleep 600"));
  }
  std::vector<std::thread> lanes;
  std::vector<std::vector<std::string>> failures(kLanes);
  for (int lane = 0; lane < kLanes; ++lane) {
    lanes.emplace_back([&, lane] {
      const fs::path& directory = directories[static_cast<std::size_t>(lane)]->path();
      TmuxPane& pane = *panes[static_cast<std::size_t>(lane)];
      std::mt19937 random(static_cast<unsigned>(lane * 7919 + 1));
      std::string saved;  // the note as the last confirmed save left it
      auto fail = [&](const std::string& what) {
        failures[static_cast<std::size_t>(lane)].push_back(what + "\n" + pane.screen());
      };
      for (int run = 0; run < runs_per_lane; ++run) {
        pane.tmux("respawn-pane -k " + quote(planifex_command(directory)));
        if (!pane.wait_text(kMonthScreen)) {
          fail("run " + std::to_string(run) + ": the start did not come up");
          return;
        }
        const std::string text = "lane " + std::to_string(lane) + " run " + std::to_string(run) +
                                 std::string(run % 3 == 0 ? 30 : run % 7, '.');
        pane.keys("Enter");
        if (!pane.wait_text(kEditorOpen)) {
          fail("run " + std::to_string(run) + ": the editor did not open");
          return;
        }
        pane.keys("C-y");
        pane.literal(text);
        pane.keys("Escape");
        // Killed while it saves, or after the month screen came back.
        bool confirmed = false;
        const int moment = static_cast<int>(random() % 4);
        if (moment == 3) {
          confirmed = pane.wait_gone(kEditorOpen);
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
        }
        kill(pane.pid(), SIGKILL);
        pane.wait_dead();
        const std::string found = the_note(directory);
        if (found == row(text)) {
          saved = found;
        } else if (confirmed || found != saved) {
          fail("run " + std::to_string(run) + ": the note is \"" + found + "\", saved \"" + saved +
               "\", typed \"" + text + "\"");
        }
      }
      // The last start after the last kill comes up too.
      pane.tmux("respawn-pane -k " + quote(planifex_command(directory)));
      if (!pane.wait_text(kMonthScreen)) fail("the last start did not come up");
      kill(pane.pid(), SIGTERM);
      pane.wait_dead();
    });
  }
  for (std::thread& t : lanes) t.join();
  for (int lane = 0; lane < kLanes; ++lane) {
    for (const std::string& failure : failures[static_cast<std::size_t>(lane)])
      ADD_FAILURE() << "lane " << lane << ": " << failure;
    expect_sound(directories[static_cast<std::size_t>(lane)]->path());
  }
}

TEST_F(SafetyEndToEnd, ASecondProgramOnTheSameCalendarIsToldWhoHasIt) {
  platform::testing::TempDirectory directory;
  first_start(directory.path());
  TmuxPane first(planifex_command(directory.path()));
  ASSERT_TRUE(first.wait_text(kMonthScreen)) << first.screen();
  {
    TmuxPane second("cd " + quote(directory.path().string()) + " && " +
                    quote(platform::testing::built_program("planifex")) +
                    "; echo status=$?; sleep 60");
    EXPECT_TRUE(second.wait_text("is already open, by process " + std::to_string(first.pid())))
        << second.screen();
    EXPECT_TRUE(second.wait_text("status=1")) << second.screen();
  }
  // The first one goes on as before, and after it the calendar opens again.
  first.keys("Enter");
  EXPECT_TRUE(first.wait_text(kEditorOpen)) << first.screen();
  first.keys("Escape");
  EXPECT_TRUE(first.wait_gone(kEditorOpen)) << first.screen();
  first.keys("e");
  ASSERT_TRUE(first.wait_text("Exit PLANIFEX?")) << first.screen();
  first.keys("y Enter");
  ASSERT_TRUE(first.wait_dead());
  TmuxPane again(planifex_command(directory.path()));
  EXPECT_TRUE(again.wait_text(kMonthScreen)) << again.screen();
  kill(again.pid(), SIGTERM);
  again.wait_dead();
  expect_sound(directory.path());
}

TEST_F(SafetyEndToEnd, TheTerminalGoingAwaySavesTheTextTypedInTheEditor) {
  platform::testing::TempDirectory directory;
  first_start(directory.path());
  for (int signal_number : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    TmuxPane pane(planifex_command(directory.path()));
    ASSERT_TRUE(pane.wait_text(kMonthScreen)) << pane.screen();
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_text(kEditorOpen)) << pane.screen();
    const std::string text = "Unsaved words " + std::to_string(signal_number);
    pane.keys("C-y");
    pane.literal(text);
    ASSERT_TRUE(pane.wait_text(text)) << pane.screen();
    kill(pane.pid(), signal_number);
    ASSERT_TRUE(pane.wait_dead()) << pane.screen();
    EXPECT_EQ(the_note(directory.path()), row(text));
    expect_sound(directory.path());
  }
}

// The process the pane's shell started (its one child); 0 when there is
// none.
int child_of(int pid) {
  const std::string children = run_command("cat /proc/" + std::to_string(pid) + "/task/" +
                                           std::to_string(pid) + "/children 2>/dev/null");
  return std::atoi(children.c_str());
}

// Ctrl-Break and termination while a menu and its dialog wait for a key:
// the request to end goes up through them to main, which ends the run as
// the Exit command does: status 0, the terminal given back, the record of a
// clean end written beside the database.
TEST_F(SafetyEndToEnd, ASignalInADialogEndsTheRunCleanlyWithStatusZero) {
  platform::testing::TempDirectory directory;
  first_start(directory.path());
  for (int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    fs::remove(directory.path() / "PLANIFEX.CLN");
    TmuxPane pane("(" + planifex_command(directory.path()) +
                  "); echo STATUS $?; echo MODES $(stty -a | grep -o -w -E -- '-?icanon|-?echo');"
                  " echo SHELL BACK; sleep 60");
    ASSERT_TRUE(pane.wait_text(kMonthScreen)) << pane.screen();
    pane.keys("t");
    ASSERT_TRUE(pane.wait_text("[ Planifex Setup ]")) << pane.screen();
    pane.keys("n");
    ASSERT_TRUE(pane.wait_text("[ Enter String ]")) << pane.screen();
    const int program = child_of(pane.pid());
    ASSERT_GT(program, 0) << "no planifex process under the pane's shell";
    ASSERT_EQ(kill(program, signal_number), 0);
    ASSERT_TRUE(pane.wait_text("SHELL BACK")) << "the shell did not come back\n" << pane.screen();
    const std::string screen = pane.screen();
    EXPECT_NE(screen.find("STATUS 0\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("MODES icanon echo\n"), std::string::npos) << screen;
    EXPECT_TRUE(fs::exists(directory.path() / "PLANIFEX.CLN"));
    expect_sound(directory.path());
  }
}

// Each signal ends planifex with text typed in the editor; the text is
// saved as the note, the database is sound, and the shell finds its
// terminal as it was (line modes back, the alternate screen gone).
void SafetyEndToEnd::expect_saved_and_terminal_given_back(
    const std::vector<EndingSignal>& signals) {
  platform::testing::TempDirectory directory;
  first_start(directory.path());
  for (const EndingSignal& ending : signals) {
    SCOPED_TRACE(ending.name);
    TmuxPane pane("(" + planifex_command(directory.path()) +
                  "); echo MODES $(stty -a | grep -o -w -E -- '-?icanon|-?echo'); echo SHELL BACK; "
                  "sleep 60");
    ASSERT_TRUE(pane.wait_text(kMonthScreen)) << pane.screen();
    pane.keys("Enter");
    ASSERT_TRUE(pane.wait_text(kEditorOpen)) << pane.screen();
    const std::string text = std::string("Unsaved words ") + ending.name;
    pane.keys("C-y");
    pane.literal(text);
    ASSERT_TRUE(pane.wait_text(text)) << pane.screen();
    const int program = child_of(pane.pid());
    ASSERT_GT(program, 0) << "no planifex process under the pane's shell";
    ASSERT_EQ(kill(program, ending.number), 0);
    ASSERT_TRUE(pane.wait_text("SHELL BACK")) << "the shell did not come back\n" << pane.screen();
    const std::string screen = pane.screen();
    EXPECT_EQ(screen.find(kEditorOpen), std::string::npos) << screen;
    EXPECT_NE(screen.find("MODES icanon echo\n"), std::string::npos) << screen;
    EXPECT_EQ(the_note(directory.path()), row(text));
    expect_sound(directory.path());
  }
}

TEST_F(SafetyEndToEnd, EverySignalThatEndsItSavesTheTypedTextAndGivesTheTerminalBack) {
  expect_saved_and_terminal_given_back({
      {"QUIT", SIGQUIT},
      {"USR1", SIGUSR1},
      {"USR2", SIGUSR2},
      {"ALRM", SIGALRM},
      {"VTALRM", SIGVTALRM},
      {"PROF", SIGPROF},
      {"XCPU", SIGXCPU},
      {"IO", SIGIO},
      {"PWR", SIGPWR},
      {"STKFLT", SIGSTKFLT},
      {"RTMIN", SIGRTMIN},
      {"RTMIN+5", SIGRTMIN + 5},
      {"RTMAX", SIGRTMAX},
  });
}

TEST_F(SafetyEndToEnd, FaultSignalsSentFromOutsideSaveTheTypedTextAsARequestToEnd) {
  std::vector<EndingSignal> signals = {
      {"SYS", SIGSYS},
      {"TRAP", SIGTRAP},
      {"ABRT", SIGABRT},
  };
  // Sanitizer builds leave these to the sanitizer.
  if (platform::signals_catch_faults()) {
    signals.insert(signals.end(),
                   {{"SEGV", SIGSEGV}, {"BUS", SIGBUS}, {"FPE", SIGFPE}, {"ILL", SIGILL}});
  }
  expect_saved_and_terminal_given_back(signals);
}

// A small file system of its own, mounted for the test when the machine
// lets it (root and mount); gone with the object.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const fs::path& at) : at_(at) {
    fs::create_directories(at_);
    int status = -1;
    run_command("mount -t tmpfs -o size=256k,mode=0700 tmpfs " + quote(at_.string()) + " 2>&1",
                &status);
    mounted_ = status == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) run_command("umount " + quote(at_.string()) + " 2>&1");
  }
  bool mounted() const { return mounted_; }
  // Takes every free byte with a file.
  void fill() const {
    run_command("dd if=/dev/zero of=" + quote((at_ / "filler").string()) +
                " bs=4096 2>/dev/null; sync");
  }
  void make_room() const { fs::remove(at_ / "filler"); }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST_F(SafetyEndToEnd, AFullDiskKeepsTheNoteOpenUntilThereIsRoomAgain) {
  platform::testing::TempDirectory top;
  const SmallFileSystem small(top.path() / "small");
  if (geteuid() != 0 || !small.mounted()) {
    GTEST_SKIP() << "no small file system can be mounted here; the fault-injecting file system "
                    "covers a full disk (DayNoteTest)";
  }
  const fs::path directory = top.path() / "small";
  first_start(directory);
  TmuxPane pane(planifex_command(directory));
  ASSERT_TRUE(pane.wait_text(kMonthScreen)) << pane.screen();
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_text(kEditorOpen)) << pane.screen();
  pane.keys("C-y");
  pane.literal("Written on a full disk");
  small.fill();
  pane.keys("Escape");
  // The rescue file meets the full disk too: the disk error window, given
  // up with Abort.
  EXPECT_TRUE(pane.wait_text(" Write fault error on ")) << pane.screen();
  EXPECT_TRUE(pane.wait_text(" Abort or Retry? (A/R) ")) << pane.screen();
  pane.keys("a");
  EXPECT_TRUE(pane.wait_text("The note could not be saved")) << pane.screen();
  EXPECT_TRUE(pane.wait_text("Free some disk space")) << pane.screen();
  small.make_room();
  pane.keys("Space");
  ASSERT_TRUE(pane.wait_text(kEditorOpen)) << pane.screen();
  EXPECT_TRUE(pane.wait_text("Written on a full disk")) << pane.screen();
  pane.keys("Escape");
  ASSERT_TRUE(pane.wait_gone(kEditorOpen)) << pane.screen();
  pane.keys("e");
  ASSERT_TRUE(pane.wait_text("Exit PLANIFEX?")) << pane.screen();
  pane.keys("y Enter");
  ASSERT_TRUE(pane.wait_dead()) << pane.screen();
  EXPECT_EQ(the_note(directory), row("Written on a full disk"));
  expect_sound(directory);
  // No empty rescue file was left.
  for (const auto& entry : fs::directory_iterator(directory))
    EXPECT_EQ(entry.path().extension().string().rfind(".E", 0), std::string::npos) << entry.path();
}

}  // namespace
