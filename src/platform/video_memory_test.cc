// The virtual screen's cell and byte addressing and the scripted console.
#include "platform/video_memory.h"

#include <gtest/gtest.h>

#include "platform/bios_keys.h"
#include "platform/scripted_console.h"

namespace platform {
namespace {

TEST(VideoMemoryTest, BytesAddressCellsAsThePcLaysThemOut) {
  VideoMemory screen;
  screen.set_cell(2, 3, 0x1E41);
  // Comes to 326, the character byte of row 2, column 3; the attribute follows at 327.
  const std::uint32_t offset = 2 * 160 + 3 * 2;
  EXPECT_EQ(screen.read_byte(offset), 0x41);
  EXPECT_EQ(screen.read_byte(offset + 1), 0x1E);
  // Only the attribute half may change: 0x1E41 becomes 0x7041.
  screen.write_byte(offset + 1, 0x70);
  EXPECT_EQ(screen.cell(2, 3), 0x7041);
}

TEST(VideoMemoryTest, OutsideTheScreenIsIgnored) {
  VideoMemory screen;
  const std::uint64_t before = screen.generation();
  screen.set_cell(25, 0, 0x1234);
  // Column 80 needs its own check, because as a flat index it would land on row 1, column 0.
  screen.set_cell(0, 80, 0x1234);
  screen.set_cell(-1, 0, 0x1234);
  // 4000 is 80 * 25 * 2, the first byte past the screen.
  screen.write_byte(4000, 1);
  EXPECT_EQ(screen.generation(), before);
  EXPECT_EQ(screen.cell(30, 30), 0x0720);
}

TEST(VideoMemoryTest, CursorShapes) {
  EXPECT_EQ(cursor_look(0x2000), CursorLook::Hidden);
  EXPECT_EQ(cursor_look(0x0007), CursorLook::Block);
  EXPECT_EQ(cursor_look(0x0607), CursorLook::Underline);
}

// The scan code is the high byte and the character the low one: '/' is 0x2F under 0x35. Ctrl-F
// carries character 6 and Alt-X carries 0.
TEST(BiosKeysTest, TypedCharactersCarryTheirScanCodes) {
  EXPECT_EQ(keys::typed('/'), 0x352F);
  EXPECT_EQ(keys::typed('a'), 0x1E61);
  EXPECT_EQ(keys::typed('A'), 0x1E41);
  EXPECT_EQ(keys::typed('\r'), keys::Enter);
  EXPECT_EQ(keys::ctrl('f'), 0x2106);
  EXPECT_EQ(keys::alt('x'), 0x2D00);
  EXPECT_EQ(keys::shift_f(1), 0x5400);
  // The named codes agree with the typed ones.
  EXPECT_EQ(keys::typed('/'), keys::Slash);
  EXPECT_EQ(keys::alt('x'), keys::AltX);
  EXPECT_EQ(keys::ctrl_f(1), 0x5E00);
  EXPECT_EQ(keys::alt_f(1), 0x6800);
}

TEST(ScriptedConsoleTest, DeliversTheScriptThenRunsOut) {
  ScriptedConsole console;
  console.set_idle_limit(2);
  // The scripted idle does not use up the limit of 2: after the "x", two empty waits still pass
  // and only the third throws.
  console.key(keys::F1).idle().text("x");
  EXPECT_EQ(console.next_event(50)->key, keys::F1);
  EXPECT_FALSE(console.next_event(50).has_value());
  EXPECT_EQ(console.next_event(50)->key, 0x2D78);
  EXPECT_FALSE(console.next_event(50).has_value());
  EXPECT_FALSE(console.next_event(50).has_value());
  EXPECT_THROW(console.next_event(50), ScriptExhausted);
  // A wait without limit on a used-up script counts as a wait too.
  console.set_idle_limit(0);
  EXPECT_THROW(console.next_event(-1), ScriptExhausted);
  // The timeout is recorded even though the call threw.
  EXPECT_EQ(console.last_timeout(), -1);
}

}  // namespace
}  // namespace platform
