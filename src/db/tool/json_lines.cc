// JSON lines of byte strings, written and read directly (json_lines.h).
// Bytes that stand as they are in a JSON string (0x20-0x7F but `"` and `\`)
// are found eight at a time.
#include "db/tool/json_lines.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace db::tool {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 16;
constexpr std::size_t kStart = std::size_t{1} << 12;  // a buffer without a stream
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

bool plain(unsigned char b) { return b >= 0x20 && b < 0x80 && b != '"' && b != '\\'; }

// Whether every byte of the word is plain.
bool plain8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t below_space = (w - 0x20 * kOnes) & ~w & kHighs;
  return ((w & kHighs) | below_space | has_zero(w ^ ('"' * kOnes)) |
          has_zero(w ^ ('\\' * kOnes))) == 0;
}

// The length of the run of plain bytes at the start of [p, end).
std::size_t plain_run(const char* p, const char* end) {
  const char* at = p;
  while (end - at >= 8 && plain8(at)) at += 8;
  while (at < end && plain(static_cast<unsigned char>(*at))) ++at;
  return static_cast<std::size_t>(at - p);
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the JSON string starting after its opening quote at `p` into
// `bytes`; the position after its closing quote, or null when it is not one
// this reader takes.
const char* read_string(const char* p, const char* end, std::string& bytes) {
  bytes.clear();
  while (p < end) {
    const std::size_t run = plain_run(p, end);
    bytes.append(p, run);
    p += run;
    if (p == end) return nullptr;
    const auto b = static_cast<unsigned char>(*p);
    if (b == '"') return p + 1;
    if (b == '\\') {
      if (end - p < 2) return nullptr;
      const char e = p[1];
      p += 2;
      switch (e) {
        case '"': bytes += '"'; break;
        case '\\': bytes += '\\'; break;
        case '/': bytes += '/'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'u': {
          if (end - p < 4) return nullptr;
          int value = 0;
          for (int i = 0; i < 4; ++i) {
            const int digit = hex_digit(p[i]);
            if (digit < 0) return nullptr;
            value = value * 16 + digit;
          }
          if (value > 0xFF) return nullptr;
          bytes += static_cast<char>(value);
          p += 4;
          break;
        }
        default: return nullptr;
      }
      continue;
    }
    // U+0080-U+00FF in UTF-8: C2 or C3, then 80-BF.
    if ((b == 0xC2 || b == 0xC3) && end - p >= 2) {
      const auto next = static_cast<unsigned char>(p[1]);
      if (next < 0x80 || next > 0xBF) return nullptr;
      bytes += static_cast<char>(((b & 0x03) << 6) | (next & 0x3F));
      p += 2;
      continue;
    }
    return nullptr;  // a control byte, or UTF-8 of U+0100 and above, or ill-formed
  }
  return nullptr;
}

}  // namespace

// The buffers are not cleared first: only what is written is read.
JsonOut::JsonOut(std::ostream& out)
    : out_(&out),
      buffer_(std::make_unique_for_overwrite<char[]>(2 * kBlock)),
      capacity_(2 * kBlock) {}

JsonOut::JsonOut()
    : out_(nullptr), buffer_(std::make_unique_for_overwrite<char[]>(kStart)), capacity_(kStart) {}

char* JsonOut::room(std::size_t n) {
  if (size_ + n > capacity_) {
    const std::size_t capacity = std::max(2 * capacity_, size_ + n);
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(bigger.get(), buffer_.get(), size_);
    buffer_ = std::move(bigger);
    capacity_ = capacity;
  }
  return buffer_.get() + size_;
}

void JsonOut::text(std::string_view plain_text) {
  std::memcpy(room(plain_text.size()), plain_text.data(), plain_text.size());
  size_ += plain_text.size();
}

void JsonOut::number(std::int64_t n) {
  char* at = room(24);
  size_ = static_cast<std::size_t>(std::to_chars(at, at + 24, n).ptr - buffer_.get());
}

void JsonOut::string(std::string_view bytes) {
  // At most six bytes out for each byte in (\u00xx), and the quotes.
  char* o = room(6 * bytes.size() + 2);
  *o++ = '"';
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    const std::size_t run = plain_run(p, end);
    std::memcpy(o, p, run);
    o += run;
    p += run;
    if (p == end) break;
    const auto b = static_cast<unsigned char>(*p++);
    char escape = 0;
    switch (b) {
      case '"': escape = '"'; break;
      case '\\': escape = '\\'; break;
      case '\b': escape = 'b'; break;
      case '\f': escape = 'f'; break;
      case '\n': escape = 'n'; break;
      case '\r': escape = 'r'; break;
      case '\t': escape = 't'; break;
      default: break;
    }
    if (escape != 0) {
      *o++ = '\\';
      *o++ = escape;
    } else if (b < 0x20) {
      static constexpr char kDigits[] = "0123456789abcdef";
      std::memcpy(o, "\\u00", 4);
      o[4] = kDigits[b >> 4];
      o[5] = kDigits[b & 15];
      o += 6;
    } else {
      *o++ = static_cast<char>(0xC0 | (b >> 6));
      *o++ = static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  *o++ = '"';
  size_ = static_cast<std::size_t>(o - buffer_.get());
}

void JsonOut::strings(const std::vector<std::string>& values) {
  text("[");
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text(",");
    string(values[i]);
  }
  text("]");
}

void JsonOut::line_end() {
  text("\n");
  if (out_ != nullptr && size_ >= kBlock) flush();
}

void JsonOut::flush() {
  if (out_ == nullptr) return;
  out_->write(buffer_.get(), static_cast<std::streamsize>(size_));
  size_ = 0;
}

bool read_flat_strings(std::string_view line, std::vector<std::string>& record) {
  const char* p = line.data();
  const char* end = p + line.size();
  auto skip_space = [&] {
    while (p < end && space(*p)) ++p;
  };
  std::size_t count = 0;
  skip_space();
  if (p == end || *p++ != '[') return false;
  skip_space();
  if (p < end && *p == ']') {
    ++p;
  } else {
    for (;;) {
      if (p == end || *p++ != '"') return false;
      if (count == record.size()) record.emplace_back();
      p = read_string(p, end, record[count++]);
      if (p == nullptr) return false;
      skip_space();
      if (p == end) return false;
      const char c = *p++;
      if (c == ']') break;
      if (c != ',') return false;
      skip_space();
    }
  }
  skip_space();
  record.resize(count);
  return p == end;
}

}  // namespace db::tool
