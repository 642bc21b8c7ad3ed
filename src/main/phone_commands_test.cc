// The phone list through the main loop: O and the menu's "phOne list" open
// it with its help category on every field, and ESC gives back the main
// screen with category 1.
#include <gtest/gtest.h>

#include <string>

#include "help/help.h"
#include "main/main_screen_testing.h"
#include "platform/bios_keys.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

using main_testing::MainScreenTest;
using screen_testing::row_text;
namespace keys = platform::keys;

// A code no keyboard sends: the test's hot key that looks at the list.
constexpr int kLookKey = 0x7FFE;

TEST_F(MainScreenTest, OAndTheMenuItemOpenThePhoneListAndEscGivesTheMainScreenBack) {
  struct Seen {
    std::string title;
    int category = -1;
    int depth = -1;
  };
  Seen seen;
  kbd_hotkey_set(kLookKey, [&](int) {
    seen = {row_text(10, 30, 19), help::current_category(), help::stack_depth()};
  });
  for (const bool from_menu : {false, true}) {
    SCOPED_TRACE(from_menu ? "from the menu" : "by letter");
    seen = {};
    if (from_menu) console.key(keys::Esc);
    console.text(from_menu ? "o" : "O").key(kLookKey);
    console.key(keys::Tab).key(kLookKey).key(keys::Esc);
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(seen.title, " Press F1 for help ");
    EXPECT_EQ(seen.category, 10);
    EXPECT_EQ(seen.depth, 1);
    EXPECT_EQ(win_count(), 1);
    EXPECT_EQ(help::stack_depth(), 0);
    EXPECT_EQ(help::current_category(), 1);
    EXPECT_EQ(row_text(1, 22, 36), "ESC = Menu  ENTER = Notes  F1 = Help");
  }
}

}  // namespace
