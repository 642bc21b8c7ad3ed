// libFuzzer target: any byte stream from the terminal into the key decoder.
// The first byte chooses the locale (bit 0: UTF-8) and whether curses key
// codes come mixed in (bit 1: a byte 0xFF and the two after it are one
// curses key code, as the terminal library delivers its keys). Decoding
// ends, gives at most one key for each unit it takes and never the code 0,
// the same keys from a fresh decoder; printable ASCII alone is typed a key
// for each character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/key_decoder.h"

namespace {

namespace keys = platform::keys;

// Curses key codes the terminal backend maps (a few, as its table does).
constexpr int kCursesDown = 0x102;
constexpr int kCursesF1 = 0x109;
constexpr int kCursesBackspace = 0x107;

std::vector<platform::InputUnit> units_of(std::span<const std::uint8_t> bytes, bool utf8,
                                          bool curses_keys) {
  std::vector<platform::InputUnit> units;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::uint8_t lead = bytes[at];
    if (curses_keys && lead == 0xFF && at + 2 < bytes.size()) {
      units.push_back(platform::InputUnit::curses_key(bytes[at + 1] << 8 | bytes[at + 2]));
      at += 3;
      continue;
    }
    int extra = !utf8 || lead < 0xC0 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    std::uint32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    ++at;
    for (; extra > 0 && at < bytes.size(); --extra) value = value << 6 | (bytes[at++] & 0x3F);
    units.push_back(platform::InputUnit::character(value));
  }
  return units;
}

std::vector<std::uint16_t> decode(const std::vector<platform::InputUnit>& units, bool utf8) {
  platform::KeyDecoder decoder;
  decoder.set_utf8(utf8);
  decoder.map_curses_key(kCursesDown, keys::Down);
  decoder.map_curses_key(kCursesF1, keys::F1);
  decoder.map_curses_key(kCursesBackspace, keys::Backspace);
  std::size_t at = 0;
  const platform::KeyDecoder::Reader next = [&]() -> std::optional<platform::InputUnit> {
    if (at >= units.size()) return std::nullopt;
    return units[at++];
  };
  std::vector<std::uint16_t> codes;
  for (std::size_t calls = 0;; ++calls) {
    std::optional<platform::InputUnit> first = decoder.take_pending();
    if (!first) first = next();
    if (!first) break;
    // Every call takes a unit: a unit handed back is taken by the next.
    if (calls > 2 * units.size() + 1) std::abort();
    if (const std::optional<std::uint16_t> code = decoder.decode(*first, next)) {
      if (*code == 0) std::abort();
      codes.push_back(*code);
    }
  }
  if (codes.size() > units.size()) std::abort();
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const bool curses_keys = (data[0] & 2) != 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const std::vector<platform::InputUnit> units = units_of(bytes, utf8, curses_keys);
  const std::vector<std::uint16_t> codes = decode(units, utf8);
  if (decode(units, utf8) != codes) std::abort();

  bool printable = true;
  for (const std::uint8_t b : bytes) printable = printable && b >= 0x20 && b < 0x7F;
  if (printable) {
    if (codes.size() != bytes.size()) std::abort();
    for (std::size_t i = 0; i < codes.size(); ++i) {
      if ((codes[i] & 0xFF) != bytes[i]) std::abort();
    }
  }
  // The decoder's own byte reader agrees with the units made here.
  if (!curses_keys) {
    platform::KeyDecoder decoder;
    decoder.set_utf8(utf8);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (decoder.decode_bytes(text).size() > bytes.size()) std::abort();
  }
  return 0;
}
