// The BIOS-level helpers: one-byte key codes, the video segment rule, the
// cursor, Scroll Lock, video start-up and the delay; and the kit's cursor.
#include "screen/video.h"

#include <gtest/gtest.h>

#include "platform/bios_keys.h"
#include "platform/video_memory.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_testing.h"

namespace {

namespace keys = platform::keys;

using VideoTest = screen_testing::KitTest;

// Drives the services through the test fixture: keys and clicks are scripted on its console, time
// passes on its clock, and results are read back from video memory. Several tests set a state
// through one interface and read it through another, which shows that the BIOS-level calls and the
// kit share one cursor and one screen.
TEST_F(VideoTest, ReadKeyGivesCharacterOrScanCodeWithTopBit) {
  struct Case {
    std::uint16_t code;
    int expected;
  };
  // Keys without a character return their scan code plus 0x80, such as 0x48 for Up giving 0xC8.
  // Grey plus has a character, so its scan code is lost and it reads as a plain '+'.
  const Case cases[] = {
      {keys::Home, 0xC7},      {keys::F1, 0xBB},        {keys::Up, 0xC8},
      {keys::CtrlHome, 0xF7},  {keys::Enter, 0x0D},     {keys::Esc, 0x1B},
      {keys::typed('a'), 'a'}, {keys::ctrl('b'), 0x02}, {keys::alt('x'), 0xAD},
      {keys::GreyPlus, '+'},
  };
  // All the keys are queued before the first read, so their order is tested too.
  for (const Case& c : cases) console.key(c.code);
  for (const Case& c : cases) EXPECT_EQ(bios_read_key(), c.expected) << std::hex << c.code;
}

TEST_F(VideoTest, ReadKeyTakesPushedKeysSkipsMouseAndRunsIdle) {
  int idle = 0;
  kbd_idle_set([&] { ++idle; });
  int hot = 0;
  kbd_hotkey_set(keys::F1, [&](int) { ++hot; });
  mouse_init();
  kbd_push(keys::F1);
  // The click must vanish without being returned, and the two idle steps must each call the
  // handler once before z arrives.
  console.click(2, 2).idle(2).key('z');
  EXPECT_EQ(bios_read_key(), 0xBB);  // hot keys are the kit's, not the BIOS's
  EXPECT_EQ(bios_read_key(), 'z');
  EXPECT_EQ(hot, 0);
  EXPECT_EQ(idle, 2);
}

TEST_F(VideoTest, KeyWaitingPollsWithoutTakingTheKey) {
  EXPECT_EQ(bios_key_waiting(), 0);
  console.key('w');
  EXPECT_EQ(bios_key_waiting(), 1);
  // The key is still there after the check, which shows that waiting only peeks.
  EXPECT_EQ(bios_read_key(), 'w');
}

TEST_F(VideoTest, CellsGoToTheSegmentOfTheMode) {
  // Row 3, column 5 is at byte 3 * 160 + 5 * 2 = 490.
  const std::uint16_t offset = 3 * 160 + 5 * 2;
  EXPECT_EQ(video_segment(), kVideoSegmentColour);
  // The low byte 0x41 is the character A, the high byte 0x1E its attribute.
  video_write_cell(0xB800, offset, 0x1E41);
  EXPECT_EQ(platform::video_memory().cell(3, 5), 0x1E41);
  EXPECT_EQ(video_read_cell(0xB800, offset), 0x1E41);
  video_write_cell(0xB000, offset, 0x7042);  // not decoded in colour mode
  EXPECT_EQ(platform::video_memory().cell(3, 5), 0x1E41);

  platform::video_memory().set_mode(platform::kVideoModeMono);
  EXPECT_EQ(video_segment(), kVideoSegmentMono);
  video_write_cell(0xB000, offset, 0x7042);
  EXPECT_EQ(platform::video_memory().cell(3, 5), 0x7042);
  EXPECT_EQ(video_read_cell(0xB000, offset), 0x7042);
  // After the mode change the colour segment reads as 0, though it was the valid one before.
  EXPECT_EQ(video_read_cell(0xB800, offset), 0);
}

TEST_F(VideoTest, InitChoosesTheModeFromTheDisplay) {
  console.set_colour(false);
  video_init();
  EXPECT_EQ(bios_video_mode(), 7);
  console.set_colour(true);
  video_init();
  EXPECT_EQ(bios_video_mode(), 3);
}

TEST_F(VideoTest, ScrollLockComesFromTheConsole) {
  EXPECT_EQ(bios_scroll_lock_on(), 0);
  console.set_scroll_lock(true);
  EXPECT_NE(bios_scroll_lock_on(), 0);
}

TEST_F(VideoTest, BiosCursorTakesColumnThenRow) {
  bios_cursor_goto(70, 20);
  EXPECT_EQ(platform::video_memory().cursor().row, 20);
  EXPECT_EQ(platform::video_memory().cursor().col, 70);
  EXPECT_EQ(bios_cursor_read().col, 70);
  // The kit reads back the row set through the BIOS call, although the two interfaces take row and
  // column in opposite order.
  EXPECT_EQ(cur_read().row, 20);
  bios_cursor_shape(0x2000);
  EXPECT_EQ(platform::cursor_look(platform::video_memory().cursor().shape),
            platform::CursorLook::Hidden);
}

TEST_F(VideoTest, KitCursorHidesAndShowsItsLastShape) {
  cur_block();
  cur_hide();
  EXPECT_TRUE(cur_hidden());
  // Changing the shape while hidden must not show the cursor, only replace the block that the next
  // show would have restored.
  cur_underline();  // remembered for the next show
  EXPECT_TRUE(cur_hidden());
  cur_show();
  EXPECT_EQ(cur_get_size(), 0x0607);
  cur_block();
  EXPECT_EQ(platform::cursor_look(cur_get_size()), platform::CursorLook::Block);
  cur_goto(30, 0);  // off the screen: ignored
  cur_goto(4, 9);
  EXPECT_EQ(cur_read().row, 4);
  EXPECT_EQ(cur_read().col, 9);
}

TEST_F(VideoTest, DelayWaitsTheClockTicks) {
  const std::uint32_t before = clock.ticks();
  sys_delay(18);
  // 18 ticks are rounded down to 989 ms, so depending on where in a tick the wait starts, 17 or 18
  // tick changes are seen.
  EXPECT_GE(clock.ticks() - before, 17u);
  EXPECT_LE(clock.ticks() - before, 18u);
}

}  // namespace
