// Writing an HP PCL 5 bitmap soft font: the byte stream a printer takes to
// define a font under the font ID it was last given (ESC "*c#D", sent by the
// program before the font):
//
//   ESC ")s" n "W"  the font header: the 64-byte descriptor, then an
//                   optional copyright text (n counts both)
//   per character:
//   ESC "*c" code "E"       the character code the next glyph defines
//   ESC "(s" n "W"          the 16-byte character descriptor and the raster
//
// Font descriptor, format 0 (all numbers most significant byte first):
//   0 size (64)  2 format (0)  3 font type  4 style MSB  6 baseline position
//   8 cell width  10 cell height  12 orientation  13 spacing  14 symbol set
//   16 pitch (quarter-dots)  18 height (quarter-dots)  20 x-height
//   22 width type  23 style LSB  24 stroke weight  25 typeface LSB
//   26 typeface MSB  27 serif style  28 quality  29 placement
//   30 underline distance  31 underline height  32 text height
//   34 text width  36 first code  38 last code  40 pitch extended
//   41 height extended  42 cap height  44 font number (4)  48 font name (16)
// Character descriptor, format 4 class 1:
//   0 format (4)  1 continuation (0)  2 descriptor size (14)  3 class (1)
//   4 orientation  5 reserved  6 left offset  8 top offset  10 width
//   12 height  14 delta X (quarter-dots)  16 raster: rows top to bottom,
//   each ceil(width / 8) bytes, leftmost dot in the high bit
// Offsets are in dots from the character's reference point (on the
// baseline, at the cursor): left offset to the raster's left column, top
// offset up to its top row.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "pclfont/bitmap.h"

namespace tools {

inline constexpr int kPclFontDescriptorSize = 64;
inline constexpr int kPclCharacterDescriptorSize = 16;
inline constexpr int kPclMaxBlock = 32767;  // the most bytes one ESC ... W block carries

struct PclFontHeader {
  std::uint8_t font_type = 0;  // 0: 7-bit, 1: 8-bit, 2: all 256 codes
  std::uint16_t style = 0;     // posture + 4 * width + 32 * structure
  std::uint16_t baseline = 0;  // dots from the cell's top to the baseline
  std::uint16_t cell_width = 0;
  std::uint16_t cell_height = 0;
  std::uint8_t orientation = 0;  // 0: portrait
  std::uint8_t spacing = 0;      // 0: fixed, 1: proportional
  std::uint16_t symbol_set = 0;  // number * 32 + letter - 64 (see pcl_symbol_set)
  std::uint16_t pitch = 0;       // the advance, in quarter-dots
  std::uint16_t height = 0;      // the design height, in quarter-dots
  std::uint16_t x_height = 0;    // in quarter-dots
  std::int8_t width_type = 0;
  std::int8_t stroke_weight = 0;  // -7 to 7, 0 medium, 3 bold
  std::uint16_t typeface = 0;
  std::uint8_t serif_style = 0;
  std::uint8_t quality = 0;
  std::int8_t placement = 0;
  std::int8_t underline_distance = 0;  // dots from the baseline to the underline's top, up
  std::uint8_t underline_height = 0;
  std::uint16_t text_height = 0;  // the line spacing the font is made for, in quarter-dots
  std::uint16_t text_width = 0;   // in quarter-dots
  std::uint16_t first_code = 0;
  std::uint16_t last_code = 0;
  std::uint16_t cap_height = 0;
  std::uint32_t font_number = 0;
  std::string name;       // at most 16 characters, padded with blanks
  std::string copyright;  // printable text after the descriptor
};

struct PclCharacter {
  std::uint16_t code = 0;
  std::int16_t left_offset = 0;
  std::int16_t top_offset = 0;
  std::int16_t delta_x = 0;  // in quarter-dots
  Bitmap raster;             // at least 1 x 1 dots
};

// The symbol set value that ESC "(" number letter selects ("52T": 1684).
constexpr std::uint16_t pcl_symbol_set(int number, char letter) {
  return static_cast<std::uint16_t>(number * 32 + (letter - 64));
}

// The soft font's bytes, or why they cannot be written: a name over 16
// characters, a copyright that is not printable text or too long, an empty
// raster, or a character whose block exceeds kPclMaxBlock.
std::variant<std::vector<std::uint8_t>, std::string> pcl_soft_font(
    const PclFontHeader& header, std::span<const PclCharacter> characters);

}  // namespace tools
