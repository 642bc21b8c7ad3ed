// Border sets and the arm table of the code page 437 box characters.
#include "screen/box_chars.h"

#include <array>

namespace screen::box {

namespace {

constexpr std::array<BorderSet, 5> kBorders = {{
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3},  // 0 single
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA},  // 1 double
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xC4, 0xBA, 0xBA},  // 2 single horizontal, double vertical
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3},  // 3 double horizontal, single vertical
    {0xDC, 0xDC, 0xDF, 0xDF, 0xDC, 0xDF, 0xDB, 0xDB},  // 4 half blocks
}};

struct Entry {
  std::uint8_t ch;
  Arms arms;  // up, down, left, right
};

// Every box character of code page 437 (0xB3-0xDA).
constexpr std::array<Entry, 40> kArms = {{
    {0xB3, {1, 1, 0, 0}}, {0xB4, {1, 1, 1, 0}}, {0xB5, {1, 1, 2, 0}}, {0xB6, {2, 2, 1, 0}},
    {0xB7, {0, 2, 1, 0}}, {0xB8, {0, 1, 2, 0}}, {0xB9, {2, 2, 2, 0}}, {0xBA, {2, 2, 0, 0}},
    {0xBB, {0, 2, 2, 0}}, {0xBC, {2, 0, 2, 0}}, {0xBD, {2, 0, 1, 0}}, {0xBE, {1, 0, 2, 0}},
    {0xBF, {0, 1, 1, 0}}, {0xC0, {1, 0, 0, 1}}, {0xC1, {1, 0, 1, 1}}, {0xC2, {0, 1, 1, 1}},
    {0xC3, {1, 1, 0, 1}}, {0xC4, {0, 0, 1, 1}}, {0xC5, {1, 1, 1, 1}}, {0xC6, {1, 1, 0, 2}},
    {0xC7, {2, 2, 0, 1}}, {0xC8, {2, 0, 0, 2}}, {0xC9, {0, 2, 0, 2}}, {0xCA, {2, 0, 2, 2}},
    {0xCB, {0, 2, 2, 2}}, {0xCC, {2, 2, 0, 2}}, {0xCD, {0, 0, 2, 2}}, {0xCE, {2, 2, 2, 2}},
    {0xCF, {1, 0, 2, 2}}, {0xD0, {2, 0, 1, 1}}, {0xD1, {0, 1, 2, 2}}, {0xD2, {0, 2, 1, 1}},
    {0xD3, {2, 0, 0, 1}}, {0xD4, {1, 0, 0, 2}}, {0xD5, {0, 1, 0, 2}}, {0xD6, {0, 2, 0, 1}},
    {0xD7, {2, 2, 1, 1}}, {0xD8, {1, 1, 2, 2}}, {0xD9, {1, 0, 1, 0}}, {0xDA, {0, 1, 0, 1}},
}};

bool same(const Arms& a, const Arms& b) {
  return a.up == b.up && a.down == b.down && a.left == b.left && a.right == b.right;
}

std::uint8_t heavier(std::uint8_t a, std::uint8_t b) { return a > b ? a : b; }

}  // namespace

const BorderSet& border_set(int border_type) {
  if (border_type < 0 || border_type > 4) border_type = 0;
  return kBorders[static_cast<std::size_t>(border_type)];
}

Arms arms_of(std::uint8_t ch) {
  if (ch < 0xB3 || ch > 0xDA) return {};
  return kArms[static_cast<std::size_t>(ch - 0xB3)].arms;
}

std::uint8_t char_for(Arms arms) {
  // A lone arm is drawn as the whole line through the cell.
  if (!arms.down && !arms.left && !arms.right) arms.down = arms.up;
  if (!arms.up && !arms.left && !arms.right) arms.up = arms.down;
  if (!arms.up && !arms.down && !arms.right) arms.right = arms.left;
  if (!arms.up && !arms.down && !arms.left) arms.left = arms.right;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Entry& e : kArms) {
      if (same(e.arms, arms)) return e.ch;
    }
    // Code page 437 has one weight per axis: take the heavier one.
    const std::uint8_t v = heavier(arms.up, arms.down);
    const std::uint8_t h = heavier(arms.left, arms.right);
    if (arms.up) arms.up = v;
    if (arms.down) arms.down = v;
    if (arms.left) arms.left = h;
    if (arms.right) arms.right = h;
  }
  return 0xC5;
}

}  // namespace screen::box
