// Tests of the test support that reads PCL soft fonts back and prints with
// them: streams written byte by byte here, good and damaged, and pages
// printed from a tiny font.
#include "print/fontlib/pcl_font_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace print::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A font header of the given baseline and cell: the command, then the
// 64-byte descriptor.
Bytes header(int baseline, int width, int height) {
  const std::string_view command = "\x1b)s64W";
  // The command is six bytes, so descriptor byte n is at n + 6 in the result.
  const std::size_t d = command.size();
  Bytes out(d + 64, 0);
  std::copy(command.begin(), command.end(), out.begin());
  out[d + 1] = 64;
  out[d + 3] = 2;
  // Only the low byte of each field is written, so the arguments must stay from 0 to 255.
  out[d + 7] = static_cast<std::uint8_t>(baseline);
  out[d + 9] = static_cast<std::uint8_t>(width);
  out[d + 11] = static_cast<std::uint8_t>(height);
  return out;
}

// One character: code, offsets, and its raster as rows of '#' and '.'.
Bytes character(int code, int left, int top, const std::vector<std::string>& rows) {
  // The first row sets the width, so there must be at least one row and none may be shorter than
  // it.
  const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
  // Six fixed bytes and the five two-byte numbers below make the 16-byte descriptor.
  Bytes block = {4, 0, 14, 1, 0, 0};
  // The last number is the advance in quarter-dots: a width of 2 gives 8.
  for (const int v : {left, top, width, height, width * 4}) {
    block.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    block.push_back(static_cast<std::uint8_t>(v & 0xFF));
  }
  for (const auto& row : rows) {
    for (int byte = 0; byte < (width + 7) / 8; ++byte) {
      std::uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = byte * 8 + bit;
        // The leftmost dot goes to the top bit and the padding stays 0: "#." gives 0x80, ".#"
        // gives 0x40.
        if (x < width && row[static_cast<std::size_t>(x)] == '#') bits |= 0x80 >> bit;
      }
      block.push_back(bits);
    }
  }
  // The size is known only once the raster is built, so the commands are made last and put in
  // front: a 2 x 2 glyph gives s18W.
  Bytes out =
      text("\x1b*c" + std::to_string(code) + "E\x1b(s" + std::to_string(block.size()) + "W");
  append(out, block);
  return out;
}

// A font of 2 x 2 cells, baseline 2: 'x' fills the cell, '/' is a diagonal.
Bytes tiny_font() {
  Bytes out = header(2, 2, 2);
  append(out, character('x', 0, 2, {"##", "##"}));
  append(out, character('/', 0, 2, {".#", "#."}));
  return out;
}

TEST(PclFontReaderTest, ReadsAFontAndTheDownloadAroundIt) {
  Bytes stream = text("\x1b*c0D");
  append(stream, tiny_font());
  append(stream, text("\x1b*c4F"));
  const auto parsed = parse_pcl_soft_font(stream);
  // The message is evaluated only when the check fails, so std::get does not throw on a good font.
  ASSERT_TRUE(std::holds_alternative<PclSoftFont>(parsed)) << std::get<std::string>(parsed);
  const auto& font = std::get<PclSoftFont>(parsed);
  EXPECT_EQ(font.descriptor.baseline, 2);
  EXPECT_EQ(font.descriptor.cell_width, 2);
  EXPECT_EQ(font.font_ids, std::vector<int>{0});
  EXPECT_EQ(font.font_controls, std::vector<int>{4});
  ASSERT_EQ(font.glyphs.size(), 2u);
  const PclGlyph& slash = font.glyphs.at('/');
  EXPECT_EQ(slash.width, 2);
  EXPECT_EQ(slash.delta_x, 8);
  EXPECT_FALSE(slash.dot(0, 0));
  EXPECT_TRUE(slash.dot(1, 0));
  EXPECT_TRUE(slash.dot(0, 1));
  // Column 2 lies in the row's padding bits but outside the width.
  EXPECT_FALSE(slash.dot(2, 0));
  // 52 * 32 + ('T' - 64) = 1664 + 20.
  EXPECT_EQ(pcl_symbol_set_value(52, 'T'), 1684);
}

TEST(PclFontReaderTest, RefusesDamagedStreams) {
  const Bytes good = tiny_font();
  Bytes block_too_long = header(2, 2, 2);
  // A 2 x 2 raster needs 16 + 2 = 18 bytes; the block announces and carries 19, so it is the size
  // check that refuses it.
  append(block_too_long, text("\x1b*c65E\x1b(s19W"));
  append(block_too_long, {4, 0, 14, 1, 0, 0, 0, 0, 0, 2, 0, 2, 0, 2, 0, 8, 0xC0, 0xC0, 0});
  Bytes wrong_format = header(2, 2, 2);
  append(wrong_format, text("\x1b*c65E\x1b(s18W"));
  append(wrong_format, {10, 0, 14, 1, 0, 0, 0, 0, 0, 2, 0, 2, 0, 2, 0, 8, 0xC0, 0xC0});
  Bytes no_code = header(2, 2, 2);
  append(no_code, text("\x1b(s18W"));
  append(no_code, {4, 0, 14, 1, 0, 0, 0, 0, 0, 2, 0, 2, 0, 2, 0, 8, 0xC0, 0xC0});
  Bytes twice = tiny_font();
  // Another raster under the same code: the code alone is enough for refusal.
  append(twice, character('x', 0, 2, {"#."}));
  Bytes second_header = tiny_font();
  append(second_header, header(2, 2, 2));
  Bytes format_1 = header(2, 2, 2);
  // Skips the six command bytes to reach descriptor byte 2, the format.
  format_1[6 + 2] = 1;

  struct Case {
    const char* what;
    Bytes stream;
  };
  const Case cases[] = {
      {"empty", {}},
      {"a character before the header", character('x', 0, 2, {"##"})},
      {"a stray byte",
       [&] {
         Bytes b = good;
         b.push_back('x');
         return b;
       }()},
      {"cut in the middle of a block", Bytes(good.begin(), good.end() - 1)},
      {"cut in a command", Bytes(good.begin(), good.begin() + 3)},
      {"a character block longer than its raster", block_too_long},
      {"a character of another format", wrong_format},
      {"a character without a code", no_code},
      {"a code defined twice", twice},
      {"a second font header", second_header},
      {"a font descriptor of format 1", format_1},
      {"an unknown command", text("\x1b&l6D")},
      {"a command without a value", text("\x1b)sW")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = parse_pcl_soft_font(c.stream);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    // Covers the offset that Stream::fail adds to each message, not which reason was given.
    EXPECT_NE(std::get<std::string>(parsed).find("offset"), std::string::npos)
        << std::get<std::string>(parsed);
  }
}

std::vector<std::string> rows_of(const PageImage& page) {
  std::vector<std::string> rows;
  for (int y = 0; y < page.height; ++y) {
    std::string row;
    for (int x = 0; x < page.width; ++x) row.push_back(page.dot(x, y) ? '#' : '.');
    rows.push_back(row);
  }
  return rows;
}

TEST(PclFontReaderTest, PrintsLinesAtTheGivenAdvanceAndLineSpacing) {
  const auto font = std::get<PclSoftFont>(parse_pcl_soft_font(tiny_font()));
  // Touching cells: one block of ink; spread out: separate cells.
  const PageImage touching = pcl_render(font, {"xx", "x"}, 2, 2);
  // Two characters of 2 dots give four columns; two lines and the spare one give six rows.
  EXPECT_EQ(rows_of(touching),
            (std::vector<std::string>{"####", "####", "##..", "##..", "....", "...."}));
  EXPECT_EQ(count_regions(touching, true), 1);
  // The blank right half of the second line joins the spare line below it.
  EXPECT_EQ(count_regions(touching, false), 1);
  // Cells of 2 dots at an advance of 3 cannot touch, and '?' is not in the font, so it adds no
  // ink.
  const PageImage apart = pcl_render(font, {"x x", "?"}, 3, 3);
  EXPECT_EQ(count_regions(apart, true), 2);
  // Diagonal neighbours do not join.
  const PageImage diagonal = pcl_render(font, {"/"}, 2, 2);
  EXPECT_EQ(count_regions(diagonal, true), 2);
  // The top left dot is shut in by ink to its right and below; the other blank dots hang together
  // through the spare line.
  EXPECT_EQ(count_regions(diagonal, false), 2);
}

}  // namespace
}  // namespace print::testing
