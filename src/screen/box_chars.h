// The line-drawing characters of code page 437 as data: the border sets of
// the window kit and, for every box character, the weight (0 none, 1 single,
// 2 double) of its arms, so that lines drawn over lines join.
#pragma once

#include <cstdint>

namespace screen::box {

struct BorderSet {
  std::uint8_t top_left, top_right, bottom_left, bottom_right;
  std::uint8_t top, bottom, left, right;
};

// Border types 0-4 (5, none, has no set).
const BorderSet& border_set(int border_type);

// Arms of a box character: weights of up, down, left, right.
struct Arms {
  std::uint8_t up = 0, down = 0, left = 0, right = 0;
  bool any() const { return up || down || left || right; }
};

// The arms of a character; all zero when it is not a line character.
Arms arms_of(std::uint8_t ch);
// The character with exactly these arms, or the nearest one: mixed weights
// on one axis take the heavier weight; a single arm draws the full line.
std::uint8_t char_for(Arms arms);

}  // namespace screen::box
