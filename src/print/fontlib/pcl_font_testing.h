// Test support: reading HP PCL 5 bitmap soft fonts back (the members of the
// font library and the streams that download them) and printing text with
// them onto a picture of the page, as a printer would.
//
// The reader takes a stream of these commands and nothing else:
//   ESC ")s" n "W" + n bytes   font header: 64-byte descriptor (format 0),
//                              then an optional copyright text
//   ESC "*c" n "E"             the code of the next character
//   ESC "(s" n "W" + n bytes   character: 16-byte descriptor (format 4,
//                              class 1, no continuation) and the raster
//   ESC "*c" n "D"             font ID (as the download sends it)
//   ESC "*c" n "F"             font control
// and checks every block against what it declares: a character block holds
// exactly 16 + ceil(width / 8) * height bytes, no code is defined twice and
// a character comes after a header and its code. Numbers are most
// significant byte first, as PCL has them.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace print::testing {

// The font descriptor's fields by their PCL names.
struct PclFontDescriptor {
  int descriptor_size = 0;
  int descriptor_format = 0;
  int font_type = 0;
  int style = 0;  // style MSB * 256 + style LSB
  int baseline = 0;
  int cell_width = 0;
  int cell_height = 0;
  int orientation = 0;
  int spacing = 0;
  int symbol_set = 0;
  int pitch = 0;   // quarter-dots
  int height = 0;  // quarter-dots
  int x_height = 0;
  int width_type = 0;
  int stroke_weight = 0;
  int typeface = 0;
  int serif_style = 0;
  int quality = 0;
  int placement = 0;
  int underline_distance = 0;
  int underline_height = 0;
  int text_height = 0;
  int text_width = 0;
  int first_code = 0;
  int last_code = 0;
  int pitch_extended = 0;
  int height_extended = 0;
  int cap_height = 0;
  std::uint32_t font_number = 0;
  std::string font_name;  // 16 characters
  std::string copyright;  // the bytes after the descriptor
};

struct PclGlyph {
  int code = 0;
  int orientation = 0;
  int left_offset = 0;  // dots from the reference point to the raster's left column
  int top_offset = 0;   // dots from the reference point up to the raster's top row
  int width = 0;
  int height = 0;
  int delta_x = 0;                   // quarter-dots
  std::vector<std::uint8_t> raster;  // height rows of ceil(width / 8) bytes

  bool dot(int x, int y) const;
};

struct PclSoftFont {
  PclFontDescriptor descriptor;
  std::map<int, PclGlyph> glyphs;  // by character code
  std::vector<int> font_ids;       // ESC *c#D values, in order
  std::vector<int> font_controls;  // ESC *c#F values, in order
};

// The font in the stream, or what is wrong with the stream (with its offset).
std::variant<PclSoftFont, std::string> parse_pcl_soft_font(std::span<const std::uint8_t> bytes);

// The symbol set value of the designation ESC "(" number letter.
int pcl_symbol_set_value(int number, char letter);

// A printed page: width x height dots, row 0 at the top, 1 for ink.
struct PageImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dots;
  bool dot(int x, int y) const;
};

// Prints the lines (bytes of the font's codes) with the font as a printer
// does at 300 dpi: each character's raster placed from the cursor by its
// offsets, the cursor moving on by `advance_dots` per character and down by
// `line_dots` per line, the first baseline `line_dots` below the top. The
// page is as wide and tall as the lines need; codes the font lacks leave
// their cell blank.
PageImage pcl_render(const PclSoftFont& font, const std::vector<std::string>& lines,
                     int advance_dots, int line_dots);

// The number of 4-connected regions of ink (ink = true) or of blank dots.
int count_regions(const PageImage& page, bool ink);

}  // namespace print::testing
