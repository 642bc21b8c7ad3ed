// Tests of the extended character picker on the scripted console.
#include "editor/extended_char_pick.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/bios_keys.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_testing.h"

namespace {

namespace keys = platform::keys;
using screen_testing::attr_at;
using screen_testing::char_at;

// Keys no screen uses, each bound to one look at the screen while the
// picker runs.
constexpr int kFirstLook = 0x00F0;

// Runs the picker on a scripted console: a test queues its keys first, then calls
// extended_char_pick, which consumes the script until ENTER or ESC ends it. Checks of the screen
// while the picker is open go through look(), which ties them to a hotkey queued among the other
// keys. The script must end with a key that closes the picker.
class ExtendedCharPickTest : public screen_testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    mouse_support(kMouseOn);
  }
  // The check runs only when the queued code is read, so it sees the effect of the keys queued
  // before it. looks_ gives successive looks the codes 0x00F0, 0x00F1 and so on, so a later look
  // does not replace the handler of an earlier one.
  void look(std::function<void()> check) {
    const int code = kFirstLook + looks_++;
    kbd_hotkey_set(code, [check](int) { check(); });
    console.key(static_cast<std::uint16_t>(code));
  }
  void press(int key, int times = 1) {
    for (int i = 0; i < times; ++i) console.key(static_cast<std::uint16_t>(key));
  }
  int looks_ = 0;
};

TEST_F(ExtendedCharPickTest, ShowsTheCharactersWithoutKeysOnEveryOtherCell) {
  const auto before = screen_testing::screen_cells();
  look([] {
    EXPECT_EQ(screen_testing::row_text(7, 12, 56).substr(9, 38),
              "[ Select a character and press ENTER ]");
    EXPECT_EQ(attr_at(7, 21), 14);
    EXPECT_TRUE(cur_hidden());
    // Row by row: 27 characters, every other column; the last row has 24.
    int c = 1;
    for (int row = 8; row <= 18; row += 2) {
      for (int col = 13; col <= 65; col += 2) {
        // Six rows of 27 cells make 162, but 31 + 128 characters fill only 159, so the last three
        // cells, at columns 61, 63 and 65 of row 18, stay blank.
        const int expected = c > 255 ? ' ' : c;
        ASSERT_EQ(char_at(row, col), expected) << row << "," << col;
        EXPECT_EQ(char_at(row, col + 1), ' ');
        if (c <= 255) c = c == 31 ? 128 : c + 1;
      }
      if (row < 18) {
        EXPECT_EQ(screen_testing::row_text(row + 1, 13, 53), std::string(53, ' '));
      }
    }
    EXPECT_EQ(attr_at(8, 13), 0xA0);
    EXPECT_EQ(attr_at(8, 15), 0x0F);
    // 255 is the 24th character of the last row: 13 + 2 * 23 = column 59.
    EXPECT_EQ(attr_at(18, 59), 0x0F);
  });
  press(keys::Right);
  look([] {
    EXPECT_EQ(attr_at(8, 13), 0x0F);
    EXPECT_EQ(attr_at(8, 15), 0xA0);
  });
  press(keys::Esc);
  EXPECT_EQ(extended_char_pick(), 0);
  EXPECT_FALSE(cur_hidden());
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

TEST_F(ExtendedCharPickTest, KeysMoveTheSelectionAndEnterPicksItsCharacter) {
  struct Step {
    int key, times;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int picked;
  };
  const int R = keys::Right, L = keys::Left, D = keys::Down, U = keys::Up;
  // A step down advances 27 cells: five of them reach index 135, and without the 31 low characters
  // that is 128 + 104 = 232.
  const std::vector<Case> cases = {
      {"first cell", {}, 1},
      {"one right", {{R, 1}}, 2},
      {"end of the first row", {{R, 26}}, 27},
      {"right past the row's end goes two rows down", {{R, 27}}, 28},
      {"left on the first cell stays on the first row", {{L, 1}}, 27},
      {"left before column 13 goes two rows up", {{D, 1}, {L, 1}}, 27},
      {"down", {{D, 1}}, 28},
      {"down to the last row", {{D, 5}}, 232},
      {"down stops at the last row", {{D, 9}}, 232},
      {"up stops at the first row", {{U, 3}, {R, 2}}, 3},
      {"up", {{D, 2}, {U, 1}}, 28},
      {"the last character", {{D, 5}, {R, 23}}, 255},
      {"an empty cell gives a blank", {{D, 5}, {R, 24}}, ' '},
      {"the row's last cell is empty too", {{D, 5}, {R, 26}}, ' '},
      {"right on the last row's end wraps to its first cell", {{D, 5}, {R, 27}}, 232},
      {"other keys are ignored", {{'x', 1}, {keys::Tab, 1}, {keys::PgDn, 1}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& s : c.steps) press(s.key, s.times);
    // Queued before ENTER, so the click arrives while the picker is still open.
    console.click(12, 20);  // mouse buttons are ignored
    press(keys::Enter);
    EXPECT_EQ(extended_char_pick(), c.picked);
    EXPECT_TRUE(console.script_empty());
    EXPECT_FALSE(cur_hidden());
  }
}

}  // namespace
