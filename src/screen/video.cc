// The BIOS-level video and keyboard services over the virtual screen and the
// kit's input queue. Video memory answers only at the segment of the current
// mode (0xB000 in mode 7, 0xB800 otherwise).
#include "screen/video.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/video_memory.h"
#include "screen/kit_internal.h"

namespace {

// Serves cursor, cell and key requests from the shared video memory and from the kit's input
// queue. Key functions first discard mouse results, then look at or take the next code; cell
// functions compare the caller's segment with that of the current mode before touching memory. No
// state is kept here.
platform::VideoMemory& screen_memory() { return platform::video_memory(); }

// The BIOS keyboard knows no mouse: mouse results at the head of the queue
// are dropped.
void drop_mouse_codes() {
  // Mouse results are negative codes. The loop ends at the first key or when the queue is empty,
  // so keys keep their order.
  while (std::optional<int> code = screen::internal::queue_peek()) {
    if (*code >= 0) return;
    screen::internal::queue_take();
  }
}

}  // namespace

// A position off the screen is ignored and the cursor stays where it was.
void bios_cursor_goto(int col, int row) {
  if (row < 0 || row >= platform::kScreenRows || col < 0 || col >= platform::kScreenCols) return;
  screen_memory().cursor().row = row;
  screen_memory().cursor().col = col;
}

BiosCursor bios_cursor_read() {
  return {screen_memory().cursor().col, screen_memory().cursor().row};
}

void bios_cursor_shape(std::uint16_t shape) { screen_memory().cursor().shape = shape; }

int bios_video_mode() { return screen_memory().mode(); }

int bios_scroll_lock_on() {
  return platform::console_attached() && platform::console().scroll_lock() ? 0x10 : 0;
}

int bios_key_waiting() {
  drop_mouse_codes();
  // Polling can queue new mouse results, so they are dropped again before the queue is tested;
  // otherwise a mouse event would count as a key.
  screen::internal::poll();
  drop_mouse_codes();
  return screen::internal::queue_empty() ? 0 : 1;
}

int bios_read_key() {
  for (;;) {
    drop_mouse_codes();
    if (std::optional<int> code = screen::internal::queue_take()) {
      const int character = *code & 0xFF;
      if (character != 0) return character;
      // The scan code is in the high byte: 0x3B00 has character 0, so 0x3B with the top bit set
      // gives 0xBB.
      const int scan = (*code >> 8) & 0x7F;
      return scan | 0x80;
    }
    screen::internal::wait_for_input();
  }
}

std::uint16_t video_segment() {
  return screen_memory().mode() == platform::kVideoModeMono ? kVideoSegmentMono
                                                            : kVideoSegmentColour;
}

void video_write_cell(std::uint16_t segment, std::uint16_t offset, std::uint16_t cell) {
  if (segment != video_segment()) return;
  // The character is the low byte and goes first, the attribute follows.
  screen_memory().write_byte(offset, static_cast<std::uint8_t>(cell & 0xFF));
  screen_memory().write_byte(offset + 1u, static_cast<std::uint8_t>(cell >> 8));
}

std::uint16_t video_read_cell(std::uint16_t segment, std::uint16_t offset) {
  if (segment != video_segment()) return 0;
  return static_cast<std::uint16_t>(screen_memory().read_byte(offset) |
                                    (screen_memory().read_byte(offset + 1u) << 8));
}

void video_init() {
  // Without a console the colour mode is chosen.
  const bool colour = !platform::console_attached() || platform::console().has_colour();
  screen_memory().set_mode(colour ? platform::kVideoModeColour : platform::kVideoModeMono);
  screen_memory().cursor().shape = colour ? 0x0607 : 0x0B0C;
}

void sys_delay(int ticks) {
  if (ticks <= 0) return;
  if (platform::console_attached()) platform::console().present(screen_memory());
  // 18.2 ticks a second is 182 in ten seconds, so 18 ticks give 18 * 10000 / 182 = 989 ms.
  platform::clock().sleep_ms(static_cast<int>(static_cast<long>(ticks) * 10000 / 182));
}
