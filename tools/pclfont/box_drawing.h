// Code page 437's line-drawing characters (0xB3-0xDA), shades (0xB0-0xB2)
// and blocks (0xDB-0xDF), drawn from their geometry for a cell of a given
// size rather than enlarged from a screen font, so that the lines of
// neighbouring cells meet, side by side and one above the other.
//
// Geometry: a line is `thickness` dots wide and centred in the cell; a
// double line is two such strokes with a gap of `thickness` between them,
// the gap lying where a single line would be. Each character is given by
// its four arms (up, right, down, left), each none, single or double.
// Invariants, for every character and every cell size the geometry admits:
//   1. an arm reaches the cell's edge over exactly the dots of its kind
//      (the same dots for every single arm of that edge, the same for every
//      double arm), and an edge without an arm has no ink;
//   2. inside the cell the arms join as the character shows: a single line
//      runs through or into a double one, a double line's two strokes turn
//      the corner as an outer and an inner stroke;
//   3. shades are a 5 x 5 clustered-dot pattern placed by the dot's position
//      in the cell, so cells whose sizes are multiples of 5 tile without a
//      seam; the half blocks split the cell at width / 2 and height / 2.
#pragma once

#include <cstdint>
#include <optional>

#include "pclfont/bitmap.h"

namespace tools {

struct BoxGeometry {
  int width = 0;  // the cell, in dots
  int height = 0;
  int thickness = 0;  // of a line, and of the gap inside a double line
  // Whether a double line fits: 3 * thickness dots across each way.
  bool fits() const;
};

// True for 0xB0-0xDF, the characters this file draws.
bool is_box_drawing(std::uint8_t code);

// The whole cell of the character, or nothing when the code is not one of
// those drawn here or the geometry does not fit.
std::optional<Bitmap> box_drawing_glyph(std::uint8_t code, const BoxGeometry& geometry);

}  // namespace tools
