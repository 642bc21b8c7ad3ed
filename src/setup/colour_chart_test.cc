// The colour chart on the scripted console: the chart and its frame, the
// wrapping moves, ENTER and Ctrl-ENTER, ESC.
#include "setup/colour_chart.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_keys.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using screen_testing::attr_at;
using screen_testing::char_at;

// The chart at row 4, column 25 as the colour menu opens it: the X of the
// pair (fg, bg) is at screen row 6 + fg, column 29 + 3 * bg.
constexpr int kTop = 4;
constexpr int kLeft = 25;
int x_row(int fg) { return 6 + fg; }
int x_col(int bg) { return 29 + 3 * bg; }

class ColourChartTest : public screen_testing::KitTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(looks_run_, looks_) << "checks the program never reached";
    KitTest::TearDown();
  }
  void look(std::function<void()> check) {
    const int code = 0x00F0 + looks_++;
    kbd_hotkey_set(code, [this, check](int) {
      ++looks_run_;
      check();
    });
    console.key(static_cast<std::uint16_t>(code));
  }
  bool pick(int& attribute) {
    const bool chosen = colour_chart_pick(attribute, kTop, kLeft, "Calendar Color");
    EXPECT_TRUE(console.script_empty());
    return chosen;
  }

 private:
  int looks_ = 0;
  int looks_run_ = 0;
};

TEST_F(ColourChartTest, EveryPairIsShownAndTheCurrentOneFramed) {
  const auto before = screen_testing::screen_cells();
  look([] {
    EXPECT_EQ(screen_testing::row_text(kTop, 31, 18), "[ Calendar Color ]");
    EXPECT_EQ(attr_at(kTop, 31), 0x30);
    EXPECT_EQ(attr_at(kTop, kLeft), 0x30);  // the border
    EXPECT_EQ(attr_at(kTop + 1, 26), 4);    // the inside
    EXPECT_TRUE(cur_hidden());
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        // The frame's top and bottom lines cover the X above and below.
        if (bg == 1 && (fg == 13 || fg == 15)) continue;
        SCOPED_TRACE(testing::Message() << "fg " << fg << " bg " << bg);
        EXPECT_EQ(char_at(x_row(fg), x_col(bg)), 'X');
        EXPECT_EQ(attr_at(x_row(fg), x_col(bg)), bg * 16 + fg);
      }
    }
    // The frame around (14, 1): its corners and sides on the cells around.
    EXPECT_EQ(screen_testing::row_text(x_row(13), 30, 5), "\xDA\xC4\xC4\xC4\xBF");
    EXPECT_EQ(screen_testing::row_text(x_row(14), 30, 5), "\xB3 X \xB3");
    EXPECT_EQ(screen_testing::row_text(x_row(15), 30, 5), "\xC0\xC4\xC4\xC4\xD9");
    // A frame character keeps the background under it, in a colour that
    // shows on it.
    EXPECT_EQ(attr_at(x_row(13), 31), 0x1F);
    EXPECT_EQ(attr_at(x_row(14), 30), 0x0F);
    EXPECT_EQ(attr_at(x_row(14), 34), 0x2F);
  });
  console.key(keys::Esc);
  int attribute = 0x1E;
  EXPECT_FALSE(pick(attribute));
  EXPECT_EQ(attribute, 0x1E);
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_FALSE(cur_hidden());
}

TEST_F(ColourChartTest, TheArrowsMoveAndWrapAndEnterTakesThePair) {
  const struct {
    int start;
    std::vector<std::uint16_t> moves;
    int chosen;
  } cases[] = {
      {0x00, {keys::Up}, 0x0F},
      {0x0F, {keys::Down}, 0x00},
      {0x00, {keys::Left}, 0x70},
      {0x7A, {keys::Right}, 0x0A},
      {0x1E, {keys::Right, keys::Right, keys::Down}, 0x3F},
      {0x34, {keys::Left, keys::Up, keys::Up}, 0x22},
      // A blinking background starts on its colour without blink.
      {0x9E, {}, 0x1E},
      {0xFF, {keys::Right}, 0x0F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "start " << c.start);
    for (const std::uint16_t key : c.moves) console.key(key);
    console.key(keys::Enter);
    int attribute = c.start;
    EXPECT_TRUE(pick(attribute));
    EXPECT_EQ(attribute, c.chosen);
  }
}

TEST_F(ColourChartTest, CtrlEnterTakesThePairEscKeepsTheAttribute) {
  int attribute = 0x07;
  console.key(keys::Down).key(keys::CtrlEnter);
  EXPECT_TRUE(pick(attribute));
  EXPECT_EQ(attribute, 0x08);
  // Other keys change nothing; ESC after moves keeps what was given.
  console.text("x").key(keys::F1).key(keys::Right).key(keys::Esc);
  EXPECT_FALSE(pick(attribute));
  EXPECT_EQ(attribute, 0x08);
}

}  // namespace
