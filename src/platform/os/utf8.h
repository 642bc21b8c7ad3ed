// UTF-8, the one decoder and encoder of the program (terminal input and
// output, text files, the database tool's JSON). Strict, as RFC 3629 and
// Unicode's table of well-formed byte sequences draw it:
//
//   code points          byte 1   byte 2   byte 3   byte 4
//   U+0000..U+007F       00..7F
//   U+0080..U+07FF       C2..DF   80..BF
//   U+0800..U+0FFF       E0       A0..BF   80..BF
//   U+1000..U+CFFF       E1..EC   80..BF   80..BF
//   U+D000..U+D7FF       ED       80..9F   80..BF
//   U+E000..U+FFFF       EE..EF   80..BF   80..BF
//   U+10000..U+3FFFF     F0       90..BF   80..BF   80..BF
//   U+40000..U+FFFFF     F1..F3   80..BF   80..BF   80..BF
//   U+100000..U+10FFFF   F4       80..8F   80..BF   80..BF
//
// Invariants:
//   1. Only the rows above decode: overlong forms (C0, C1, E0 80..9F,
//      F0 80..8F), surrogates (ED A0..BF) and anything above U+10FFFF (F4
//      90..BF, F5..FF) are refused, as are a lone continuation byte and a
//      sequence cut short.
//   2. An ill-formed sequence is skipped by its maximal subpart: the longest
//      start of a well-formed sequence, at least one byte, so decoding goes
//      on at the first byte that may begin a character.
//   3. Encoding writes the shortest form; a value that is no Unicode scalar
//      (a surrogate, above U+10FFFF) is written as U+FFFD.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One step of decoding: the character at the front and the bytes it took,
// or no character and the bytes of the ill-formed sequence (invariant 2).
struct Utf8Step {
  std::optional<char32_t> character;
  std::size_t length = 0;
};

// The first character of bytes; bytes must not be empty.
Utf8Step utf8_step(std::span<const std::uint8_t> bytes);
Utf8Step utf8_step(std::string_view bytes);

// Every character of bytes; nothing when any sequence is ill-formed.
std::optional<std::u32string> utf8_decode(std::span<const std::uint8_t> bytes);
std::optional<std::u32string> utf8_decode(std::string_view bytes);

// The bytes of one character (invariant 3).
struct Utf8Bytes {
  std::array<char, 4> bytes{};
  std::size_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
};

Utf8Bytes utf8_encode(char32_t c);
void utf8_append(std::string& out, char32_t c);

}  // namespace platform
