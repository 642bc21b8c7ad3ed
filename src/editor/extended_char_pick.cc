// The extended character picker. Window: screen rows 7-19, columns 12-67;
// the 159 characters sit on every other inside row and column, 27 to a row
// (24 on the last), so the selection moves in steps of two over screen rows
// 8-18 and columns 13-65. The selected cell has attribute 0xA0.
#include "editor/extended_char_pick.h"

#include <cstdint>

#include "platform/bios_keys.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/window.h"

namespace {

constexpr int kFirstRow = 8, kLastRow = 18;
constexpr int kFirstCol = 13, kLastCol = 65;
constexpr std::uint8_t kCellAttr = 0x0F;
constexpr std::uint8_t kSelectedAttr = 0xA0;
constexpr int kPerRow = 27;

// Text mode keeps two bytes a cell and 160 a row, so row 8, column 13 is at 8 * 160 + 26 = 1306.
std::uint16_t offset_of(int row, int col) {
  return static_cast<std::uint16_t>(row * 160 + col * 2);
}

// Replaces only the attribute in the high byte; the character in the low byte must survive, as
// Enter reads it back.
void cell_paint(int row, int col, std::uint8_t attr) {
  const std::uint16_t cell = video_read_cell(video_segment(), offset_of(row, col));
  video_write_cell(video_segment(), offset_of(row, col),
                   static_cast<std::uint16_t>((cell & 0xFF) | attr << 8));
}

}  // namespace

// Returns the chosen character's code, or 0 on Esc. Both leave the loop by break, so the window is
// closed and the cursor shown again either way.
int extended_char_pick() {
  cur_hide();
  win_open(7, 12, 19, 67, kBorderDouble, 4, kCellAttr);
  win_title("[ Select a character and press ENTER ]", kTitleCentre, 14);
  int n = 0;
  for (int c = 1; c < 256; ++c) {
    // Leaves 1-31 and 128-255. Code 0 is not offered, as it stands for Esc.
    if (c >= 32 && c < 128) continue;
    // Code 128 has n = 31: inside row 2, column 8, which is screen row 10, column 21.
    win_put_char_at(n / kPerRow * 2, n % kPerRow * 2, kCellAttr, c);
    ++n;
  }

  int row = kFirstRow, col = kFirstCol;
  cell_paint(row, col, kSelectedAttr);
  int result = 0;
  for (;;) {
    const int key = kbd_get();
    if (key == platform::keys::Esc) break;
    if (key == platform::keys::Enter) {
      result = video_read_cell(video_segment(), offset_of(row, col)) & 0xFF;
      break;
    }
    int new_row = row, new_col = col;
    if (key == platform::keys::Right) {
      new_col += 2;
      // Past the right edge the selection goes on to the next row's start; on row 18 it returns to
      // that same row's start.
      if (new_col > kLastCol) {
        new_col = kFirstCol;
        if (new_row + 2 <= kLastRow) new_row += 2;
      }
    } else if (key == platform::keys::Left) {
      new_col -= 2;
      if (new_col < kFirstCol) {
        new_col = kLastCol;
        if (new_row - 2 >= kFirstRow) new_row -= 2;
      }
    } else if (key == platform::keys::Down) {
      if (new_row + 2 <= kLastRow) new_row += 2;
    } else if (key == platform::keys::Up) {
      if (new_row - 2 >= kFirstRow) new_row -= 2;
    } else {
      continue;
    }
    // The old cell must be repainted before row and col change.
    cell_paint(row, col, kCellAttr);
    row = new_row;
    col = new_col;
    cell_paint(row, col, kSelectedAttr);
  }
  win_close();
  cur_show();
  return result;
}
