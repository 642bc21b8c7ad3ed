// The data file's blocks decoded, and the walk along their chain
// (data_blocks.h).
#include "db/data_blocks.h"

#include <algorithm>
#include <cstring>

namespace db {

const std::uint8_t* PieceBytes::fill(std::int64_t p, std::size_t n) {
  // At least kPiece bytes are read, more when n is larger, but never past the end: with 300000
  // bytes and p at 262144, held_ is 37856.
  held_ = std::min(std::max(kPiece, static_cast<std::int64_t>(n)), size_ - p);
  if (buffer_.size() < static_cast<std::size_t>(held_))
    buffer_.resize(static_cast<std::size_t>(held_));
  start_ = p;
  if (!data_read(db_->data, p, std::span(buffer_.data(), static_cast<std::size_t>(held_)))) {
    // With nothing held, a later at() for one or more bytes reads again instead of using the
    // buffer.
    held_ = 0;
    return nullptr;
  }
  return buffer_.data();
}

std::size_t values_end(std::span<const std::uint8_t> bytes, std::size_t fields) {
  std::size_t at = 0;
  for (std::size_t found = 0; found < fields; ++found) {
    if (at >= bytes.size()) return 0;
    const void* zero = std::memchr(bytes.data() + at, 0, bytes.size() - at);
    if (zero == nullptr) return 0;
    // For "ab\0cd\0" and two fields, at goes to 3, then 6.
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes.data()) + 1;
  }
  return at;
}

}  // namespace db
