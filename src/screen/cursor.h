// The hardware cursor as the window kit handles it: screen position and
// shape (start scan line * 256 + end scan line; bit 0x2000 hides it).
#pragma once

#include <cstdint>

struct CurPos {
  int row = 0;
  int col = 0;
};

// Hides the cursor, remembering its shape; cur_show gives that shape back.
void cur_hide();
void cur_show();
bool cur_hidden();
// Screen row 0-24, column 0-79.
void cur_goto(int row, int col);
CurPos cur_read();
std::uint16_t cur_get_size();
void cur_set_size(int start_line, int end_line);
// Block (insert mode) and underline (normal) shapes of the colour adapter,
// or of the monochrome one in mode 7.
void cur_block();
void cur_underline();
