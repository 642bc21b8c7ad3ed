// The one-bit picture of bitmap.h.
#include "pclfont/bitmap.h"

#include <algorithm>
#include <stdexcept>

namespace tools {

// Stores the picture row by row, one byte per dot, and builds the larger operations on dot() and
// set(), whose bounds checks do the clipping. Negative sizes become 0 before the dots are
// allocated, which relies on width_ and height_ being declared ahead of pixels_.
Bitmap::Bitmap(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

bool Bitmap::dot(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)] != 0;
}

void Bitmap::set(int x, int y, bool ink) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = ink ? 1 : 0;
}

void Bitmap::fill(DotBox box, bool ink) {
  // Clipping the box first keeps the loops short for a huge box; a reversed box, or one wholly
  // outside, leaves an empty range.
  const int x0 = std::max(box.x0, 0), x1 = std::min(box.x1, width_);
  const int y0 = std::max(box.y0, 0), y1 = std::min(box.y1, height_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) set(x, y, ink);
  }
}

void Bitmap::draw(const Bitmap& from, int x, int y) {
  for (int fy = 0; fy < from.height(); ++fy) {
    for (int fx = 0; fx < from.width(); ++fx) {
      // Blank dots of the source are skipped, so ink already in the target stays.
      if (from.dot(fx, fy)) set(x + fx, y + fy);
    }
  }
}

Bitmap Bitmap::scaled(int factor) const {
  if (factor < 1) throw std::invalid_argument("a scale factor is at least 1");
  Bitmap out(width_ * factor, height_ * factor);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // With factor 3, dot (1, 2) fills the box {3, 6, 6, 9}.
      if (dot(x, y)) out.fill({x * factor, y * factor, (x + 1) * factor, (y + 1) * factor});
    }
  }
  return out;
}

Bitmap Bitmap::cropped(DotBox box) const {
  // Without this check dot() would quietly supply blanks for the part outside. An empty box is
  // allowed and gives an empty picture.
  if (box.x0 < 0 || box.y0 < 0 || box.x1 > width_ || box.y1 > height_ || box.width() < 0 ||
      box.height() < 0) {
    throw std::out_of_range("crop box outside the picture");
  }
  Bitmap out(box.width(), box.height());
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) out.set(x, y, dot(box.x0 + x, box.y0 + y));
  }
  return out;
}

std::optional<DotBox> Bitmap::ink_box() const {
  std::optional<DotBox> box;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (!dot(x, y)) continue;
      if (!box) {
        box = DotBox{x, y, x + 1, y + 1};
      } else {
        box->x0 = std::min(box->x0, x);
        box->x1 = std::max(box->x1, x + 1);
        // Rows are visited downwards, so the latest inked row is the lowest so far and needs no
        // max; y0 stays at the first one found.
        box->y1 = y + 1;
      }
    }
  }
  return box;
}

}  // namespace tools
