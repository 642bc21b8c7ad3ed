// Text files: code page 437 out as UTF-8, UTF-8 or code page 437 in, with
// the DOS text mode's Ctrl-Z and carriage return rules and tabs as blanks.
#include "platform/text_file.h"

#include <algorithm>
#include <optional>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr char32_t kLineFeed = 0x0A;
constexpr char32_t kCarriageReturn = 0x0D;
constexpr char32_t kTab = 0x09;
constexpr std::uint8_t kBlank = ' ';
constexpr char32_t kByteOrderMark = 0xFEFF;

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool continuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// The code points of well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF); nothing at the first ill-formed sequence.
std::optional<std::u32string> utf8_decode(std::span<const std::uint8_t> bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t b = bytes[i];
    if (b < 0x80) {
      out += static_cast<char32_t>(b);
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    std::uint8_t low = 0x80;  // the range allowed for the second byte
    std::uint8_t high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      c = b & 0x0F;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      c = b & 0x07;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return std::nullopt;
    }
    if (i + static_cast<std::size_t>(length) > bytes.size()) return std::nullopt;
    if (bytes[i + 1] < low || bytes[i + 1] > high) return std::nullopt;
    for (int k = 1; k < length; ++k) {
      const std::uint8_t next = bytes[i + static_cast<std::size_t>(k)];
      if (!continuation(next)) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    out += c;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// The code page 437 byte of a decoded character.
std::uint8_t cp437_of(char32_t c) {
  if (c < 0x20 || c == 0x7F) return static_cast<std::uint8_t>(c);
  return unicode_to_cp437(c).value_or(static_cast<std::uint8_t>('?'));
}

// Collects lines: a line feed ends a line, a carriage return right before
// it is dropped, one anywhere else stays in the text.
class LineCollector {
 public:
  void add(std::uint8_t c) {
    flush_return();
    line_ += static_cast<char>(c);
    open_ = true;
  }
  void carriage_return() {
    flush_return();
    pending_return_ = true;
    open_ = true;
  }
  void line_feed() {
    pending_return_ = false;
    result_.lines.push_back(std::move(line_));
    line_.clear();
    open_ = false;
  }
  TextFileLines finish(bool utf8) {
    flush_return();
    if (open_) {
      result_.lines.push_back(std::move(line_));
      result_.last_line_ended = false;
    }
    result_.utf8 = utf8;
    return std::move(result_);
  }

 private:
  void flush_return() {
    if (pending_return_) line_ += static_cast<char>(kCarriageReturn);
    pending_return_ = false;
  }

  TextFileLines result_;
  std::string line_;
  bool open_ = false;  // characters seen since the last line feed
  bool pending_return_ = false;
};

}  // namespace

std::string utf8_from_cp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 4);
  for (const char c : cp437) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code >= 0x20 && code < 0x7F) {
      out += c;
    } else {
      append_utf8(out, cp437_to_unicode(code));
    }
  }
  return out;
}

TextFileLines text_file_decode(std::span<const std::uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), kCtrlZ);
  const std::span<const std::uint8_t> text =
      bytes.first(static_cast<std::size_t>(end - bytes.begin()));
  LineCollector lines;
  if (const std::optional<std::u32string> decoded = utf8_decode(text)) {
    std::u32string_view characters = *decoded;
    if (!characters.empty() && characters.front() == kByteOrderMark) characters.remove_prefix(1);
    for (const char32_t c : characters) {
      if (c == kLineFeed) {
        lines.line_feed();
      } else if (c == kCarriageReturn) {
        lines.carriage_return();
      } else {
        lines.add(c == kTab ? kBlank : cp437_of(c));
      }
    }
    return lines.finish(true);
  }
  for (const std::uint8_t b : text) {
    if (b == kLineFeed) {
      lines.line_feed();
    } else if (b == kCarriageReturn) {
      lines.carriage_return();
    } else {
      lines.add(b == kTab ? kBlank : b);
    }
  }
  return lines.finish(false);
}

}  // namespace platform
