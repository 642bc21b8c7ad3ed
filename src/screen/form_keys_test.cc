// The movement and editing keys of form_read, as tables of key sequences
// with the cursor place or the buffers they lead to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "screen/form.h"
#include "screen/form_testing.h"
#include "screen/keyboard.h"

namespace {

namespace keys = platform::keys;
using form_testing::FormTest;

// Marks the moment to look at the cursor: a key without a character, which
// forms ignore.
constexpr std::uint16_t kLook = keys::F10;

// The form's Ctrl-letter commands.
constexpr std::uint16_t CtrlT = 0x1414;
constexpr std::uint16_t CtrlU = 0x1615;
constexpr std::uint16_t CtrlY = 0x1519;
constexpr std::uint16_t CtrlR = 0x1312;

class FormKeysTest : public FormTest {
 protected:
  // Runs the current form on the keys, notes the cursor (inside row and
  // column) where kLook arrives, and leaves with ESC.
  std::pair<int, int> cursor_after(const std::vector<std::uint16_t>& sequence) {
    for (std::uint16_t k : sequence) console.key(k);
    console.keys({kLook, keys::Esc});
    std::pair<int, int> seen{-1, -1};
    form_key_hook(
        [&]() -> FormKey {
          const int key = kbd_get();
          if (key == kLook) seen = {cursor_row(), cursor_col()};
          return {key, false};
        },
        nullptr);
    EXPECT_EQ(form_read(), 1);
    return seen;
  }
};

TEST_F(FormKeysTest, MovementBetweenFields) {
  struct Row {
    std::vector<std::uint16_t> keys;
    int row, col;
  };
  using namespace keys;
  const Row rows[] = {
      {{}, 0, 0},
      {{Tab}, 0, 20},
      {{Tab, Tab, Tab, Tab, Tab}, 0, 0},  // after the last comes the first
      {{ShiftTab}, 4, 10},                // before the first comes the last
      {{Down}, 2, 2},                     // nearest columns: the date field
      {{Tab, Down}, 2, 30},               // from column 20 the long field is nearer
      {{Down, Down}, 4, 10},
      {{Down, Down, Down}, 4, 10},          // nothing below
      {{Up}, 0, 0},                         // nothing above
      {{Down, Right, Right, Up}, 0, 4},     // from column 5 to the nearest position
      {{Tab, Tab, Tab, Right, Up}, 0, 24},  // from column 31 the second field is nearer
      {{CtrlEnd}, 4, 12},
      {{CtrlEnd, CtrlHome}, 0, 0},
      {{Right, Right, Right, Right}, 0, 4},
      {{Right, Right, Right, Right, Right}, 0, 20},
      {{CtrlEnd, Right}, 0, 0},  // last position of the last field: to the first
      {{Left}, 4, 12},
      {{Tab, Left}, 0, 4},
      {{Down, Right, Right}, 2, 5},  // over the literal slash
      {{Down, Right, Right, Left}, 2, 3},
      {{Right, Right, Home}, 0, 0},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(form_begin(0x07, 0x70), 0);
    std::string f0, f1, f2, f3, f4;
    ASSERT_EQ(form_field(0, 0, f0, "*****", 0, 0), 0);
    ASSERT_EQ(form_field(0, 20, f1, "*****", 0, 0), 0);
    ASSERT_EQ(form_field(2, 2, f2, "##'/'##", 0, 0), 0);
    ASSERT_EQ(form_field(2, 30, f3, "**********", 0, 0), 0);
    ASSERT_EQ(form_field(4, 10, f4, "***", 0, 0), 0);
    const auto seen = cursor_after(r.keys);
    EXPECT_EQ(seen, std::make_pair(r.row, r.col)) << "case " << (&r - rows);
  }
}

TEST_F(FormKeysTest, EndAndWordMovesWithinAField) {
  struct Row {
    std::string text;
    std::vector<std::uint16_t> keys;
    int row, col;
  };
  using namespace keys;
  const Row rows[] = {
      {"ab cd     ", {End}, 0, 5},
      {"ab cd     ", {End, End}, 0, 9},  // pressed again there: the last position
      {"ab cd     ", {Right, Right, Right, Right, Right, Right, Right, End}, 0, 5},
      {"          ", {End}, 0, 9},
      {"abcdefghij", {End}, 0, 9},
      {"ab  cd ef ", {CtrlRight}, 0, 4},
      {"ab  cd ef ", {CtrlRight, CtrlRight}, 0, 7},
      {"ab  cd ef ", {CtrlRight, CtrlRight, CtrlRight}, 1, 0},  // no word follows
      {"ab  cd ef ", {End, CtrlLeft}, 0, 7},
      {"ab  cd ef ", {End, CtrlLeft, CtrlLeft}, 0, 4},
      {"ab  cd ef ", {End, CtrlLeft, CtrlLeft, CtrlLeft}, 0, 0},
      {"ab  cd ef ", {CtrlLeft}, 1, 3},  // into the previous field: its last word
  };
  for (const Row& r : rows) {
    ASSERT_EQ(form_begin(0x07, 0x70), 0);
    std::string a = r.text, b = "xy zz";
    ASSERT_EQ(form_field(0, 0, a, "**********", 0, 1), 0);
    ASSERT_EQ(form_field(1, 0, b, "*****", 0, 1), 0);
    const auto seen = cursor_after(r.keys);
    EXPECT_EQ(seen, std::make_pair(r.row, r.col)) << "case " << (&r - rows);
  }
}

TEST_F(FormKeysTest, EditingKeys) {
  struct Row {
    std::string text;
    std::vector<std::uint16_t> keys;
    std::string first;
    std::string second;
    int col;  // cursor column in the first field afterwards
  };
  using namespace keys;
  const Row rows[] = {
      {"abcdefghij", {Del}, "bcdefghij ", "vwxyz", 0},
      {"abcdefghij", {Right, Right, Del}, "abdefghij ", "vwxyz", 2},
      {"ab cd ef  ", {CtrlT}, "cd ef     ", "vwxyz", 0},
      {"ab cd ef  ", {Right, CtrlT}, "acd ef    ", "vwxyz", 1},
      {"abcdefghij", {Right, Right, Right, CtrlU}, "abc       ", "vwxyz", 3},
      {"abcdefghij", {Right, Right, Right, CtrlY}, "abc       ", "     ", 3},
      {"ab cd ef  ", {End, CtrlBackspace}, "ab cd     ", "vwxyz", 6},
      {"ab cd ef  ", {End, CtrlLeft, CtrlBackspace}, "ab ef     ", "vwxyz", 3},
      {"ab cd ef  ", {CtrlBackspace}, "ab cd ef  ", "vwxyz", 0},
      {"abcdefghij", {Right, Right, Right, Backspace}, "ab defghij", "vwxyz", 2},
      {"abcdefghij", {Ins, Right, Right, Right, Backspace}, "abdefghij ", "vwxyz", 2},
      {"abcdefghij", {Tab, Backspace}, "abcdefghi ", "vwxyz", 9},
      {"abcdefghij", {Right, CtrlR}, "abcdefghij", "vwxyz", 1},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(form_begin(0x07, 0x70), 0);
    std::string a = r.text, b = "vwxyz";
    ASSERT_EQ(form_field(0, 0, a, "**********", 0, 1), 0);
    ASSERT_EQ(form_field(1, 0, b, "*****", 0, 1), 0);
    for (std::uint16_t k : r.keys) console.key(k);
    console.keys({kLook, keys::CtrlEnter});
    int col = -1;
    form_key_hook(
        [&]() -> FormKey {
          const int key = kbd_get();
          if (key == kLook) col = cursor_col();
          return {key, false};
        },
        nullptr);
    ASSERT_EQ(form_read(), 0) << "case " << (&r - rows);
    EXPECT_EQ(a, r.first) << "case " << (&r - rows);
    EXPECT_EQ(b, r.second) << "case " << (&r - rows);
    EXPECT_EQ(col, r.col) << "case " << (&r - rows);
    EXPECT_EQ(text_at(0, 0, 10), r.first) << "shown: case " << (&r - rows);
  }
}

TEST_F(FormKeysTest, RestoreAfterTyping) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a = "abc";
  ASSERT_EQ(form_field(0, 0, a, "*****", 0, 1), 0);
  type("XY");
  keys({CtrlR, kLook});
  std::string shown;
  form_key_hook(
      [&]() -> FormKey {
        const int key = kbd_get();
        if (key == kLook) shown = text_at(0, 0, 5);
        return {key, key == kLook};
      },
      nullptr);
  ASSERT_EQ(form_read(), 0);
  EXPECT_EQ(shown, "abc  ");
  EXPECT_EQ(a, "abc  ");
}

TEST_F(FormKeysTest, InsertKeyChangesTheCursorShape) {
  ASSERT_EQ(form_begin(0x07, 0x70), 0);
  std::string a;
  ASSERT_EQ(form_field(0, 0, a, "*****", 0, 0), 0);
  keys({kLook, keys::Ins, kLook, keys::Ins, kLook, keys::Esc});
  std::vector<platform::CursorLook> looks;
  form_key_hook(
      [&]() -> FormKey {
        const int key = kbd_get();
        if (key == kLook) {
          looks.push_back(platform::cursor_look(platform::video_memory().cursor().shape));
        }
        return {key, false};
      },
      nullptr);
  EXPECT_EQ(form_read(), 1);
  using L = platform::CursorLook;
  EXPECT_EQ(looks, (std::vector<L>{L::Underline, L::Block, L::Underline}));
}

}  // namespace
