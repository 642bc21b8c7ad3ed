// The PCL soft font reader and page renderer of pcl_font_testing.h. The
// reader walks the stream command by command; anything it does not know,
// and any block that disagrees with its own fields, is an error.
#include "print/fontlib/pcl_font_testing.h"

#include <algorithm>

namespace print::testing {
namespace {

// Decodes a PCL soft font stream into a PclSoftFont and draws text with it onto a page of one byte
// per dot. parse_pcl_soft_font pulls commands from a Stream and hands their data blocks to
// read_descriptor and read_glyph. The reader's checks report through Stream::fail, whose exception
// ends in parse_pcl_soft_font, so callers get a string instead. pcl_render takes the finished font
// and asks PclGlyph::dot for each raster dot; count_regions then measures a page through
// PageImage::dot.
constexpr std::uint8_t kEsc = 0x1B;

struct Command {
  char group0;  // ')' '(' or '*'
  char group1;  // 's' or 'c'
  long value;
  char final_letter;
};

struct Failure {
  std::string why;
};

// A cursor over bytes it does not own. at_ never passes bytes_.size(), which keeps the subtraction
// in take from wrapping around.
class Stream {
 public:
  explicit Stream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool done() const { return at_ >= bytes_.size(); }
  std::size_t at() const { return at_; }

  [[noreturn]] void fail(const std::string& why) const {
    throw Failure{why + " at offset " + std::to_string(at_)};
  }

  std::uint8_t next() {
    if (done()) fail("the stream ends in a command");
    return bytes_[at_++];
  }

  // Reads ESC, two group characters, decimal digits and one ending character. A lower-case ending
  // is kept as it is, so a combined sequence such as ESC *c0d4F yields 'd' and the parser refuses
  // it.
  Command command() {
    if (next() != kEsc) {
      // Step back so that the reported offset is that of the stray byte, not of the one after it.
      --at_;
      fail("a byte outside any command");
    }
    Command c{};
    c.group0 = static_cast<char>(next());
    c.group1 = static_cast<char>(next());
    bool digits = false;
    for (;;) {
      const std::uint8_t b = next();
      if (b >= '0' && b <= '9') {
        c.value = c.value * 10 + (b - '0');
        // Checked after each digit, so the next multiplication starts from at most 0xFFFFFF and
        // stays within a 32-bit long.
        if (c.value > 0xFFFFFF) fail("a command value is too large");
        digits = true;
        continue;
      }
      if (!digits) fail("a command without a value");
      c.final_letter = static_cast<char>(b);
      return c;
    }
  }

  // Returns a view into the caller's bytes and moves past it, so a later failure about the block's
  // contents gives the offset of the block's end.
  std::span<const std::uint8_t> take(long count) {
    if (count < 0 || static_cast<std::size_t>(count) > bytes_.size() - at_) {
      fail("a block runs past the end of the stream");
    }
    const auto block = bytes_.subspan(at_, static_cast<std::size_t>(count));
    at_ += static_cast<std::size_t>(count);
    return block;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Needs at + 1 within b; callers check the block's length first. Bytes FF FE give 65534 here and
// -2 from s16.
int u16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] << 8 | b[at + 1]; }
int s16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16(b, at)));
}
int s8(std::span<const std::uint8_t> b, std::size_t at) { return static_cast<std::int8_t>(b[at]); }

PclFontDescriptor read_descriptor(std::span<const std::uint8_t> b, const Stream& s) {
  if (b.size() < 64) s.fail("a font header shorter than 64 bytes");
  PclFontDescriptor d;
  d.descriptor_size = u16(b, 0);
  d.descriptor_format = b[2];
  d.font_type = b[3];
  d.style = b[4] << 8 | b[23];
  d.baseline = u16(b, 6);
  d.cell_width = u16(b, 8);
  d.cell_height = u16(b, 10);
  d.orientation = b[12];
  d.spacing = b[13];
  d.symbol_set = u16(b, 14);
  d.pitch = u16(b, 16);
  d.height = u16(b, 18);
  d.x_height = u16(b, 20);
  d.width_type = s8(b, 22);
  d.stroke_weight = s8(b, 24);
  // The low byte comes first here, unlike the fields read with u16.
  d.typeface = b[26] << 8 | b[25];
  d.serif_style = b[27];
  d.quality = b[28];
  d.placement = s8(b, 29);
  d.underline_distance = s8(b, 30);
  d.underline_height = b[31];
  d.text_height = u16(b, 32);
  d.text_width = u16(b, 34);
  d.first_code = u16(b, 36);
  d.last_code = u16(b, 38);
  d.pitch_extended = b[40];
  d.height_extended = b[41];
  d.cap_height = u16(b, 42);
  d.font_number =
      static_cast<std::uint32_t>(u16(b, 44)) << 16 | static_cast<std::uint32_t>(u16(b, 46));
  d.font_name.assign(b.begin() + 48, b.begin() + 64);
  if (d.descriptor_size < 64 || static_cast<std::size_t>(d.descriptor_size) > b.size()) {
    s.fail("a font descriptor size that does not fit its block");
  }
  if (d.descriptor_format != 0) s.fail("a font descriptor of a format other than 0");
  d.copyright.assign(b.begin() + d.descriptor_size, b.end());
  return d;
}

PclGlyph read_glyph(int code, std::span<const std::uint8_t> b, const Stream& s) {
  if (b.size() < 16) s.fail("a character block shorter than its descriptor");
  if (b[0] != 4 || b[1] != 0 || b[2] != 14 || b[3] != 1) {
    s.fail("a character that is not format 4, class 1, without continuation");
  }
  PclGlyph g;
  g.code = code;
  g.orientation = b[4];
  g.left_offset = s16(b, 6);
  g.top_offset = s16(b, 8);
  g.width = u16(b, 10);
  g.height = u16(b, 12);
  g.delta_x = s16(b, 14);
  if (g.width < 1 || g.height < 1) s.fail("a character raster of no dots");
  // Rows are padded to whole bytes: 9 x 2 dots take 2 bytes a row, 4 in all, so the block must
  // hold 20.
  const std::size_t raster =
      static_cast<std::size_t>((g.width + 7) / 8) * static_cast<std::size_t>(g.height);
  if (b.size() != 16 + raster) s.fail("a character block of another size than its raster");
  g.raster.assign(b.begin() + 16, b.end());
  return g;
}

}  // namespace

bool PclGlyph::dot(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const std::size_t stride = static_cast<std::size_t>((width + 7) / 8);
  // The leftmost dot is the top bit: x = 9 reads byte 1 of its row and shifts it right by 6.
  return (raster[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x / 8)] >>
          (7 - x % 8)) &
         1;
}

// A failure drops the partly filled font and becomes the string alternative. Only Failure is
// caught; other exceptions, such as std::bad_alloc, go through to the caller.
std::variant<PclSoftFont, std::string> parse_pcl_soft_font(std::span<const std::uint8_t> bytes) {
  try {
    Stream s(bytes);
    PclSoftFont font;
    bool have_header = false;
    int code = -1;  // none given since the last character
    while (!s.done()) {
      const Command c = s.command();
      if (c.group0 == ')' && c.group1 == 's' && c.final_letter == 'W') {
        if (have_header) s.fail("a second font header");
        font.descriptor = read_descriptor(s.take(c.value), s);
        have_header = true;
      } else if (c.group0 == '*' && c.group1 == 'c' && c.final_letter == 'E') {
        if (c.value > 0xFFFF) s.fail("a character code over 65535");
        code = static_cast<int>(c.value);
      } else if (c.group0 == '(' && c.group1 == 's' && c.final_letter == 'W') {
        if (!have_header) s.fail("a character before the font header");
        if (code < 0) s.fail("a character without a character code");
        if (font.glyphs.contains(code)) s.fail("character " + std::to_string(code) + " twice");
        font.glyphs[code] = read_glyph(code, s.take(c.value), s);
        // Each character needs its own code command, so the code is used up here.
        code = -1;
      } else if (c.group0 == '*' && c.group1 == 'c' && c.final_letter == 'D') {
        font.font_ids.push_back(static_cast<int>(c.value));
      } else if (c.group0 == '*' && c.group1 == 'c' && c.final_letter == 'F') {
        font.font_controls.push_back(static_cast<int>(c.value));
      } else {
        s.fail(std::string("an unexpected command ESC ") + c.group0 + c.group1 +
               std::to_string(c.value) + c.final_letter);
      }
    }
    if (!have_header) s.fail("no font header");
    return font;
  } catch (const Failure& failure) {
    return failure.why;
  }
}

int pcl_symbol_set_value(int number, char letter) { return number * 32 + (letter - 64); }

bool PageImage::dot(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  return dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
              static_cast<std::size_t>(x)] != 0;
}

PageImage pcl_render(const PclSoftFont& font, const std::vector<std::string>& lines,
                     int advance_dots, int line_dots) {
  std::size_t longest = 0;
  for (const auto& line : lines) longest = std::max(longest, line.size());
  PageImage page;
  page.width = static_cast<int>(longest) * advance_dots;
  // The extra line leaves room below the last baseline: two lines of 2 dots give 6 rows.
  page.height = (static_cast<int>(lines.size()) + 1) * line_dots;
  page.dots.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height), 0);
  // The first line's cell starts at the top: its baseline lies the font's
  // baseline position below it.
  int baseline = font.descriptor.baseline;
  for (const auto& line : lines) {
    int x = 0;
    for (const char ch : line) {
      // Without the cast, bytes from 0x80 up would be negative where char is signed and miss their
      // glyphs.
      const auto found = font.glyphs.find(static_cast<std::uint8_t>(ch));
      if (found != font.glyphs.end()) {
        const PclGlyph& g = found->second;
        for (int gy = 0; gy < g.height; ++gy) {
          for (int gx = 0; gx < g.width; ++gx) {
            const int px = x + g.left_offset + gx, py = baseline - g.top_offset + gy;
            // Only ink is written, so a blank dot of one glyph does not erase a neighbour's ink;
            // dots off the page are clipped.
            if (!g.dot(gx, gy) || px < 0 || py < 0 || px >= page.width || py >= page.height) {
              continue;
            }
            page.dots[static_cast<std::size_t>(py) * static_cast<std::size_t>(page.width) +
                      static_cast<std::size_t>(px)] = 1;
          }
        }
      }
      x += advance_dots;
    }
    baseline += line_dots;
  }
  return page;
}

// Scans for a dot of the wanted kind not yet seen, counts it as a new region and floods the region
// from there. The explicit stack spares large regions a deep recursion.
int count_regions(const PageImage& page, bool ink) {
  std::vector<std::uint8_t> seen(page.dots.size(), 0);
  std::vector<std::pair<int, int>> stack;
  const auto index = [&](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
           static_cast<std::size_t>(x);
  };
  int regions = 0;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (page.dot(x, y) != ink || seen[index(x, y)]) continue;
      ++regions;
      seen[index(x, y)] = 1;
      stack.push_back({x, y});
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        const std::pair<int, int> next[] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
        for (const auto& [nx, ny] : next) {
          // Must come before the next test: dot() answers false off the page, which would pass for
          // blank when ink is false and index seen out of range.
          if (nx < 0 || ny < 0 || nx >= page.width || ny >= page.height) continue;
          if (page.dot(nx, ny) != ink || seen[index(nx, ny)]) continue;
          // Marked when pushed rather than when popped, so no dot goes on the stack twice.
          seen[index(nx, ny)] = 1;
          stack.push_back({nx, ny});
        }
      }
    }
  }
  return regions;
}

}  // namespace print::testing
