// UTF-8 decoding and encoding by the table of well-formed sequences in
// utf8.h.
#include "platform/os/utf8.h"

namespace platform {

namespace {

bool is_scalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

// Each lead byte sets the length, the first payload bits and the range of the second byte.
// Narrowing that one range is enough to refuse overlong forms, surrogates and values above
// U+10FFFF, so the finished value needs no check.
Utf8Step utf8_step(std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) return {char32_t{lead}, 1};
  std::size_t length = 0;
  char32_t c = 0;
  std::uint8_t low = 0x80;  // the range allowed for the second byte
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {std::nullopt, 1};
  }
  for (std::size_t k = 1; k < length; ++k) {
    // k counts the bytes that fitted so far, and the one that did not is left for the next step:
    // E2 82 followed by 41 gives length 2, and decoding goes on at 41.
    if (k >= bytes.size()) return {std::nullopt, k};
    const std::uint8_t next = bytes[k];
    const bool fits = k == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
    if (!fits) return {std::nullopt, k};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (next & 0x3F);
  }
  return {c, length};
}

Utf8Step utf8_step(std::string_view bytes) {
  return utf8_step(std::span{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::optional<std::u32string> utf8_decode(std::span<const std::uint8_t> bytes) {
  std::u32string out;
  // A character takes at least one byte, so the byte count is an upper limit and the string does
  // not grow again.
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const Utf8Step step = utf8_step(bytes.subspan(at));
    if (!step.character) return std::nullopt;
    out += *step.character;
    at += step.length;
  }
  return out;
}

std::optional<std::u32string> utf8_decode(std::string_view bytes) {
  return utf8_decode(std::span{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

Utf8Bytes utf8_encode(char32_t c) {
  // Replaced before the length is chosen, so a surrogate such as 0xD800 comes out as the three
  // bytes EF BF BD.
  if (!is_scalar(c)) c = kReplacementCharacter;
  auto byte = [](char32_t value) { return static_cast<char>(static_cast<unsigned char>(value)); };
  Utf8Bytes out;
  if (c < 0x80) {
    out.bytes = {byte(c)};
    out.size = 1;
  } else if (c < 0x800) {
    out.bytes = {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))};
    out.size = 2;
  } else if (c < 0x10000) {
    out.bytes = {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
    out.size = 3;
  } else {
    out.bytes = {byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)),
                 byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
    out.size = 4;
  }
  return out;
}

// The view points into the temporary Utf8Bytes, which lives until the end of this statement, after
// the append has copied the bytes.
void utf8_append(std::string& out, char32_t c) { out += utf8_encode(c).view(); }

}  // namespace platform
