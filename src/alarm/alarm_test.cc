// The alarm dialogs on the scripted console over the calendar: without
// tocsin only the "not loaded" window shows; with it the menu's dialog and
// the editor's prefilled one hand tocsin its argument vector (output to
// /dev/null), ESC hands nothing, and an alarm tocsin does not take is
// reported.
#include "alarm/alarm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/program_testing.h"
#include "help/help.h"
#include "platform/bios_keys.h"
#include "platform/os/alarm_program_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/fake_processes_testing.h"
#include "platform/os/os.h"
#include "platform/scripted_console.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using screen_testing::attr_at;
using screen_testing::row_attrs;
using screen_testing::row_text;
using Words = std::vector<std::string>;

class AlarmTest : public core_testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::filesystem::create_directories(directory / "run");
    os.use(environment).use(processes);
  }
  void TearDown() override {
    program.reset();
    ProgramTest::TearDown();
  }
  void start_tocsin() {
    program.emplace(environment);
    ASSERT_TRUE(program->listening());
  }
  // The argument vectors of the programs started, in order.
  std::vector<Words> started() const {
    std::vector<Words> out;
    for (const auto& record : processes.started()) out.push_back(record.command.argv);
    return out;
  }
  // Looks at the screen once, at the next wait for a key (an idle step of
  // the script).
  void at_next_wait(std::function<void()> look) {
    kbd_idle_set([look = std::move(look)] {
      look();
      kbd_idle_set({});
    });
    console.idle();
  }
  // The text of an inside row of the dialog window (screen rows 10-15,
  // columns 10-69, inside its border).
  static std::string dialog_row(int row) { return row_text(11 + row, 11, 58); }
  // The text padded with blanks to a width.
  static std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  }

  platform::testing::FakeEnvironment environment{
      {{"XDG_RUNTIME_DIR", (temp.path() / "run").string()}}};
  platform::testing::FakeProcesses processes;
  platform::ScopedOs os;
  std::optional<platform::testing::FakeAlarmProgram> program;
};

TEST_F(AlarmTest, WithoutTocsinOnlyTheNotLoadedWindowShows) {
  for (int from_editor = 0; from_editor < 2; ++from_editor) {
    std::vector<std::string> rows;
    at_next_wait([&] {
      for (int r = 10; r <= 14; ++r) rows.push_back(row_text(r, 16, 48));
    });
    console.key(keys::Space);
    const auto before = screen_testing::screen_cells();
    if (from_editor == 1) {
      alarm_from_line("10:30 Dentist", 0);
    } else {
      alarm_dialog(settings, loop.calendar_window);
    }
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].substr(1, 46), " Sorry, The alarm program is not loaded.      ");
    EXPECT_EQ(rows[2].substr(1, 46), " Exit the calendar, run TOCSIN.COM and        ");
    EXPECT_EQ(rows[3].substr(1, 46), " start the calendar again.  Press any key...  ");
    EXPECT_EQ(screen_testing::screen_cells(), before);
    EXPECT_TRUE(console.script_empty());
  }
  EXPECT_TRUE(processes.started().empty());
}

TEST_F(AlarmTest, TheMenusDialogHandsTheAlarmToTocsin) {
  start_tocsin();
  clock.set({1992, 8, 3, 10, 0, 0, 1});
  console.idle();  // the clock is shown while the form waits
  console.text("07");
  console.key(keys::Enter);  // a time typed partly: the cursor stays in it
  console.text("15p").text("word").key(keys::Enter);
  const auto before = screen_testing::screen_cells();
  alarm_dialog(settings, loop.calendar_window);
  EXPECT_EQ(started(), (std::vector<Words>{{"tocsin", "07:15p", "word"}}));
  const platform::ChildCommand& command = processes.started()[0].command;
  EXPECT_EQ(command.output, platform::ChildOutput::kNull);
  EXPECT_EQ(command.error, platform::ChildOutput::kNull);
  EXPECT_EQ(program->requests(), Words{"ID"});
  EXPECT_EQ(row_text(1, 66, 11), "10:00:00 AM");
  // The window is gone; only the clock changed.
  auto after = screen_testing::screen_cells();
  for (int col = 66; col < 77; ++col) after[80 + col] = before[80 + col];
  EXPECT_EQ(after, before);
}

TEST_F(AlarmTest, TheMenusDialogShowsItsWindowAndFields) {
  start_tocsin();
  console.set_idle_limit(1);
  console.text("1130a");
  // The script runs out while the form waits in the message field.
  EXPECT_THROW(alarm_dialog(settings, loop.calendar_window), platform::ScriptExhausted);
  EXPECT_EQ(row_text(10, 10, 60).substr(14, 31), " Enter time, AM or PM, message ");
  EXPECT_EQ(attr_at(10, 24), 15);
  EXPECT_EQ(attr_at(10, 10), 0x30);
  EXPECT_EQ(dialog_row(1).substr(0, 30), " Alarm Time:    11:30 AM      ");
  EXPECT_EQ(dialog_row(2).substr(0, 16), " Alarm Message: ");
  EXPECT_EQ(row_attrs(12, 12, 3), "3E 3E 3E");
  EXPECT_EQ(row_attrs(12, 27, 3), "30 30 30");  // the time, no longer current
  EXPECT_EQ(row_attrs(13, 27, 3), "17 17 17");  // the message, being edited
  EXPECT_EQ(help::current_category(), 19);
  EXPECT_TRUE(processes.started().empty());
}

TEST_F(AlarmTest, EscInTheMenusDialogSetsNothing) {
  start_tocsin();
  console.text("0715p").text("word").key(keys::Esc);
  alarm_dialog(settings, loop.calendar_window);
  EXPECT_TRUE(processes.started().empty());
  EXPECT_EQ(win_count(), 1);  // the calendar window only
}

TEST_F(AlarmTest, ABlankTimeIsPassedOnAndItsRefusalReported) {
  start_tocsin();
  processes.answer(platform::ExitStatus::exited(1));
  console.key(keys::Enter).key(keys::Enter);
  std::string shown;
  at_next_wait([&] { shown = row_text(11, 17, 46) + "|" + row_text(12, 17, 46); });
  console.key(keys::Space);
  alarm_dialog(settings, loop.calendar_window);
  EXPECT_EQ(started(), (std::vector<Words>{{"tocsin", "  :   ", ""}}));
  EXPECT_EQ(shown, padded(" Sorry, the alarm program did not take the ", 46) + "|" +
                       padded(" alarm. Check its time and set it again. ", 46));
  EXPECT_EQ(win_count(), 1);
}

TEST_F(AlarmTest, TheEditorsDialogIsPrefilledFromTheLine) {
  start_tocsin();
  std::string time_row, message_row, title_row;
  at_next_wait([&] {
    title_row = row_text(10, 10, 60);
    time_row = dialog_row(1);
    message_row = dialog_row(2);
  });
  console.key(keys::Enter).key(keys::Enter);
  std::string text = "10:30 Dentist with Anna";
  text.resize(74 * 3, ' ');
  // The editor's cursor in insert mode, as the dialog finds it.
  cur_block();
  cur_goto(5, 7);
  const std::uint16_t shape = cur_get_size();
  alarm_from_line(text, 0);
  EXPECT_EQ(cur_get_size(), shape);
  EXPECT_EQ(cur_read().row, 5);
  EXPECT_EQ(cur_read().col, 7);
  EXPECT_EQ(title_row.substr(19, 22), " Enter time, AM or PM ");
  EXPECT_EQ(time_row.substr(0, 25), " Alarm Time:    10:25 AM ");
  EXPECT_EQ(message_row, padded(" Alarm Message: 10:30 Dentist with Anna", 58));
  std::string field = "10:30 Dentist with Anna";
  field.resize(40, ' ');
  EXPECT_EQ(started(), (std::vector<Words>{{"tocsin", "10:25A", field}}));
  EXPECT_EQ(win_count(), 1);
}

TEST_F(AlarmTest, TheEditorsDialogWithoutAColonStartsWithAnEmptyTime) {
  start_tocsin();
  std::string time_row;
  at_next_wait([&] { time_row = dialog_row(1); });
  // The time is typed; the message stays as prefilled.
  console.text("0905A").key(keys::Enter);
  alarm_from_line("Buy bread" + std::string(65, ' '), 0);
  EXPECT_EQ(time_row.substr(0, 25), " Alarm Time:      :    M ");
  EXPECT_EQ(started(),
            (std::vector<Words>{{"tocsin", "09:05A", "Buy bread" + std::string(31, ' ')}}));

  console.key(keys::Esc);
  alarm_from_line("10:30 x", 0);
  EXPECT_EQ(processes.started().size(), 1u);  // ESC: nothing more
}

}  // namespace
