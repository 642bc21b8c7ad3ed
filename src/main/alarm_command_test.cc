// The alarm commands from the main screen: the A key and the menu's Alarm
// item open the alarm dialog (the "not loaded" window while tocsin does not
// run), and Ctrl-A in a day's note opened with ENTER hands the line's alarm
// to tocsin.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "help/help.h"
#include "main/main_loop.h"
#include "main/main_screen_testing.h"
#include "platform/bios_keys.h"
#include "platform/os/alarm_program_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/fake_processes_testing.h"
#include "platform/os/os.h"
#include "screen/keyboard.h"

namespace {

namespace keys = platform::keys;
using screen_testing::row_text;
using Words = std::vector<std::string>;

class AlarmCommandTest : public main_testing::MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    std::filesystem::create_directories(directory / "run");
    os.use(environment).use(processes);
  }
  void TearDown() override {
    program.reset();
    MainScreenTest::TearDown();
  }

  platform::testing::FakeEnvironment environment{
      {{"XDG_RUNTIME_DIR", (temp.path() / "run").string()}}};
  platform::testing::FakeProcesses processes;
  platform::ScopedOs os;
  std::optional<platform::testing::FakeAlarmProgram> program;
};

TEST_F(AlarmCommandTest, TheLetterAndTheMenuItemOpenTheAlarmDialog) {
  int notices = 0;
  kbd_idle_set([&] {
    if (row_text(11, 17, 40) == " Sorry, The alarm program is not loaded.") {
      ++notices;
      kbd_push(keys::Space);
    }
  });
  console.text("a").idle();
  EXPECT_TRUE(main_loop_pass());
  console.key(keys::Esc).text("a").idle();
  EXPECT_TRUE(main_loop_pass());
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(help::stack_depth(), 0);

  program.emplace(environment);
  ASSERT_TRUE(program->listening());
  console.text("a").text("0715p").text("word").key(keys::Enter);
  EXPECT_TRUE(main_loop_pass());
  EXPECT_EQ(processes.started().size(), 1u);
  EXPECT_EQ(processes.started()[0].command.argv, (Words{"tocsin", "07:15p", "word"}));
}

TEST_F(AlarmCommandTest, CtrlAInADaysNoteHandsTheLinesAlarmToTocsin) {
  program.emplace(environment);
  ASSERT_TRUE(program->listening());
  std::string note = "Dentist";
  note.resize(74, ' ');
  note += "10:30 Dr Weiss";
  note.resize(148, ' ');
  add_note(1992, 8, 3, note);
  // ENTER opens the note; the cursor goes down to the time's row.
  console.key(keys::Enter).key(keys::Down).key(keys::ctrl('a'));
  console.key(keys::Enter).key(keys::Enter);  // the prefilled time and message
  console.key(keys::Esc);                     // leaves the editor
  EXPECT_TRUE(main_loop_pass());
  std::string message = "10:30 Dr Weiss";
  message.resize(40, ' ');
  ASSERT_EQ(processes.started().size(), 1u);
  EXPECT_EQ(processes.started()[0].command.argv, (Words{"tocsin", "10:25A", message}));
  EXPECT_TRUE(console.script_empty());
}

}  // namespace
