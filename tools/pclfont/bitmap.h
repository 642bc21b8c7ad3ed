// A one-bit picture of width x height dots, row 0 at the top, used to build
// glyphs: set and read dots, fill rectangles, copy one picture into another,
// enlarge by a whole factor and find the box that holds the ink.
//
// Invariant: pixels() holds exactly width * height entries, each 0 or 1.
// Dots outside the picture read as 0; writes outside it are dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tools {

// The half-open rectangle [x0, x1) x [y0, y1).
struct DotBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  friend bool operator==(const DotBox&, const DotBox&) = default;
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  bool dot(int x, int y) const;
  void set(int x, int y, bool ink = true);
  // Sets (or clears) every dot of the rectangle that lies inside the picture.
  void fill(DotBox box, bool ink = true);
  // Copies every inked dot of `from` to (x + fx, y + fy).
  void draw(const Bitmap& from, int x, int y);
  // Each dot becomes a factor x factor square.
  Bitmap scaled(int factor) const;
  // The part of the picture inside the box (which must lie inside it).
  Bitmap cropped(DotBox box) const;
  // The smallest box holding every inked dot; nothing for a blank picture.
  std::optional<DotBox> ink_box() const;

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace tools
