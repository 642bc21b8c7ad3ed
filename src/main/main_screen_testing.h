// Test support for the main screen: a calendar fixture with the help file
// beside the database, help defined with category 1 current, the mouse on,
// August 1992 shown on August 3. The state reset of every test puts the
// program's handlers back in the command tables, so that handlers a test put
// in never outlive it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar/calendar_testing.h"
#include "core/title_lines.h"
#include "help/help.h"
#include "main/commands.h"
#include "main/main_loop.h"
#include "main/program_state.h"
#include "platform/bios_keys.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_testing.h"

namespace main_testing {

class MainScreenTest : public calendar_testing::CalendarTest {
 protected:
  // The commands the loop runs work on main's state.
  MainScreenTest() : CalendarTest(program_state()) {}
  void SetUp() override {
    CalendarTest::SetUp();
    const char* bin = std::getenv("PLANIFEX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    std::filesystem::copy_file(std::filesystem::path(bin) / "PLANIFEX.HLP",
                               directory / "PLANIFEX.HLP");
    help::define_default();
    help_category_set(1);
    mouse_init();
    show_month({1992, 8, 3});
    weekday_header_draw(settings, loop.calendar_window);
  }
  // Runs passes of the loop until the script is used up or a command ends
  // the program; gives back that end.
  CommandOutcome run_script() {
    while (!console.script_empty()) {
      CommandOutcome outcome = main_loop_pass();
      if (!outcome) return outcome;
    }
    return records::kGoOn;
  }
  // Presses F1 on the main screen in one pass of the loop and tells whether
  // the help window came up over it; help is closed again with ESC.
  bool f1_opens_help() {
    bool titled = false;
    kbd_idle_set([&] {
      titled = screen_testing::row_text(3, 36, 10).find("[ Help ]") != std::string::npos;
      kbd_push(platform::keys::Esc);
    });
    console.key(platform::keys::F1).idle();
    console.key(platform::keys::F5);  // a key the main screen ignores, to end the pass
    EXPECT_TRUE(main_loop_pass());
    kbd_idle_set({});
    return titled;
  }
  // The handler of a command letter's row.
  static CommandHandler& handler_of(char letter) {
    MainCommand* command = main_command(letter);
    if (command == nullptr) {
      ADD_FAILURE() << "no command row for " << letter;
      return unused_handler();
    }
    return command->handler;
  }
  // The handler of the key row that a key reaches in a mode of the loop.
  static CommandHandler& key_handler_of(std::uint16_t key, std::uint8_t mode) {
    for (MainKeyCommand& command : main_key_commands()) {
      if ((command.modes & mode) == 0) continue;
      for (const std::uint16_t reaching : command.keys) {
        if (reaching == key) return command.handler;
      }
    }
    ADD_FAILURE() << "no key row for " << std::hex << key;
    return unused_handler();
  }

 private:
  static CommandHandler& unused_handler() {
    static CommandHandler handler;
    return handler;
  }
};

}  // namespace main_testing
