// Making the calendar and phone soft fonts of planifex_fonts.h from a
// source screen font.
#include "pclfont/planifex_fonts.h"

#include <algorithm>
#include <cstdio>

#include "pclfont/box_drawing.h"
#include "pclfont/pcl_soft_font.h"
#include "platform/cp437.h"

namespace tools {

namespace {

// Turns a source screen font into the bytes of one PCL soft font. soft_font_build makes the header
// first, because its baseline is the reference for each character's vertical offset, then goes
// through the design's code range, making a full cell per code and cropping it to its ink. Helpers
// give up by throwing Failure, which soft_font_build turns into the returned error text. Nothing
// is shared between calls; design and source are only read.
constexpr int kQuarterDots = 4;
constexpr std::uint8_t kAllCodesFontType = 2;
constexpr std::int8_t kBold = 3;
constexpr std::uint8_t kLetterQuality = 2;

// Thrown by the helpers below and caught in soft_font_build, so it does not leave this file; other
// exception types are not caught there.
struct Failure {
  std::string why;
};

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The source glyph drawn at its place in its own cell (the font's line:
// ascent + descent rows, the glyph's advance wide).
Bitmap source_cell(const SourceFont& font, const SourceGlyph& glyph, char32_t code) {
  Bitmap cell(glyph.advance, font.ascent + font.descent);
  // Rows count down from the cell's top: with a font ascent of 19 and a glyph ascent of 12, the
  // glyph starts at row 7.
  const int x = glyph.left_bearing, y = font.ascent - glyph.ascent;
  if (x < 0 || y < 0 || x + glyph.bitmap.width() > cell.width() ||
      y + glyph.bitmap.height() > cell.height()) {
    throw Failure{"the glyph of U+" + hex(code, 4) + " reaches outside its cell"};
  }
  cell.draw(glyph.bitmap, x, y);
  return cell;
}

const SourceGlyph& glyph_of(const SourceFont& font, char32_t code) {
  const SourceGlyph* glyph = font.glyph(code);
  if (!glyph) throw Failure{"the source font has no glyph for U+" + hex(code, 4)};
  return *glyph;
}

// The design cell of one code: drawn, or the enlarged source glyph.
Bitmap design_cell(const SoftFontDesign& d, const SourceFont& font, std::uint8_t code) {
  // Line characters are drawn before any lookup, so the source font needs no glyphs for them.
  if (is_box_drawing(code)) {
    auto drawn = box_drawing_glyph(code, {d.cell_width, d.cell_height, d.line_thickness});
    if (!drawn) throw Failure{"the line characters do not fit the cell"};
    return *drawn;
  }
  const char32_t unicode = platform::cp437_to_unicode(code);
  const Bitmap source = source_cell(font, glyph_of(font, unicode), unicode).scaled(d.scale);
  // A 12 x 24 source cell at scale 2 is 24 x 48 dots; the calendar's offset of 0, 1 makes it reach
  // 24 x 49, inside 25 x 50.
  if (d.glyph_x + source.width() > d.cell_width || d.glyph_y + source.height() > d.cell_height) {
    throw Failure{"the enlarged glyph of U+" + hex(unicode, 4) + " does not fit the cell"};
  }
  Bitmap cell(d.cell_width, d.cell_height);
  cell.draw(source, d.glyph_x, d.glyph_y);
  return cell;
}

// Rows of the enlarged source glyph's ink, measured in the design cell.
DotBox design_ink(const SoftFontDesign& d, const SourceFont& font, char32_t code) {
  const auto box = source_cell(font, glyph_of(font, code), code).ink_box();
  if (!box) throw Failure{"the glyph of U+" + hex(code, 4) + " is blank"};
  // The offset is already in design dots, so only the source coordinate is scaled: source row 5 at
  // scale 2 with glyph_y 1 becomes row 11.
  return {d.glyph_x + box->x0 * d.scale, d.glyph_y + box->y0 * d.scale,
          d.glyph_x + box->x1 * d.scale, d.glyph_y + box->y1 * d.scale};
}

// Works byte by byte, so a character of several bytes becomes several question marks. Bytes from
// 0x80 up fail one of the two tests whether char is signed or not.
std::string printable(const std::string& text) {
  std::string out;
  for (const char c : text) out.push_back(c >= 0x20 && c <= 0x7E ? c : '?');
  return out;
}

PclFontHeader header_for(const SoftFontDesign& d, const SourceFont& font) {
  const int baseline = d.glyph_y + font.ascent * d.scale;
  const DotBox x = design_ink(d, font, U'x');
  const DotBox underline = design_ink(d, font, U'_');
  PclFontHeader h;
  h.font_type = kAllCodesFontType;
  h.baseline = static_cast<std::uint16_t>(baseline);
  h.cell_width = static_cast<std::uint16_t>(d.cell_width);
  h.cell_height = static_cast<std::uint16_t>(d.cell_height);
  h.spacing = 0;
  h.symbol_set = d.symbol_set;
  // Pitch and height are in quarter dots while the cell sizes above are whole dots: 25 x 50 gives
  // 100 and 200.
  h.pitch = static_cast<std::uint16_t>(d.cell_width * kQuarterDots);
  h.height = static_cast<std::uint16_t>(d.cell_height * kQuarterDots);
  h.x_height = static_cast<std::uint16_t>((baseline - x.y0) * kQuarterDots);
  h.stroke_weight = font.property("WEIGHT_NAME") == "Bold" ? kBold : 0;
  h.quality = kLetterQuality;
  // Negative when the underline starts below the baseline; clamped so that the cast to eight bits
  // cannot wrap.
  h.underline_distance = static_cast<std::int8_t>(std::clamp(baseline - underline.y0, -128, 127));
  h.underline_height = static_cast<std::uint8_t>(std::clamp(underline.height(), 1, 255));
  h.text_height = static_cast<std::uint16_t>(d.cell_height * kQuarterDots);
  h.text_width = static_cast<std::uint16_t>(d.cell_width * kQuarterDots);
  h.first_code = static_cast<std::uint16_t>(d.first_code);
  h.last_code = static_cast<std::uint16_t>(d.last_code);
  h.name = d.font_name;
  h.copyright = printable("Glyphs derived from " + font.property("FAMILY_NAME") + " " +
                          font.property("WEIGHT_NAME") + ", " + font.property("COPYRIGHT") + ". " +
                          font.property("NOTICE") + ".");
  return h;
}

PclCharacter character_for(const SoftFontDesign& d, int baseline, std::uint8_t code,
                           const Bitmap& cell) {
  PclCharacter c;
  c.code = code;
  c.delta_x = static_cast<std::int16_t>(d.cell_width * kQuarterDots);
  if (const auto ink = cell.ink_box()) {
    c.raster = cell.cropped(*ink);
    c.left_offset = static_cast<std::int16_t>(ink->x0);
    // Counted upwards from the baseline: ink starting at row 11 with the baseline at row 40 gives
    // 29.
    c.top_offset = static_cast<std::int16_t>(baseline - ink->y0);
  } else {
    c.raster = Bitmap(1, 1);  // a blank character still needs one dot of raster
  }
  return c;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> soft_font_build(const SoftFontDesign& design,
                                                                     const SourceFont& source) {
  try {
    const PclFontHeader header = header_for(design, source);
    std::vector<PclCharacter> characters;
    // The counter is an int because an eight-bit one would wrap from 0xFF to 0 and the loop would
    // not end.
    for (int code = design.first_code; code <= design.last_code; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      characters.push_back(
          character_for(design, header.baseline, byte, design_cell(design, source, byte)));
    }
    auto font = pcl_soft_font(header, characters);
    // Errors from the PCL writer get the member name in front, as those from Failure do.
    if (auto* why = std::get_if<std::string>(&font)) *why = design.member + (": " + *why);
    return font;
  } catch (const Failure& failure) {
    return std::string(design.member) + ": " + failure.why;
  }
}

}  // namespace tools
