// The two soft fonts of the font library PLANIFEX.FNT, made at 300 dpi from
// a screen font (Terminus Font Bold, 12 x 24 dots) whose glyphs are doubled:
//
//   member        cell (dots)  pitch   height  symbol set       codes
//   CALENDAR.FNT  25 x 50      12 cpi  12 pt   52T (1684)       0x00-0xFF, code page 437
//   PHONE.FNT     30 x 50      10 cpi  12 pt   10U (341, PC-8)  0x20-0xFF, code page 437
//
// Both are fixed pitch, portrait, font type 2 (all 256 codes). The cell
// height is the printer's default line spacing, 6 lines per inch, so rows
// of the calendar page touch; its 79 cells of 25 dots (6.58 inches) fit the
// printable width of A4 (2338 dots) and of letter paper, with a margin. The
// calendar font's line-drawing characters, shades and blocks are drawn for
// its cell (box_drawing.h), so that its lines meet across cells and rows;
// the phone font draws them the same way for its own cell. Every other
// character is the screen font's glyph of the code page 437 character,
// doubled and placed in the cell, its raster cut to the glyph's ink.
// The header carries the screen font's copyright and licence notice.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "pclfont/pcf_font.h"
#include "pclfont/pcl_soft_font.h"

namespace tools {

struct SoftFontDesign {
  const char* member;     // the font library member name
  const char* font_name;  // the header's name, at most 16 characters
  int cell_width = 0;     // in dots; also the advance
  int cell_height = 0;
  int scale = 1;    // each source dot becomes scale x scale dots
  int glyph_x = 0;  // where the enlarged source cell's top left lies
  int glyph_y = 0;
  int line_thickness = 0;  // of the drawn line characters
  std::uint16_t symbol_set = 0;
  int first_code = 0;
  int last_code = 0;
};

// clang-format off
inline constexpr SoftFontDesign kCalendarFontDesign = {
    "CALENDAR.FNT", "PLANIFEX CAL",   25, 50, 2, 0, 1, 4, pcl_symbol_set(52, 'T'), 0x00, 0xFF};
inline constexpr SoftFontDesign kPhoneFontDesign = {
    "PHONE.FNT",    "PLANIFEX PHONE", 30, 50, 2, 3, 1, 4, pcl_symbol_set(10, 'U'), 0x20, 0xFF};
// clang-format on

// The member's bytes (a PCL soft font), or why it cannot be made from this
// source: a glyph it lacks, a source cell that does not fit the design's
// cell, or a name or text the PCL header cannot hold.
std::variant<std::vector<std::uint8_t>, std::string> soft_font_build(const SoftFontDesign& design,
                                                                     const SourceFont& source);

}  // namespace tools
