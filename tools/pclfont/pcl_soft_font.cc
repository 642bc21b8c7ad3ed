// The soft font writer of pcl_soft_font.h: every field is put down at its
// offset, most significant byte first.
#include "pclfont/pcl_soft_font.h"

namespace tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The buffer must already reach to at + 2, as this overwrites bytes and never grows the vector.
// 1684 is written as 06 94.
void put16(Bytes& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v >> 8);
  out[at + 1] = static_cast<std::uint8_t>(v);
}

// The int parameter takes signed and unsigned fields alike, and the cast keeps the low 8 bits: -3
// becomes 0xFD.
void put8(Bytes& out, std::size_t at, int v) { out[at] = static_cast<std::uint8_t>(v); }

void append_text(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// ESC, the two-character group, the decimal value and the final letter.
void append_command(Bytes& out, const char* group, long value, char final_letter) {
  out.push_back(0x1B);
  append_text(out, group);
  append_text(out, std::to_string(value));
  out.push_back(static_cast<std::uint8_t>(final_letter));
}

// The vector starts as zeros, so the bytes not set here, 5 and 40 to 41, go out as 0. Style and
// typeface are each split over two places: style 0x1234 puts 0x12 at 4 and 0x34 at 23.
Bytes font_descriptor(const PclFontHeader& h) {
  Bytes d(kPclFontDescriptorSize, 0);
  put16(d, 0, kPclFontDescriptorSize);
  put8(d, 2, 0);
  put8(d, 3, h.font_type);
  put8(d, 4, h.style >> 8);
  put16(d, 6, h.baseline);
  put16(d, 8, h.cell_width);
  put16(d, 10, h.cell_height);
  put8(d, 12, h.orientation);
  put8(d, 13, h.spacing);
  put16(d, 14, h.symbol_set);
  put16(d, 16, h.pitch);
  put16(d, 18, h.height);
  put16(d, 20, h.x_height);
  put8(d, 22, h.width_type);
  put8(d, 23, h.style & 0xFF);
  put8(d, 24, h.stroke_weight);
  put8(d, 25, h.typeface & 0xFF);
  // The typeface goes low byte first, unlike the 16-bit fields around it, so put16 cannot write
  // it.
  put8(d, 26, h.typeface >> 8);
  put8(d, 27, h.serif_style);
  put8(d, 28, h.quality);
  put8(d, 29, h.placement);
  put8(d, 30, h.underline_distance);
  put8(d, 31, h.underline_height);
  put16(d, 32, h.text_height);
  put16(d, 34, h.text_width);
  put16(d, 36, h.first_code);
  put16(d, 38, h.last_code);
  put16(d, 42, h.cap_height);
  put16(d, 44, static_cast<std::uint16_t>(h.font_number >> 16));
  put16(d, 46, static_cast<std::uint16_t>(h.font_number));
  for (std::size_t i = 0; i < 16; ++i) {
    d[48 + i] = i < h.name.size() ? static_cast<std::uint8_t>(h.name[i]) : ' ';
  }
  return d;
}

Bytes character_block(const PclCharacter& c) {
  // Rows take whole bytes: 9 dots need 2.
  const int stride = (c.raster.width() + 7) / 8;
  Bytes b(kPclCharacterDescriptorSize, 0);
  put8(b, 0, 4);
  put8(b, 1, 0);
  // The size stated is 14 because it leaves out the first two bytes.
  put8(b, 2, kPclCharacterDescriptorSize - 2);
  put8(b, 3, 1);
  put16(b, 6, static_cast<std::uint16_t>(c.left_offset));
  put16(b, 8, static_cast<std::uint16_t>(c.top_offset));
  put16(b, 10, static_cast<std::uint16_t>(c.raster.width()));
  put16(b, 12, static_cast<std::uint16_t>(c.raster.height()));
  put16(b, 14, static_cast<std::uint16_t>(c.delta_x));
  for (int y = 0; y < c.raster.height(); ++y) {
    for (int byte = 0; byte < stride; ++byte) {
      std::uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        // In the last byte of a row this asks for columns past the raster's width, and relies on
        // dot() giving false there, so that the padding bits stay 0.
        if (c.raster.dot(byte * 8 + bit, y)) bits |= static_cast<std::uint8_t>(0x80 >> bit);
      }
      b.push_back(bits);
    }
  }
  return b;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> pcl_soft_font(
    const PclFontHeader& header, std::span<const PclCharacter> characters) {
  if (header.name.size() > 16) return "the font name \"" + header.name + "\" is over 16 characters";
  for (const char c : header.copyright) {
    // Bytes over 0x7F are refused whether char is signed or not: they are then either below 0x20
    // or above 0x7E.
    if (c < 0x20 || c > 0x7E) return std::string("the copyright text is not printable text");
  }
  // The descriptor shares the block with the text, which leaves 32767 - 64 = 32703 characters.
  if (kPclFontDescriptorSize + header.copyright.size() > kPclMaxBlock) {
    return std::string("the copyright text is too long");
  }
  Bytes out;
  // The header is put together before its command, which has to state the full length.
  Bytes head = font_descriptor(header);
  append_text(head, header.copyright);
  append_command(out, ")s", static_cast<long>(head.size()), 'W');
  out.insert(out.end(), head.begin(), head.end());
  for (const PclCharacter& c : characters) {
    if (c.raster.width() < 1 || c.raster.height() < 1) {
      return "character " + std::to_string(c.code) + " has an empty raster";
    }
    const Bytes block = character_block(c);
    // The limit includes the 16 descriptor bytes. An error here returns only the message, and the
    // bytes gathered so far are dropped.
    if (block.size() > kPclMaxBlock) {
      return "character " + std::to_string(c.code) + " needs more than one block";
    }
    // The code must come before the block, since the block itself does not contain it.
    append_command(out, "*c", c.code, 'E');
    append_command(out, "(s", static_cast<long>(block.size()), 'W');
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

}  // namespace tools
