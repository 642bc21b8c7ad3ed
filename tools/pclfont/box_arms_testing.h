// Test support: what each line-drawing character of code page 437 has at
// each of its cell's edges, written from the characters' Unicode names
// ("BOX DRAWINGS DOWN SINGLE AND LEFT DOUBLE" ...), for checking drawn
// glyphs and printed pages against.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/cp437.h"

namespace tools::testing {

enum class Edge { kNone, kSingle, kDouble };

// The lines that reach the edges up, right, down and left.
struct BoxArms {
  Edge up, right, down, left;
};

// The arms of the code page 437 character, or nothing for a code that is
// not a line-drawing character.
inline std::optional<BoxArms> box_arms(std::uint8_t code) {
  constexpr Edge n = Edge::kNone, s = Edge::kSingle, d = Edge::kDouble;
  struct Row {
    char32_t character;
    BoxArms arms;
  };
  // clang-format off
  static constexpr Row kRows[] = {
      {U'─', {n, s, n, s}}, {U'│', {s, n, s, n}}, {U'┌', {n, s, s, n}}, {U'┐', {n, n, s, s}},
      {U'└', {s, s, n, n}}, {U'┘', {s, n, n, s}}, {U'├', {s, s, s, n}}, {U'┤', {s, n, s, s}},
      {U'┬', {n, s, s, s}}, {U'┴', {s, s, n, s}}, {U'┼', {s, s, s, s}}, {U'═', {n, d, n, d}},
      {U'║', {d, n, d, n}}, {U'╒', {n, d, s, n}}, {U'╓', {n, s, d, n}}, {U'╔', {n, d, d, n}},
      {U'╕', {n, n, s, d}}, {U'╖', {n, n, d, s}}, {U'╗', {n, n, d, d}}, {U'╘', {s, d, n, n}},
      {U'╙', {d, s, n, n}}, {U'╚', {d, d, n, n}}, {U'╛', {s, n, n, d}}, {U'╜', {d, n, n, s}},
      {U'╝', {d, n, n, d}}, {U'╞', {s, d, s, n}}, {U'╟', {d, s, d, n}}, {U'╠', {d, d, d, n}},
      {U'╡', {s, n, s, d}}, {U'╢', {d, n, d, s}}, {U'╣', {d, n, d, d}}, {U'╤', {n, d, s, d}},
      {U'╥', {n, s, d, s}}, {U'╦', {n, d, d, d}}, {U'╧', {s, d, n, d}}, {U'╨', {d, s, n, s}},
      {U'╩', {d, d, n, d}}, {U'╪', {s, d, s, d}}, {U'╫', {d, s, d, s}}, {U'╬', {d, d, d, d}},
  };
  // clang-format on
  const char32_t character = platform::cp437_to_unicode(code);
  for (const Row& row : kRows) {
    if (row.character == character) return row.arms;
  }
  return std::nullopt;
}

}  // namespace tools::testing
