// The video and keyboard services that the note editor uses directly: the
// BIOS cursor and mode, the Scroll Lock state, the one-byte key reader and
// cell access to video memory. Also the kit's video start-up and delay.
//
// Video memory: the cell at row r, column c is at byte offset r * 160 + c * 2
// (character, then attribute) in segment 0xB000 in video mode 7 and 0xB800
// otherwise. Only the segment of the current mode is decoded: accesses to the
// other one are ignored and read as 0. There is no retrace to wait for on the
// virtual screen.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t kVideoSegmentColour = 0xB800;
inline constexpr std::uint16_t kVideoSegmentMono = 0xB000;

struct BiosCursor {
  int col = 0;
  int row = 0;
};

void bios_cursor_goto(int col, int row);
BiosCursor bios_cursor_read();
void bios_cursor_shape(std::uint16_t shape);
int bios_video_mode();
// Non-zero when Scroll Lock is on.
int bios_scroll_lock_on();
// Non-zero when a key is waiting; shows the screen and looks at the console
// (a loop that keeps polling is slowed to short waits instead of spinning).
// A mouse event taken on the way updates the mouse state.
int bios_key_waiting();
// Waits for a key, calling the kit's idle handler while none is there, and
// returns its character code, or for a character code of 0 the scan code
// with bit 0x80 set (F1 0xBB, Home 0xC7). Never returns 0. Keys pushed with
// kbd_push come first; hot keys do not run; signals are handled.
int bios_read_key();

// The segment of video memory for the current mode.
std::uint16_t video_segment();
void video_write_cell(std::uint16_t segment, std::uint16_t offset, std::uint16_t cell);
std::uint16_t video_read_cell(std::uint16_t segment, std::uint16_t offset);

// Sets the video mode from the display (3 with colours, 7 without) and the
// matching underline cursor shape.
void video_init();
// Waits the given number of clock ticks (18.2 a second).
void sys_delay(int ticks);
