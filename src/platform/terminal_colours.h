// How a PC attribute byte looks on a terminal: the colour pair (whose two
// colours the terminal writer sends by number) and the attributes. Three
// depths:
// - Sixteen (256-colour terminfo entries): pair 1 + bg * 16 + fg, bright
//   foregrounds as colours 8-15;
// - Eight (plain xterm, screen, linux: 8 colours, 64 pairs): pair from the
//   low three bits of fg and bg, bright foregrounds as bold; pair 0 stands for
//   light grey on black;
// - Monochrome (no colours, or the program chose video mode 7): what a
//   monochrome adapter shows: normal, bright (bold), underline (foreground 1
//   on black), reverse (black on light grey), or nothing (black on black).
// The blink bit (bit 7) is the terminal's blink in every depth.
#pragma once

#include <cstdint>

namespace platform {

enum class ColourDepth : std::uint8_t { Monochrome, Eight, Sixteen };

struct CellLook {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;  // shown as a blank
};

// The curses colour number of a PC colour 0-15 (PC 1 blue is curses 4,
// PC 4 red is curses 1, PC 6 brown is curses 3 yellow; bright ones + 8).
short curses_colour(int pc_colour);

CellLook cell_look(std::uint8_t attribute, ColourDepth depth);

// The foreground and background PC colours (0-15, 0-7) that a pair of the
// depth stands for; used to set the pairs up. Pairs run from 1 to
// pair_count(depth) - 1 (pair 0 is the default colours).
int pair_count(ColourDepth depth);
void pair_colours(ColourDepth depth, short pair, int& foreground, int& background);

}  // namespace platform
