// The PCF reader of pcf_font.h. A table is read through a cursor that knows
// the table's byte order and end, so that no read leaves the table; a short
// or inconsistent table is reported by name.
#include "pclfont/pcf_font.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tools {
namespace {

// Turns a PCF font, gzipped or plain, into a SourceFont. The loader reads the file into memory,
// the table of contents maps each table type to a view of that memory, and one reader per table
// works through its own cursor. Metrics are read ahead of the bitmaps, whose rows cannot be
// measured without them, and the encodings finally tie character codes to glyph indices. Any
// reader gives up by throwing Failure, which pcf_font_read turns into its error string.
constexpr std::uint32_t kProperties = 1u << 0;
constexpr std::uint32_t kAccelerators = 1u << 1;
constexpr std::uint32_t kMetrics = 1u << 2;
constexpr std::uint32_t kBitmaps = 1u << 3;
constexpr std::uint32_t kEncodings = 1u << 5;
constexpr std::uint32_t kBdfAccelerators = 1u << 8;

// These are bits of a table's format word, not table types, though values coincide: kByteOrderMsb
// equals kMetrics and kBitOrderMsb equals kBitmaps.
constexpr std::uint32_t kCompressedMetrics = 0x100;
constexpr std::uint32_t kByteOrderMsb = 1u << 2;
constexpr std::uint32_t kBitOrderMsb = 1u << 3;

// Thrown by the readers and caught in pcf_font_read; it is not a std::exception, so other
// exceptions pass through that catch.
struct Failure {
  std::string why;
};

// Does no bounds check: the caller must know that four bytes exist at this position. The casts
// come before the shifts so that a high top byte does not land in the sign bit of an int.
std::uint32_t lsb32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Reads one table: its format word first, then numbers in its byte order.
class TableCursor {
 public:
  // The format word is least significant byte first whatever order it announces for the rest. A
  // table under four bytes already fails here.
  TableCursor(std::span<const std::uint8_t> table, const char* name) : bytes_(table), name_(name) {
    format_ = lsb32(take(4), 0);
  }

  std::uint32_t format() const { return format_; }

  std::span<const std::uint8_t> take(std::size_t count) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + count could. Every
    // other read goes through this check.
    if (count > bytes_.size() - at_) throw Failure{std::string("the ") + name_ + " table is short"};
    const auto part = bytes_.subspan(at_, count);
    at_ += count;
    return part;
  }
  void skip(std::size_t count) { take(count); }
  std::uint8_t u8() { return take(1)[0]; }
  std::uint16_t u16() {
    const auto b = take(2);
    return static_cast<std::uint16_t>((format_ & kByteOrderMsb) ? (b[0] << 8 | b[1])
                                                                : (b[1] << 8 | b[0]));
  }
  // Values wrap to negative: 0xFFFF becomes -1.
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    const auto b = take(4);
    if (!(format_ & kByteOrderMsb)) return lsb32(b, 0);
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | static_cast<std::uint32_t>(b[3]);
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  // Reads an entry count and refuses one that the remaining bytes cannot hold, with `each` the
  // bytes an entry takes at least. With 100 bytes left and 9 per entry, up to 11 pass. Dividing
  // avoids an overflowing product, and the check keeps a corrupt count from driving a huge loop or
  // allocation.
  std::size_t count(std::size_t each) {
    const std::int32_t n = i32();
    if (n < 0 || static_cast<std::size_t>(n) > (bytes_.size() - at_) / each) {
      throw Failure{std::string("the ") + name_ + " table has a bad count"};
    }
    return static_cast<std::size_t>(n);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  const char* name_;
  std::size_t at_ = 0;
  std::uint32_t format_ = 0;
};

struct Metrics {
  int left_bearing = 0;
  int right_bearing = 0;
  int advance = 0;
  int ascent = 0;
  int descent = 0;
};

using TableOfContents = std::map<std::uint32_t, std::span<const std::uint8_t>>;

TableOfContents read_toc(std::span<const std::uint8_t> image) {
  static constexpr std::array<std::uint8_t, 4> kMagic = {1, 'f', 'c', 'p'};
  if (image.size() < 8 || !std::equal(kMagic.begin(), kMagic.end(), image.begin())) {
    throw Failure{"not a PCF font"};
  }
  const std::uint32_t tables = lsb32(image, 4);
  // The header takes 8 bytes and each entry 16, so a 40-byte image has room for two entries.
  if (tables > (image.size() - 8) / 16) throw Failure{"the table of contents is short"};
  // emplace keeps the first entry when a type occurs twice.
  TableOfContents toc;
  for (std::uint32_t i = 0; i < tables; ++i) {
    const std::size_t at = 8 + 16 * static_cast<std::size_t>(i);
    const std::uint32_t type = lsb32(image, at);
    // The entry's second word, at + 4, is passed over; the cursor takes the format from the table
    // itself.
    const std::size_t size = lsb32(image, at + 8);
    const std::size_t offset = lsb32(image, at + 12);
    // This must come before the subtraction below, which would wrap otherwise. An offset equal to
    // the file size passes and yields an empty table, which fails once a cursor is opened on it.
    if (offset > image.size()) throw Failure{"a table lies outside the file"};
    // Fonts in the wild declare tables a little longer than the file (the
    // last one's padding); a table is cut at the file's end, and reading
    // past what is there still fails.
    toc.emplace(type, image.subspan(offset, std::min(size, image.size() - offset)));
  }
  return toc;
}

// A missing table is an error here, so callers test optional tables with contains() first.
TableCursor table(const TableOfContents& toc, std::uint32_t type, const char* name) {
  const auto found = toc.find(type);
  if (found == toc.end()) throw Failure{std::string("the font has no ") + name + " table"};
  return TableCursor(found->second, name);
}

std::map<std::string, std::string> read_text_properties(TableCursor t) {
  struct Property {
    std::uint32_t name;
    bool is_text;
    std::uint32_t value;
  };
  // A property is 4 + 1 + 4 bytes: name offset, text flag, value.
  const std::size_t n = t.count(9);
  std::vector<Property> properties;
  for (std::size_t i = 0; i < n; ++i) {
    Property p;
    p.name = t.u32();
    p.is_text = t.u8() != 0;
    p.value = t.u32();
    properties.push_back(p);
  }
  // Pads the 9-byte records to a multiple of four; 9 * n and n leave the same remainder. Five
  // records take 45 bytes, so 3 are skipped to reach 48.
  if (n % 4 != 0) t.skip(4 - n % 4);
  const std::size_t size = t.count(1);
  const auto strings = t.take(size);
  const auto text_at = [&](std::uint32_t offset) {
    // Only the start must lie inside the strings; a text without a final zero ends where they end.
    if (offset >= strings.size()) throw Failure{"a property lies outside its strings"};
    std::string text;
    for (std::size_t i = offset; i < strings.size() && strings[i] != 0; ++i) {
      text.push_back(static_cast<char>(strings[i]));
    }
    return text;
  };
  std::map<std::string, std::string> texts;
  for (const Property& p : properties) {
    // Numeric properties are dropped, as their value is not a string offset. If a name repeats,
    // the last one wins.
    if (p.is_text) texts[text_at(p.name)] = text_at(p.value);
  }
  return texts;
}

std::vector<Metrics> read_metrics(TableCursor t) {
  std::vector<Metrics> all;
  if (t.format() & kCompressedMetrics) {
    const std::size_t n = t.u16();
    for (std::size_t i = 0; i < n; ++i) {
      std::array<int, 5> v{};
      // Compressed metrics are single bytes biased by 0x80, so 0x7F means -1.
      for (int& x : v) x = static_cast<int>(t.u8()) - 0x80;
      all.push_back({v[0], v[1], v[2], v[3], v[4]});
    }
  } else {
    const std::size_t n = t.count(12);
    for (std::size_t i = 0; i < n; ++i) {
      // Braces guarantee that the reads happen left to right, which function arguments would not;
      // the fields of Metrics must therefore keep the file's order.
      Metrics m{t.i16(), t.i16(), t.i16(), t.i16(), t.i16()};
      t.skip(2);  // attributes
      all.push_back(m);
    }
  }
  for (const Metrics& m : all) {
    // read_bitmaps converts width and height to unsigned sizes, so negative ones must be stopped
    // here. Zero is allowed and gives an empty bitmap.
    if (m.right_bearing < m.left_bearing || m.ascent + m.descent < 0) {
      throw Failure{"a glyph has negative size"};
    }
  }
  return all;
}

std::vector<Bitmap> read_bitmaps(TableCursor t, const std::vector<Metrics>& metrics) {
  const std::uint32_t format = t.format();
  const std::size_t n = t.count(4);
  // The loop below indexes metrics with the bitmap's number.
  if (n != metrics.size()) throw Failure{"the bitmaps and metrics tables differ in length"};
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < n; ++i) offsets.push_back(t.u32());
  std::array<std::uint32_t, 4> sizes{};
  for (auto& s : sizes) s = t.u32();
  // The table lists a data size for each of the four row paddings; the low two format bits pick
  // the one that applies.
  const auto data = t.take(sizes[format & 3]);
  const std::size_t pad = std::size_t{1} << (format & 3);
  const std::size_t unit = std::size_t{1} << ((format >> 4) & 3);
  const bool msb_bits = (format & kBitOrderMsb) != 0;
  // Bytes are exchanged inside each scan unit when byte and bit order differ.
  const bool swap = msb_bits != ((format & kByteOrderMsb) != 0) && unit > 1;

  std::vector<Bitmap> bitmaps;
  for (std::size_t g = 0; g < n; ++g) {
    const int width = metrics[g].right_bearing - metrics[g].left_bearing;
    const int height = metrics[g].ascent + metrics[g].descent;
    // Rounds the row up to whole padding units: with pad 4, a width of 9 takes 4 bytes and a width
    // of 33 takes 8. A width of 0 gives 0.
    const std::size_t stride = (static_cast<std::size_t>(width) + 8 * pad - 1) / (8 * pad) * pad;
    // The offset is tested first so that the subtraction after it cannot wrap.
    if (offsets[g] > data.size() ||
        stride * static_cast<std::size_t>(height) > data.size() - offsets[g]) {
      throw Failure{"a glyph's rows lie outside the bitmaps table"};
    }
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
      const auto row = data.subspan(offsets[g] + stride * static_cast<std::size_t>(y), stride);
      for (int x = 0; x < width; ++x) {
        std::size_t byte = static_cast<std::size_t>(x) / 8;
        // Mirrors the byte within its scan unit: with units of 4, byte 5 is read from 4 + (3 - 1)
        // = 6.
        if (swap) byte = byte / unit * unit + (unit - 1 - byte % unit);
        // The leftmost dot is bit 7 in one bit order and bit 0 in the other.
        const int bit = msb_bits ? 7 - x % 8 : x % 8;
        bitmap.set(x, y, (row[byte] >> bit) & 1);
      }
    }
    bitmaps.push_back(std::move(bitmap));
  }
  return bitmaps;
}

std::map<char32_t, std::size_t> read_encodings(TableCursor t, std::size_t glyphs) {
  // Each declarator is finished before the next begins, so the four reads follow the table's
  // order.
  const int min2 = t.i16(), max2 = t.i16(), min1 = t.i16(), max1 = t.i16();
  t.skip(2);  // the default character
  // Keeps the loops within 256 x 256 cells and both halves of a code within one byte.
  if (min2 < 0 || max2 > 255 || min2 > max2 || min1 < 0 || max1 > 255 || min1 > max1) {
    throw Failure{"the encodings table has a bad range"};
  }
  std::map<char32_t, std::size_t> codes;
  for (int b1 = min1; b1 <= max1; ++b1) {
    for (int b2 = min2; b2 <= max2; ++b2) {
      const std::uint16_t glyph = t.u16();
      // 0xFFFF marks a code without a glyph and has to be tested before the range check, which
      // would reject it. The cell has been consumed either way, keeping later codes in step.
      if (glyph == 0xFFFF) continue;
      if (glyph >= glyphs) throw Failure{"an encoding names a glyph the font does not have"};
      // Row 0x25 and column 0x00 give 0x2500; codes stay in the font's own encoding, with no
      // translation here.
      codes[static_cast<char32_t>(b1 * 256 + b2)] = glyph;
    }
  }
  return codes;
}

}  // namespace

// The pointer refers into the glyphs map, so it lasts only as long as that entry does.
const SourceGlyph* SourceFont::glyph(char32_t code) const {
  const auto found = glyphs.find(code);
  return found == glyphs.end() ? nullptr : &found->second;
}

// An absent property and one with empty text look the same to the caller.
std::string SourceFont::property(const std::string& name) const {
  const auto found = text_properties.find(name);
  return found == text_properties.end() ? std::string() : found->second;
}

std::variant<SourceFont, std::string> pcf_font_read(std::span<const std::uint8_t> image) {
  try {
    const TableOfContents toc = read_toc(image);
    SourceFont font;
    // Properties may be missing; the remaining tables must be present, with either kind of
    // accelerators accepted and the BDF kind preferred.
    if (toc.contains(kProperties)) {
      font.text_properties = read_text_properties(table(toc, kProperties, "properties"));
    }
    TableCursor accelerators = toc.contains(kBdfAccelerators)
                                   ? table(toc, kBdfAccelerators, "accelerators")
                                   : table(toc, kAccelerators, "accelerators");
    accelerators.skip(8);  // the flags
    font.ascent = accelerators.i32();
    font.descent = accelerators.i32();
    const auto metrics = read_metrics(table(toc, kMetrics, "metrics"));
    const auto bitmaps = read_bitmaps(table(toc, kBitmaps, "bitmaps"), metrics);
    for (const auto& [code, g] :
         read_encodings(table(toc, kEncodings, "encodings"), metrics.size())) {
      // Several codes may name the same glyph, so its bitmap must not be moved out of the vector.
      // Glyphs that no code names are left out of the font.
      font.glyphs[code] =
          SourceGlyph{bitmaps[g], metrics[g].left_bearing, metrics[g].ascent, metrics[g].advance};
    }
    return font;
  } catch (const Failure& failure) {
    return failure.why;
  }
}

std::variant<SourceFont, std::string> pcf_font_load(const std::filesystem::path& path) {
  struct GzCloser {
    void operator()(gzFile f) const { gzclose(f); }
  };
  // gzopen also reads files that are not compressed, passing their bytes through. The owner closes
  // the file on every return path.
  std::unique_ptr<gzFile_s, GzCloser> file(gzopen(path.c_str(), "rb"));
  if (!file) return "cannot open " + path.string();
  std::vector<std::uint8_t> image;
  std::array<std::uint8_t, 65536> buffer{};
  for (;;) {
    const int got = gzread(file.get(), buffer.data(), static_cast<unsigned>(buffer.size()));
    // A negative result is a read or decompression error and must not be taken for the end, which
    // is 0.
    if (got < 0) return "cannot read " + path.string();
    if (got == 0) break;
    image.insert(image.end(), buffer.begin(), buffer.begin() + got);
  }
  auto font = pcf_font_read(image);
  // get_if points into the variant, so the path is put in front of the message in place.
  if (auto* why = std::get_if<std::string>(&font)) *why = path.string() + ": " + *why;
  return font;
}

}  // namespace tools
