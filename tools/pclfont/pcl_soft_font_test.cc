// Tests of the PCL soft font writer: the exact bytes of a one-character
// font, every header field read back by the test support's reader, and the
// fonts it refuses to write.
#include "pclfont/pcl_soft_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/fontlib/pcl_font_testing.h"

namespace tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(PclSoftFontTest, SymbolSetValues) {
  // 52 * 32 is 1664, and T is 20 letters past 64.
  EXPECT_EQ(pcl_symbol_set(52, 'T'), 1684);
  EXPECT_EQ(pcl_symbol_set(10, 'U'), 341);  // PC-8
  EXPECT_EQ(pcl_symbol_set(8, 'U'), 277);   // Roman-8
  EXPECT_EQ(pcl_symbol_set(0, 'N'), 14);    // ISO 8859-1
}

// The expected bytes are written out by hand rather than read back, so an error shared by the
// writer and the support reader would still show.
TEST(PclSoftFontTest, OneCharacterFontBytes) {
  PclFontHeader h;
  h.font_type = 2;
  h.baseline = 39;
  h.cell_width = 25;
  h.cell_height = 50;
  h.symbol_set = 1684;
  h.pitch = 100;
  h.height = 200;
  h.name = "TINY";
  h.copyright = "(c)";
  PclCharacter c;
  c.code = 0xB3;
  c.left_offset = -1;
  c.top_offset = 2;
  c.delta_x = 100;
  // Nine dots make two bytes per row, the second holding one dot and seven padding bits. Dot 8 of
  // the first row is that byte's high bit.
  c.raster = Bitmap(9, 2);
  c.raster.set(0, 0);
  c.raster.set(8, 0);
  c.raster.set(4, 1);

  // All bytes start at 0, so the comparison also checks that fields left at their defaults are
  // written as 0. Values under 256 need only their second byte set.
  Bytes descriptor(64, 0);
  descriptor[1] = 64;          // descriptor size
  descriptor[3] = 2;           // font type
  descriptor[7] = 39;          // baseline
  descriptor[9] = 25;          // cell width
  descriptor[11] = 50;         // cell height
  descriptor[14] = 1684 >> 8;  // symbol set
  descriptor[15] = 1684 & 0xFF;
  descriptor[17] = 100;  // pitch
  descriptor[19] = 200;  // height
  // The writer pads the name with blanks and not zeros, so the 12 after TINY count.
  const std::string name = "TINY            ";
  std::copy(name.begin(), name.end(), descriptor.begin() + 48);
  // The header length 67 is 64 + 3, and the character's 20 is 16 + 4 raster bytes. Code 0xB3
  // appears in decimal as 179, and the left offset -1 as FF FF.
  const Bytes expected = join({
      text("\x1b)s67W"),
      descriptor,
      text("(c)"),
      text("\x1b*c179E"),
      text("\x1b(s20W"),
      {4, 0, 14, 1, 0, 0, 0xFF, 0xFF, 0, 2, 0, 9, 0, 2, 0, 100},
      {0x80, 0x80, 0x08, 0x00},
  });
  const auto built = pcl_soft_font(h, std::span<const PclCharacter>(&c, 1));
  ASSERT_TRUE(std::holds_alternative<Bytes>(built)) << std::get<std::string>(built);
  EXPECT_EQ(std::get<Bytes>(built), expected);
}

TEST(PclSoftFontTest, EveryHeaderFieldReadsBack) {
  PclFontHeader h;
  h.font_type = 1;
  // The two halves differ, so exchanging the style bytes at 4 and 23 would be noticed; the
  // typeface 0x0504 does the same for 25 and 26.
  h.style = 0x1234;
  h.baseline = 3;
  h.cell_width = 4;
  h.cell_height = 5;
  h.orientation = 1;
  h.spacing = 1;
  h.symbol_set = 277;
  h.pitch = 300;
  h.height = 400;
  h.x_height = 50;
  // Negative values check that the sign survives the trip through a single unsigned byte.
  h.width_type = -2;
  h.stroke_weight = -3;
  h.typeface = 0x0504;
  h.serif_style = 7;
  h.quality = 2;
  h.placement = -1;
  h.underline_distance = -6;
  h.underline_height = 3;
  h.text_height = 240;
  h.text_width = 120;
  h.first_code = 32;
  h.last_code = 0x1FF;
  h.cap_height = 77;
  h.font_number = 0x01020304;
  // Exactly 16 characters: the longest name allowed, and one that gets no padding.
  h.name = "SIXTEEN LETTERS!";
  h.copyright = "Copyright text";
  std::vector<PclCharacter> characters(2);
  characters[0].code = 'A';
  characters[0].raster = Bitmap(17, 3);
  characters[0].raster.set(16, 2);
  // A code over 255 shows that the code command is not limited to one byte; it is sent as 511.
  characters[1].code = 0x1FF;
  characters[1].left_offset = 2;
  characters[1].top_offset = -4;
  characters[1].delta_x = -8;
  // No dot is set, yet the raster is accepted: only a width or height of 0 counts as empty.
  characters[1].raster = Bitmap(1, 1);

  const auto built = pcl_soft_font(h, characters);
  ASSERT_TRUE(std::holds_alternative<Bytes>(built)) << std::get<std::string>(built);
  const auto parsed = print::testing::parse_pcl_soft_font(std::get<Bytes>(built));
  ASSERT_TRUE(std::holds_alternative<print::testing::PclSoftFont>(parsed))
      << std::get<std::string>(parsed);
  const auto& font = std::get<print::testing::PclSoftFont>(parsed);
  const auto& d = font.descriptor;
  EXPECT_EQ(d.descriptor_size, 64);
  EXPECT_EQ(d.descriptor_format, 0);
  EXPECT_EQ(d.font_type, 1);
  EXPECT_EQ(d.style, 0x1234);
  EXPECT_EQ(d.baseline, 3);
  EXPECT_EQ(d.cell_width, 4);
  EXPECT_EQ(d.cell_height, 5);
  EXPECT_EQ(d.orientation, 1);
  EXPECT_EQ(d.spacing, 1);
  EXPECT_EQ(d.symbol_set, 277);
  EXPECT_EQ(d.pitch, 300);
  EXPECT_EQ(d.height, 400);
  EXPECT_EQ(d.x_height, 50);
  EXPECT_EQ(d.width_type, -2);
  EXPECT_EQ(d.stroke_weight, -3);
  EXPECT_EQ(d.typeface, 0x0504);
  EXPECT_EQ(d.serif_style, 7);
  EXPECT_EQ(d.quality, 2);
  EXPECT_EQ(d.placement, -1);
  EXPECT_EQ(d.underline_distance, -6);
  EXPECT_EQ(d.underline_height, 3);
  EXPECT_EQ(d.text_height, 240);
  EXPECT_EQ(d.text_width, 120);
  EXPECT_EQ(d.first_code, 32);
  EXPECT_EQ(d.last_code, 0x1FF);
  EXPECT_EQ(d.cap_height, 77);
  EXPECT_EQ(d.font_number, 0x01020304u);
  EXPECT_EQ(d.font_name, "SIXTEEN LETTERS!");
  EXPECT_EQ(d.copyright, "Copyright text");

  ASSERT_EQ(font.glyphs.size(), 2u);
  const auto& a = font.glyphs.at('A');
  EXPECT_EQ(a.width, 17);
  EXPECT_EQ(a.height, 3);
  // 17 dots round up to 3 bytes a row, times 3 rows.
  EXPECT_EQ(a.raster.size(), 9u);
  EXPECT_TRUE(a.dot(16, 2));
  // The neighbouring dot lies in the byte before, so a raster shifted by one dot would fail here.
  EXPECT_FALSE(a.dot(15, 2));
  const auto& last = font.glyphs.at(0x1FF);
  EXPECT_EQ(last.left_offset, 2);
  EXPECT_EQ(last.top_offset, -4);
  EXPECT_EQ(last.delta_x, -8);
}

TEST(PclSoftFontTest, RefusesWhatAPrinterCouldNotTake) {
  struct Case {
    const char* what;
    std::string name;
    std::string copyright;
    Bitmap raster;
  };
  const Case cases[] = {
      {"a name of 17 characters", std::string(17, 'N'), "", Bitmap(1, 1)},
      {"a copyright with a line end", "F", "line\r\n", Bitmap(1, 1)},
      {"a copyright too long for one block", "F", std::string(32704, 'c'), Bitmap(1, 1)},
      {"an empty raster", "F", "", Bitmap(0, 0)},
      {"a raster over one block", "F", "", Bitmap(800, 400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PclFontHeader h;
    h.name = c.name;
    h.copyright = c.copyright;
    PclCharacter ch;
    ch.raster = c.raster;
    const auto built = pcl_soft_font(h, std::span<const PclCharacter>(&ch, 1));
    ASSERT_TRUE(std::holds_alternative<std::string>(built));
    EXPECT_FALSE(std::get<std::string>(built).empty());
  }
  // Both limits are met exactly: 64 + 32703 = 32767 bytes, the largest block. An empty list of
  // characters is accepted and gives a font header alone.
  PclFontHeader longest;
  longest.name = std::string(16, 'N');
  longest.copyright = std::string(32703, 'c');
  EXPECT_TRUE(std::holds_alternative<Bytes>(pcl_soft_font(longest, {})));
}

}  // namespace
}  // namespace tools
