// Reading an X11 PCF bitmap font (the fonts under /usr/share/fonts/X11, such
// as Terminus Font's ter-u24b_unicode.pcf.gz): its text properties, its
// ascent and descent, and every encoded glyph as a picture with its metrics.
//
// The file (all header words least significant byte first):
//   offset 0   4 bytes   "\1fcp"
//   offset 4   4 bytes   number of tables
//   offset 8   16 bytes  per table: type, format, size, offset
// Each table starts with its format word (least significant byte first);
// the format says the byte order of the rest of the table, and for bitmaps
// the bit order, the row padding and the scan unit. The tables read:
//   properties    names and values (text or number)
//   accelerators  the font's ascent and descent (the BDF ones when present)
//   metrics       per glyph: left and right bearing, advance, ascent, descent
//                 (5 bytes each less 0x80 when compressed, else 6 words)
//   bitmaps       per glyph an offset into the rows, padded to 1, 2, 4 or 8
//   encodings     a table of glyph numbers for codes byte1 * 256 + byte2
//                 (0xFFFF: no glyph)
// Every offset and count is checked against the file before it is used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <variant>

#include "pclfont/bitmap.h"

namespace tools {

struct SourceGlyph {
  Bitmap bitmap;         // the glyph as stored: its ink box or its whole cell
  int left_bearing = 0;  // dots from the glyph's origin to the bitmap's left column
  int ascent = 0;        // rows of the bitmap above the baseline
  int advance = 0;       // dots from this glyph's origin to the next one's
};

struct SourceFont {
  int ascent = 0;                                      // rows above the baseline of the font's line
  int descent = 0;                                     // rows below it
  std::map<std::string, std::string> text_properties;  // e.g. COPYRIGHT, NOTICE, WEIGHT_NAME
  std::map<char32_t, SourceGlyph> glyphs;              // by code (Unicode for ISO10646 fonts)

  const SourceGlyph* glyph(char32_t code) const;
  // A text property, or "" when the font has none of that name.
  std::string property(const std::string& name) const;
};

// The font in a PCF image, or why it cannot be read.
std::variant<SourceFont, std::string> pcf_font_read(std::span<const std::uint8_t> image);

// The same from a file, gzip-compressed or not.
std::variant<SourceFont, std::string> pcf_font_load(const std::filesystem::path& path);

}  // namespace tools
