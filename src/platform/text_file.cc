// Text files: code page 437 out as UTF-8, UTF-8 or code page 437 in, with
// the DOS text mode's Ctrl-Z and carriage return rules and tabs as blanks.
#include "platform/text_file.h"

#include <algorithm>
#include <optional>

#include "platform/cp437.h"
#include "platform/os/utf8.h"

namespace platform {

namespace {

constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr char32_t kLineFeed = 0x0A;
constexpr char32_t kCarriageReturn = 0x0D;
constexpr char32_t kTab = 0x09;
constexpr std::uint8_t kBlank = ' ';
constexpr char32_t kByteOrderMark = 0xFEFF;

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
      utf8_append(out, cp437_to_unicode(code));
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
