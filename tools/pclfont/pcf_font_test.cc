// Tests of the PCF reader: fonts written here in each byte order, bit order,
// row padding and scan unit read back the same glyphs; damaged files are
// refused without reading outside them; the build's Terminus Font reads as
// it shows.
#include "pclfont/pcf_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture from rows of '#' and '.'.
Bitmap picture(const std::vector<std::string>& rows) {
  // The width comes from the first row alone, so the rows must be equally long: a shorter later
  // row would be indexed past its end. An empty list gives a 0 x 0 picture.
  Bitmap b(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) b.set(x, y, rows[y][x] == '#');
  }
  return b;
}

// One way of laying out a PCF font. The byte order rules everything after a table's format word,
// while the row padding, scan unit and bit order change only the bitmaps, and the compressed flag
// only the metrics.
struct Format {
  bool msb_bytes;
  bool msb_bits;
  int pad;   // 1, 2, 4 or 8
  int unit;  // 1, 2 or 4
  bool compressed_metrics;
};

// The right bearing and descent are not kept here: the writer derives them from the bitmap's size,
// so the metrics and the picture cannot disagree. A glyph's place in the list is its glyph number
// in the file.
struct TestGlyph {
  char32_t code;
  Bitmap bitmap;
  int left_bearing, ascent, advance;
};

// Writes a PCF font the way the X11 tools lay it out.
class PcfWriter {
 public:
  explicit PcfWriter(Format f) : f_(f) {}

  // The table bodies are built first because the table of contents states each one's size and
  // offset before any body appears. Metrics, bitmaps and encodings all get the same list, since
  // only its order ties a glyph's three entries together.
  Bytes write(const std::vector<TestGlyph>& glyphs, int ascent, int descent,
              const std::vector<std::pair<std::string, std::string>>& texts) {
    std::vector<std::pair<std::uint32_t, Bytes>> tables = {
        {1u << 0, properties(texts)}, {1u << 1, accelerators(ascent, descent)},
        {1u << 2, metrics(glyphs)},   {1u << 3, bitmaps(glyphs)},
        {1u << 5, encodings(glyphs)},
    };
    Bytes out = {1, 'f', 'c', 'p'};
    lsb32(out, static_cast<std::uint32_t>(tables.size()));
    // The bodies start after the 8 header bytes and the 16-byte entries: with five tables the
    // first lies at 8 + 80 = 88. Each later one follows directly, with no gap.
    std::uint32_t offset = 8 + 16 * static_cast<std::uint32_t>(tables.size());
    for (const auto& [type, data] : tables) {
      lsb32(out, type);
      // The format word appears here and again at the head of the table body. Both come from
      // format_word, so they agree.
      lsb32(out, format_word(type));
      lsb32(out, static_cast<std::uint32_t>(data.size()));
      lsb32(out, offset);
      offset += static_cast<std::uint32_t>(data.size());
    }
    // The bodies must go out in the order in which the offsets were summed. The encodings come
    // last, and DamagedFilesAreRefused counts back from the end of the file to find them.
    for (const auto& table : tables)
      out.insert(out.end(), table.second.begin(), table.second.end());
    return out;
  }

 private:
  static void lsb32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Table contents follow the font's byte order, whereas the header, the contents entries and the
  // format words use lsb32 whatever the font's order is.
  void n32(Bytes& out, std::uint32_t v) const {
    for (int i = 0; i < 4; ++i) {
      out.push_back(static_cast<std::uint8_t>(v >> (f_.msb_bytes ? 8 * (3 - i) : 8 * i)));
    }
  }
  void n16(Bytes& out, std::uint16_t v) const {
    out.push_back(static_cast<std::uint8_t>(f_.msb_bytes ? v >> 8 : v));
    out.push_back(static_cast<std::uint8_t>(f_.msb_bytes ? v : v >> 8));
  }
  // For the metrics of the layout {false, true, 4, 4, true} this gives 0x100 | 0x08 | 0x02 | 0x20
  // = 0x12A; its other tables get 0x2A, as the compressed bit belongs to the metrics alone.
  std::uint32_t format_word(std::uint32_t type) const {
    std::uint32_t w = 0;
    if (type == (1u << 2) && f_.compressed_metrics) w |= 0x100;
    if (f_.msb_bytes) w |= 1u << 2;
    if (f_.msb_bits) w |= 1u << 3;
    // Padding and scan unit are stored as powers of two: 1, 2, 4 and 8 become 0, 1, 2 and 3. The
    // padding takes the lowest two bits and the unit the two from bit 4.
    const auto index = [](int n) { return n == 8 ? 3u : n == 4 ? 2u : n == 2 ? 1u : 0u; };
    w |= index(f_.pad) | index(f_.unit) << 4;
    return w;
  }
  Bytes start(std::uint32_t type) const {
    Bytes t;
    lsb32(t, format_word(type));
    return t;
  }

  // Names and text values go into one pool of strings, and the 9-byte records before it refer to
  // them by offset. The pool is therefore filled first, and written last.
  Bytes properties(const std::vector<std::pair<std::string, std::string>>& texts) const {
    Bytes t = start(1u << 0);
    std::string strings;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> offsets;
    for (const auto& [name, value] : texts) {
      const auto name_at = static_cast<std::uint32_t>(strings.size());
      strings += name + '\0';
      const auto value_at = static_cast<std::uint32_t>(strings.size());
      strings += value + '\0';
      offsets.push_back({name_at, value_at});
    }
    // One numeric property, which the reader passes over.
    const auto number_name = static_cast<std::uint32_t>(strings.size());
    strings += std::string("PIXEL_SIZE") + '\0';
    n32(t, static_cast<std::uint32_t>(offsets.size() + 1));
    for (const auto& [name_at, value_at] : offsets) {
      n32(t, name_at);
      t.push_back(1);
      n32(t, value_at);
    }
    n32(t, number_name);
    // A 0 here marks the next word as the number itself; a 1, as in the records above, marks it as
    // an offset into the strings.
    t.push_back(0);
    n32(t, 24);
    const std::size_t count = offsets.size() + 1;
    // Records are 9 bytes, so their total leaves the same remainder by 4 as their count does. Two
    // records take 18 bytes and get 2 zeros, which puts the string size on a multiple of 4 within
    // the table.
    if (count % 4 != 0) t.insert(t.end(), 4 - count % 4, 0);
    n32(t, static_cast<std::uint32_t>(strings.size()));
    t.insert(t.end(), strings.begin(), strings.end());
    return t;
  }

  Bytes accelerators(int ascent, int descent) const {
    Bytes t = start(1u << 1);
    // These eight zeros put the ascent at byte 12 of the table, after the format word.
    t.insert(t.end(), 8, 0);
    n32(t, static_cast<std::uint32_t>(ascent));
    n32(t, static_cast<std::uint32_t>(descent));
    n32(t, 0);
    t.insert(t.end(), 24, 0);  // min and max bounds
    return t;
  }

  Bytes metrics(const std::vector<TestGlyph>& glyphs) const {
    Bytes t = start(1u << 2);
    // Compression narrows the count too, not just the values: 16 bits here against 32 in the plain
    // form.
    if (f_.compressed_metrics) {
      n16(t, static_cast<std::uint16_t>(glyphs.size()));
    } else {
      n32(t, static_cast<std::uint32_t>(glyphs.size()));
    }
    for (const TestGlyph& g : glyphs) {
      // The sample letter A, 6 dots wide and 5 rows high, gives 1, 7, 8, 5, 0: the right bearing
      // is 1 + 6 and the descent 5 - 5.
      const int values[] = {g.left_bearing, g.left_bearing + g.bitmap.width(), g.advance, g.ascent,
                            g.bitmap.height() - g.ascent};
      for (const int v : values) {
        if (f_.compressed_metrics) {
          // The bias lets one unsigned byte hold -128 to 127: -1 is stored as 0x7F and 8 as 0x88.
          // Test glyphs must stay in that range when the metrics are compressed.
          t.push_back(static_cast<std::uint8_t>(v + 0x80));
        } else {
          n16(t, static_cast<std::uint16_t>(v));
        }
      }
      // The plain form has a sixth word per glyph. Without it every glyph after the first would be
      // read from the wrong place.
      if (!f_.compressed_metrics) n16(t, 0);
    }
    return t;
  }

  // A row as the X11 tools store it: dots leftmost first into bytes in the
  // bit order, padded, then bytes exchanged inside each scan unit when the
  // byte order differs from the bit order.
  Bytes row_bytes(const Bitmap& b, int y, int pad) const {
    // The width is rounded up to whole padding units: 17 dots take 3 bytes at padding 1, 4 at
    // padding 2 or 4, and 8 at padding 8.
    const int stride = (b.width() + 8 * pad - 1) / (8 * pad) * pad;
    Bytes row(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < b.width(); ++x) {
      if (!b.dot(x, y)) continue;
      // Dot 9 falls in byte 1, at bit 6 when the most significant bit is leftmost and at bit 1
      // otherwise.
      const int bit = f_.msb_bits ? 7 - x % 8 : x % 8;
      row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(1 << bit);
    }
    // With a unit of one byte there is nothing to exchange. In a 4-byte unit a full row of 17 dots
    // turns from FF FF 80 00 into 00 80 FF FF. The formats tested never pad to less than their
    // unit, so no bytes are left over at a row's end.
    if (f_.msb_bytes != f_.msb_bits && f_.unit > 1) {
      for (std::size_t i = 0; i + static_cast<std::size_t>(f_.unit) <= row.size(); i += f_.unit) {
        std::reverse(row.begin() + static_cast<long>(i),
                     row.begin() + static_cast<long>(i) + f_.unit);
      }
    }
    return row;
  }

  Bytes bitmaps(const std::vector<TestGlyph>& glyphs) const {
    Bytes t = start(1u << 3);
    n32(t, static_cast<std::uint32_t>(glyphs.size()));
    // The rows at every padding; the table keeps those of the font's own.
    std::array<Bytes, 4> data;
    std::vector<std::uint32_t> offsets;
    for (const TestGlyph& g : glyphs) {
      // This 0 only holds the place. The pass for the font's own padding replaces it with the size
      // of the data so far, taken before the glyph's rows are added, which is where the glyph
      // starts.
      offsets.push_back(0);
      for (int pad_index = 0; pad_index < 4; ++pad_index) {
        if (1 << pad_index == f_.pad)
          offsets.back() = static_cast<std::uint32_t>(data[pad_index].size());
        for (int y = 0; y < g.bitmap.height(); ++y) {
          const Bytes row = row_bytes(g.bitmap, y, 1 << pad_index);
          data[pad_index].insert(data[pad_index].end(), row.begin(), row.end());
        }
      }
    }
    for (const std::uint32_t o : offsets) n32(t, o);
    // All four sizes are written, for paddings 1, 2, 4 and 8 in that order, although only one set
    // of rows follows them.
    for (const Bytes& d : data) n32(t, static_cast<std::uint32_t>(d.size()));
    const Bytes& rows = data[f_.pad == 8 ? 3 : f_.pad == 4 ? 2 : f_.pad == 2 ? 1 : 0];
    t.insert(t.end(), rows.begin(), rows.end());
    return t;
  }

  // Codes 0x0000-0x257F: byte1 0x00-0x25, byte2 0x00-0x7F.
  Bytes encodings(const std::vector<TestGlyph>& glyphs) const {
    // The five words after the format are the first and last byte2, the first and last byte1, and
    // a default code. The byte2 range comes first, though byte1 is the outer loop below.
    Bytes t = start(1u << 5);
    n16(t, 0x00);
    n16(t, 0x7F);
    n16(t, 0x00);
    n16(t, 0x25);
    n16(t, 0);
    // Every code in the range gets an entry, 0x26 rows of 0x80, so that a position can be computed
    // from the code. U+2500 is the first entry of the last row. A glyph whose low byte is over
    // 0x7F would not be encoded at all.
    for (int b1 = 0; b1 <= 0x25; ++b1) {
      for (int b2 = 0x00; b2 <= 0x7F; ++b2) {
        std::uint16_t index = 0xFFFF;
        for (std::size_t g = 0; g < glyphs.size(); ++g) {
          if (glyphs[g].code == static_cast<char32_t>(b1 * 256 + b2)) {
            // The search does not stop at a match, so of two glyphs with the same code the later
            // one is encoded.
            index = static_cast<std::uint16_t>(g);
          }
        }
        n16(t, index);
      }
    }
    return t;
  }

  Format f_;
};

// The widths of 6, 17 and 1 dots give rows of less than a byte and of more than two. The bearings
// and ascents differ between glyphs, so that metrics read from a neighbour would show.
std::vector<TestGlyph> sample_glyphs() {
  return {
      {U'A',
       picture({
           "..##..",
           ".#..#.",
           "#....#",
           "######",
           "#....#",
       }),
       1, 5, 8},
      // Wider than a byte, so that padding and scan units matter.
      {U'\u2500', picture({"#################", ".................", "#.#.#.#.#.#.#.#.#"}), 0, 2,
       17},
      {U'.', picture({"#"}), 3, 1, 8},
  };
}

TEST(PcfFontTest, EveryLayoutReadsBackTheSameGlyphs) {
  // Together these cover all four pairings of byte and bit order, each padding, each scan unit and
  // both forms of metrics. Three of them have differing orders and a unit over 1, so their rows go
  // through the byte exchange.
  const Format formats[] = {
      {true, true, 4, 1, true},   {false, false, 1, 1, false}, {false, true, 4, 4, true},
      {true, false, 2, 2, false}, {false, true, 8, 2, false},  {true, true, 1, 1, false},
      {false, false, 4, 4, true},
  };
  const auto glyphs = sample_glyphs();
  for (const Format& f : formats) {
    SCOPED_TRACE(::testing::Message() << "msb bytes " << f.msb_bytes << ", msb bits " << f.msb_bits
                                      << ", pad " << f.pad << ", unit " << f.unit);
    const Bytes image = PcfWriter(f).write(glyphs, 6, 2, {{"COPYRIGHT", "(c) a maker"}});
    auto read = pcf_font_read(image);
    ASSERT_TRUE(std::holds_alternative<SourceFont>(read)) << std::get<std::string>(read);
    const auto& font = std::get<SourceFont>(read);
    EXPECT_EQ(font.ascent, 6);
    EXPECT_EQ(font.descent, 2);
    EXPECT_EQ(font.property("COPYRIGHT"), "(c) a maker");
    EXPECT_EQ(font.property("PIXEL_SIZE"), "");  // a number, not a text
    // Equal counts show that codes marked 0xFFFF make no entry in the map.
    EXPECT_EQ(font.glyphs.size(), glyphs.size());
    for (const TestGlyph& g : glyphs) {
      const SourceGlyph* got = font.glyph(g.code);
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->bitmap, g.bitmap);
      EXPECT_EQ(got->left_bearing, g.left_bearing);
      EXPECT_EQ(got->ascent, g.ascent);
      EXPECT_EQ(got->advance, g.advance);
    }
    // B lies inside the encoded range but has no glyph, so this covers the 0xFFFF entry rather
    // than a code outside the table.
    EXPECT_EQ(font.glyph(U'B'), nullptr);
  }
}

TEST(PcfFontTest, DamagedFilesAreRefused) {
  const Bytes good = PcfWriter({true, true, 4, 1, true}).write(sample_glyphs(), 6, 2, {});
  ASSERT_TRUE(std::holds_alternative<SourceFont>(pcf_font_read(good)));

  // Every shorter file: refused, or (when only unread padding went) read.
  for (std::size_t size = 0; size < good.size(); ++size) {
    const auto read = pcf_font_read(std::span<const std::uint8_t>(good.data(), size));
    if (const auto* why = std::get_if<std::string>(&read)) {
      EXPECT_FALSE(why->empty());
    }
  }
  // The file ends with the encodings, so losing one byte cuts the last glyph number in half, and
  // here a refusal is required.
  EXPECT_TRUE(std::holds_alternative<std::string>(
      pcf_font_read(std::span<const std::uint8_t>(good.data(), good.size() - 1))));

  Bytes bad_magic = good;
  bad_magic[1] = 'x';
  EXPECT_EQ(std::get<std::string>(pcf_font_read(bad_magic)), "not a PCF font");

  // A table of contents entry pointing past the end of the file.
  Bytes far_table = good;
  // This is the top byte of the first entry's offset: 8 skips the header, 12 the entry's type,
  // format and size. The offset goes from 88 to 0x7F000058.
  far_table[8 + 12 + 3] = 0x7F;
  EXPECT_TRUE(std::holds_alternative<std::string>(pcf_font_read(far_table)));

  // An encoding that names glyph 200 of a font of 3.
  Bytes bad_glyph = good;
  // The encodings end the file with 0x26 * 0x80 numbers of two bytes each, so this is the entry
  // for code 0. The font is written most significant byte first, hence 0 and then 200.
  const std::size_t encodings_at = bad_glyph.size() - 2 * (0x26 * 0x80);
  bad_glyph[encodings_at] = 0;
  bad_glyph[encodings_at + 1] = 200;
  EXPECT_EQ(std::get<std::string>(pcf_font_read(bad_glyph)),
            "an encoding names a glyph the font does not have");
}

TEST(PcfFontTest, LoadsGzipCompressedAndPlainFiles) {
  EXPECT_TRUE(std::holds_alternative<std::string>(pcf_font_load("/nonexistent/font.pcf.gz")));
  // The font the build makes PLANIFEX.FNT from, read as an independent
  // reader of the file shows its letter A and its light vertical line.
  auto read = pcf_font_load(PLANIFEX_SOURCE_FONT);
  ASSERT_TRUE(std::holds_alternative<SourceFont>(read)) << std::get<std::string>(read);
  const auto& font = std::get<SourceFont>(read);
  // Ascent and descent add up to 24, the number of rows in both pictures below.
  EXPECT_EQ(font.ascent, 19);
  EXPECT_EQ(font.descent, 5);
  EXPECT_EQ(font.property("WEIGHT_NAME"), "Bold");
  EXPECT_NE(font.property("COPYRIGHT").find("Dimitar Toshkov Zhekov"), std::string::npos);
  const SourceGlyph* a = font.glyph(U'A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->advance, 12);
  EXPECT_EQ(a->bitmap,
            picture({
                "............", "............", "............", "............", "...######...",
                "..##....##..", ".##......##.", ".##......##.", ".##......##.", ".##......##.",
                ".##......##.", ".##......##.", ".##########.", ".##......##.", ".##......##.",
                ".##......##.", ".##......##.", ".##......##.", ".##......##.", "............",
                "............", "............", "............", "............",
            }));
  const SourceGlyph* line = font.glyph(U'\u2502');
  ASSERT_NE(line, nullptr);
  // The line fills all 24 rows, so the glyph holds its whole cell and not just an ink box.
  EXPECT_EQ(line->bitmap, picture(std::vector<std::string>(24, ".....##.....")));
}

}  // namespace
}  // namespace tools
