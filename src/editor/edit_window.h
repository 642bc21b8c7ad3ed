// The note editor's own window engine. It draws straight into video memory
// (video_write_cell / video_read_cell), not through the window kit, and keeps
// a stack of its windows: windows are made, shown, used and closed in the
// reverse order of their making, and closing a shown window gives back
// exactly the cells it covered.
//
// Geometry: column/row are the screen position of the top-left border cell;
// width/height include the border, the inside is (width - 2) x (height - 2).
// ewin_create keeps every window on the 80 x 25 screen.
//
// An operation given a handle that is not on the stack (or none) does
// nothing; so does every operation while the stack is empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Colour slots of ewin_set_colour; kEwinAllSlots sets the four at once.
inline constexpr int kEwinBorderSlot = 0;
inline constexpr int kEwinTitleSlot = 1;
inline constexpr int kEwinBarSlot = 2;
inline constexpr int kEwinTextSlot = 3;
inline constexpr int kEwinAllSlots = 4;

// Directions of ewin_scroll.
inline constexpr int kEwinScrollUp = 0;
inline constexpr int kEwinScrollDown = 1;

struct EditWindow {
  int column = 0;
  int row = 0;
  int width = 0;
  int height = 0;
  int border_type = 0;                                          // 0-4
  std::array<std::uint8_t, 4> colours{0x0F, 0x0F, 0x70, 0x0F};  // border, title, bar, text
  std::string title;
  int text_row = 0;  // printing position inside the window
  int text_col = 0;
  bool shown = false;
  std::vector<std::uint16_t> saved;  // width x height cells while shown

  int inside_width() const { return width - 2; }
  int inside_height() const { return height - 2; }
  std::uint8_t text_colour() const { return colours[kEwinTextSlot]; }
};

// Makes a window (not shown) on top of the stack; null when no memory.
EditWindow* ewin_create(int column, int row, int height, int width);
// colour = foreground | background * 16 | extra, into one slot or all four.
// In video mode 7 only the colours made of 0 and 7 are taken.
void ewin_set_colour(EditWindow* window, int slot, int background, int foreground, int extra);
void ewin_set_border(EditWindow* window, int type);
void ewin_set_title(EditWindow* window, std::string_view title);
void ewin_show(EditWindow* window);
void ewin_close(EditWindow* window);
// printf into a buffer of 100 characters, written at the text cursor.
void ewin_printf(EditWindow* window, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ewin_scroll(EditWindow* window, int direction);
// The error window: shown at the bottom right with the message, and a beep.
void ewin_error(std::string_view message);
void ewin_error_close();
bool ewin_error_shown();

namespace editor {

// Number of windows on the engine's stack, and its top (null when empty).
int ewin_depth();
EditWindow* ewin_top();
bool ewin_on_stack(const EditWindow* window);

// Cell access to the screen through video memory of the current mode.
void put_cell(int row, int col, std::uint8_t ch, std::uint8_t attr);
std::uint16_t get_cell(int row, int col);

// Writes one inside row of a shown window from 'text' (cut or blank-padded
// to the inside width) in one attribute per cell.
void ewin_write_row(const EditWindow& window, int inside_row, std::string_view text,
                    std::uint8_t attr);

// Closes every window (tests and recovery).
void ewin_reset();

}  // namespace editor
