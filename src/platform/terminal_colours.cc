// PC attributes to terminal colour pairs and attributes.
#include "platform/terminal_colours.h"

namespace platform {

namespace {
// Curses colour numbers of PC colours 0-7: black, blue, green, cyan, red,
// magenta, brown (yellow), light grey (white).
constexpr short kCursesOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Eight colours: pair index bg * 8 + fg, with light grey on black (index 7)
// moved to pair 0 and black on black taking its place.
short eight_pair(int fg, int bg) {
  const int index = bg * 8 + fg;
  if (index == 7) return 0;
  if (index == 0) return 7;
  return static_cast<short>(index);
}
}  // namespace

short curses_colour(int pc_colour) {
  return static_cast<short>(kCursesOfPc[pc_colour & 7] + (pc_colour & 8));
}

CellLook cell_look(std::uint8_t attribute, ColourDepth depth) {
  CellLook look;
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  look.blink = (attribute & 0x80) != 0;
  switch (depth) {
    case ColourDepth::Sixteen: look.pair = static_cast<short>(1 + bg * 16 + fg); break;
    case ColourDepth::Eight:
      look.pair = eight_pair(fg & 7, bg);
      look.bold = (fg & 8) != 0;
      break;
    case ColourDepth::Monochrome:
      look.bold = (fg & 8) != 0;
      if (bg == 7 && (fg & 7) == 0) {
        look.reverse = true;
      } else if ((fg & 7) == 0 && bg == 0) {
        look.hidden = true;
        look.bold = false;
      } else if ((fg & 7) == 1 && bg == 0) {
        look.underline = true;
      }
      break;
  }
  return look;
}

int pair_count(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Sixteen: return 1 + 8 * 16;
    case ColourDepth::Eight: return 64;
    case ColourDepth::Monochrome: return 1;
  }
  return 1;
}

void pair_colours(ColourDepth depth, short pair, int& foreground, int& background) {
  if (depth == ColourDepth::Sixteen) {
    foreground = (pair - 1) % 16;
    background = (pair - 1) / 16;
    return;
  }
  int index = pair == 7 ? 0 : pair == 0 ? 7 : pair;
  foreground = index % 8;
  background = index / 8;
}

}  // namespace platform
