// Tests of the font library the build made (PLANIFEX.FNT beside the
// program, $PLANIFEX_BIN_DIR): both members load and read back as PCL soft
// fonts with the descriptors the download and the calendar page rely on,
// every character present and inside its cell; printed at the printer's
// pitch and line spacing, the calendar font's line characters meet side by
// side and one above the other, and frames drawn with them close.
#include "pclfont/planifex_fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pclfont/box_arms_testing.h"
#include "print/fontlib/font_library.h"
#include "print/fontlib/pcl_font_testing.h"

namespace tools {
namespace {

using print::testing::count_regions;
using print::testing::PageImage;
using print::testing::pcl_render;
using print::testing::PclSoftFont;
using testing::Edge;

constexpr int kA4PrintableDots = 2338;  // A4's logical page width, portrait, at 300 dpi
constexpr int kDefaultLineDots = 50;    // 6 lines per inch

std::filesystem::path library_path() {
  const char* bin = std::getenv("PLANIFEX_BIN_DIR");
  return std::filesystem::path(bin ? bin : ".") / kFontLibraryFileName;
}

// The member as the download sends it, read back.
PclSoftFont member(const char* name) {
  const auto bytes = font_library_load(library_path(), name);
  if (!bytes) {
    ADD_FAILURE() << name << " does not load from " << library_path();
    return {};
  }
  auto parsed = print::testing::parse_pcl_soft_font(*bytes);
  if (const auto* why = std::get_if<std::string>(&parsed)) {
    ADD_FAILURE() << name << ": " << *why;
    return {};
  }
  return std::get<PclSoftFont>(parsed);
}

const PclSoftFont& calendar_font() {
  static const PclSoftFont font = member("CALENDAR.FNT");
  return font;
}

TEST(PlanifexFontsTest, DescriptorsSayWhatTheDownloadAndThePageNeed) {
  struct Expected {
    const char* member;
    int symbol_set;
    int pitch_dots;
    int first_code;
  };
  const Expected members[] = {
      {"CALENDAR.FNT", print::testing::pcl_symbol_set_value(52, 'T'), 25, 0x00},
      {"PHONE.FNT", print::testing::pcl_symbol_set_value(10, 'U'), 30, 0x20},
  };
  for (const Expected& e : members) {
    SCOPED_TRACE(e.member);
    const PclSoftFont font = member(e.member);
    const auto& d = font.descriptor;
    EXPECT_EQ(d.descriptor_format, 0);
    EXPECT_EQ(d.font_type, 2);  // all 256 codes
    EXPECT_EQ(d.spacing, 0);    // fixed pitch
    EXPECT_EQ(d.orientation, 0);
    EXPECT_EQ(d.symbol_set, e.symbol_set);
    EXPECT_EQ(d.pitch, e.pitch_dots * 4);
    EXPECT_EQ(d.cell_width, e.pitch_dots);
    EXPECT_EQ(d.height, 200);  // 12 point
    EXPECT_EQ(d.cell_height, kDefaultLineDots);
    EXPECT_EQ(d.text_height, kDefaultLineDots * 4);
    EXPECT_GT(d.baseline, 0);
    EXPECT_LT(d.baseline, d.cell_height);
    EXPECT_EQ(d.first_code, e.first_code);
    EXPECT_EQ(d.last_code, 0xFF);
    EXPECT_NE(d.copyright.find("Terminus"), std::string::npos) << d.copyright;
    EXPECT_NE(d.copyright.find("SIL Open Font License"), std::string::npos) << d.copyright;
    EXPECT_EQ(d.font_name.find("Terminus"), std::string::npos) << d.font_name;
    // The download gives the font its ID and makes it temporary itself.
    EXPECT_TRUE(font.font_ids.empty());
    EXPECT_TRUE(font.font_controls.empty());
  }
  // 79 calendar cells fit A4 with a margin of 14 blanks.
  EXPECT_LE((79 + 14) * calendar_font().descriptor.cell_width, kA4PrintableDots);
}

TEST(PlanifexFontsTest, EveryCharacterIsThereInsideItsCell) {
  for (const char* name : {"CALENDAR.FNT", "PHONE.FNT"}) {
    SCOPED_TRACE(name);
    const PclSoftFont font = member(name);
    const auto& d = font.descriptor;
    ASSERT_EQ(static_cast<int>(font.glyphs.size()), d.last_code - d.first_code + 1);
    for (int code = d.first_code; code <= d.last_code; ++code) {
      SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << code);
      ASSERT_TRUE(font.glyphs.contains(code));
      const auto& g = font.glyphs.at(code);
      EXPECT_EQ(g.orientation, 0);
      EXPECT_EQ(g.delta_x, d.pitch);
      EXPECT_GE(g.left_offset, 0);
      EXPECT_LE(g.left_offset + g.width, d.cell_width);
      EXPECT_LE(g.top_offset, d.baseline);
      EXPECT_LE(d.baseline - g.top_offset + g.height, d.cell_height);
    }
    // Letters, digits and signs have ink; the blank ones one blank dot.
    for (const int code :
         {int{'A'}, int{'z'}, int{'0'}, int{'@'}, 0x82 /* e acute */, 0xE1 /* sharp s */}) {
      const auto& g = font.glyphs.at(code);
      EXPECT_TRUE(std::count_if(g.raster.begin(), g.raster.end(), [](auto b) { return b != 0; }))
          << code;
    }
    for (const int code : {0x20, 0xFF}) {
      const auto& g = font.glyphs.at(code);
      EXPECT_EQ(g.width * g.height, 1);
      EXPECT_FALSE(g.dot(0, 0));
    }
  }
  // The calendar's note mark with graphics (0xDF, upper half block) and the
  // control-range characters the screen shows.
  EXPECT_EQ(calendar_font().glyphs.at(0xDF).width, 25);
  EXPECT_GT(calendar_font().glyphs.at(0x0D).height, 1);
}

TEST(PlanifexFontsTest, TextGlyphsAreTheScreenFontDoubled) {
  // The source glyph lies at the cell's left edge and one row down, each of
  // its dots a 2 x 2 square: runs of ink start and end on even columns, and
  // rows come in identical pairs from an odd row of the cell.
  const auto& font = calendar_font();
  for (const int code : {int{'A'}, int{'g'}, int{'%'}, 0x01, 0x9B, 0xE0, 0xFE}) {
    SCOPED_TRACE(code);
    const auto& g = font.glyphs.at(code);
    const int top = font.descriptor.baseline - g.top_offset;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x <= g.width; ++x) {
        const bool here = g.dot(x, y), before = g.dot(x - 1, y);
        if (here != before) {
          EXPECT_EQ((g.left_offset + x) % 2, 0) << "row " << y;
        }
      }
    }
    for (int y = 0; y < g.height; ++y) {
      const int pair = (top + y - 1) % 2 == 0 ? y + 1 : y - 1;
      for (int x = 0; x < g.width; ++x) EXPECT_EQ(g.dot(x, y), g.dot(x, pair)) << "row " << y;
    }
  }
}

// The ink of one column (or row) of a printed page.
std::vector<bool> column(const PageImage& page, int x) {
  std::vector<bool> dots;
  for (int y = 0; y < page.height; ++y) dots.push_back(page.dot(x, y));
  return dots;
}
std::vector<bool> row(const PageImage& page, int y) {
  std::vector<bool> dots;
  for (int x = 0; x < page.width; ++x) dots.push_back(page.dot(x, y));
  return dots;
}

TEST(PlanifexFontsTest, LineCharactersMeetSideBySideAndOneAboveTheOther) {
  const auto& font = calendar_font();
  const int w = font.descriptor.cell_width, h = kDefaultLineDots;
  const auto line_of = [&](std::uint8_t code, bool across) {
    const PageImage page = pcl_render(font, {std::string(1, static_cast<char>(code))}, w, h);
    return across ? column(page, 0) : row(page, 0);
  };
  const std::vector<bool> single_across = line_of(0xC4, true), double_across = line_of(0xCD, true);
  const std::vector<bool> single_along = line_of(0xB3, false), double_along = line_of(0xBA, false);
  ASSERT_EQ(std::count(single_across.begin(), single_across.end(), true), 4);
  ASSERT_EQ(std::count(double_across.begin(), double_across.end(), true), 8);

  const auto expected = [](Edge e, const std::vector<bool>& single, const std::vector<bool>& twin) {
    return e == Edge::kNone     ? std::vector<bool>(single.size(), false)
           : e == Edge::kSingle ? single
                                : twin;
  };
  for (int a = 0xB3; a <= 0xDA; ++a) {
    const auto arms_a = *testing::box_arms(static_cast<std::uint8_t>(a));
    for (int b = 0xB3; b <= 0xDA; ++b) {
      SCOPED_TRACE(::testing::Message() << std::hex << "0x" << a << " then 0x" << b);
      const auto arms_b = *testing::box_arms(static_cast<std::uint8_t>(b));
      const std::string pair = {static_cast<char>(a), static_cast<char>(b)};
      // Side by side: the last column of a and the first of b carry the
      // lines of their arms; equal arms meet dot for dot.
      const PageImage side = pcl_render(font, {pair}, w, h);
      EXPECT_EQ(column(side, w - 1), expected(arms_a.right, single_across, double_across));
      EXPECT_EQ(column(side, w), expected(arms_b.left, single_across, double_across));
      // One above the other: a's last row and b's first row likewise.
      const PageImage stacked = pcl_render(font, {pair.substr(0, 1), pair.substr(1)}, w, h);
      const std::vector<bool> bottom = row(stacked, h - 1), top = row(stacked, h);
      EXPECT_EQ(std::vector<bool>(bottom.begin(), bottom.begin() + w),
                expected(arms_a.down, single_along, double_along));
      EXPECT_EQ(std::vector<bool>(top.begin(), top.begin() + w),
                expected(arms_b.up, single_along, double_along));
    }
  }
}

// A frame of two by two boxes, each 3 cells wide and 2 lines high, in the
// code page 437 characters given as: corners top-left, top-tee, top-right,
// left-tee, cross, right-tee, bottom-left, bottom-tee, bottom-right,
// horizontal, vertical.
std::vector<std::string> frame(const std::string& c) {
  const std::string h(3, c[9]);
  const std::string v = std::string(1, c[10]) + "   " + c[10] + "   " + c[10];
  return {
      std::string(1, c[0]) + h + c[1] + h + c[2], v, v,
      std::string(1, c[3]) + h + c[4] + h + c[5], v, v,
      std::string(1, c[6]) + h + c[7] + h + c[8],
  };
}

TEST(PlanifexFontsTest, FramesOfLineCharactersClose) {
  struct Case {
    const char* what;
    std::string characters;
    int ink_regions;    // separate pieces of line
    int blank_regions;  // the outside, the boxes' insides, the gaps of double lines
  };
  const Case cases[] = {
      {"single", "\xDA\xC2\xBF\xC3\xC5\xB4\xC0\xC1\xD9\xC4\xB3", 1, 5},
      // An outer ring and each box's inner ring; the gap between them.
      {"double", "\xC9\xCB\xBB\xCC\xCE\xB9\xC8\xCA\xBC\xCD\xBA", 5, 6},
      // Double horizontals and single verticals: a single line leaves the
      // top and bottom lines from below or above, so their gaps run the
      // whole width; the crossing cuts the middle line's gap in two.
      {"double across, single down", "\xD5\xD1\xB8\xC6\xD8\xB5\xD4\xCF\xBE\xCD\xB3", 1, 9},
      {"single across, double down", "\xD6\xD2\xB7\xC7\xD7\xB6\xD3\xD0\xBD\xC4\xBA", 1, 9},
  };
  const auto& font = calendar_font();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PageImage page =
        pcl_render(font, frame(c.characters), font.descriptor.cell_width, kDefaultLineDots);
    EXPECT_EQ(count_regions(page, true), c.ink_regions);
    EXPECT_EQ(count_regions(page, false), c.blank_regions);
  }
}

TEST(PlanifexFontsTest, TheLibraryHoldsWhatTheToolMakesFromTheSourceFont) {
  auto source = pcf_font_load(PLANIFEX_SOURCE_FONT);
  ASSERT_TRUE(std::holds_alternative<SourceFont>(source)) << std::get<std::string>(source);
  for (const SoftFontDesign* design : {&kCalendarFontDesign, &kPhoneFontDesign}) {
    SCOPED_TRACE(design->member);
    const auto built = soft_font_build(*design, std::get<SourceFont>(source));
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(built))
        << std::get<std::string>(built);
    EXPECT_EQ(font_library_load(library_path(), design->member),
              std::get<std::vector<std::uint8_t>>(built));
  }
  // A source without a glyph the design needs is refused by name.
  SourceFont lacking = std::get<SourceFont>(source);
  lacking.glyphs.erase(U'\u263A');
  const auto refused = soft_font_build(kCalendarFontDesign, lacking);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_NE(std::get<std::string>(refused).find("U+263A"), std::string::npos);
  // The phone font has no use for it.
  EXPECT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(
      soft_font_build(kPhoneFontDesign, lacking)));
}

}  // namespace
}  // namespace tools
