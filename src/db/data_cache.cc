// The data file's read window.
#include "db/data_cache.h"

#include <algorithm>
#include <cstring>

namespace db {

std::int64_t DataCache::length(platform::File& file) {
  if (!length_known_) {
    const auto size = file.size();
    // A failure leaves length_known_ false, so the next call asks the file again.
    if (!size) {
      error_ = size.error().number;
      return -1;
    }
    length_ = *size;
    length_known_ = true;
  }
  return static_cast<std::int64_t>(length_);
}

const std::uint8_t* DataCache::view(platform::File& file, std::uint64_t offset, std::size_t n) {
  // Subtracting instead of adding offset and n keeps a huge offset from wrapping round into the
  // window.
  if (offset >= start_ && offset - start_ <= size_ && n <= size_ - (offset - start_)) {
    return window_.data() + (offset - start_);
  }
  const std::int64_t file_length = length(file);
  if (file_length < 0) return nullptr;
  const auto end = static_cast<std::uint64_t>(file_length);
  if (offset > end || n > end - offset) {
    error_ = 0;
    return nullptr;
  }
  // A read that goes on past the window (within one more window's length)
  // gets a larger one.
  const bool onwards = size_ != 0 && offset >= start_ && offset - start_ < 2 * size_;
  // After a 4096-byte window at 0, a miss at 5000 doubles the size to 8192; one at 8192 or beyond,
  // or before the window, goes back to kMinWindow.
  next_size_ = onwards ? std::min(next_size_ * 2, kMaxWindow) : kMinWindow;
  const std::size_t size =
      static_cast<std::size_t>(std::min<std::uint64_t>(std::max(next_size_, n), end - offset));
  if (window_.size() < size) window_.resize(size);
  // The read overwrites the buffer, so the old window is given up first; a failed read then leaves
  // no bytes that pass for the file's.
  size_ = 0;
  if (const auto read = file.read_at(offset, std::span<std::uint8_t>(window_.data(), size)); !read) {
    error_ = read.error().number;
    return nullptr;
  }
  start_ = offset;
  size_ = size;
  return window_.data();
}

bool DataCache::read(platform::File& file, std::uint64_t offset, std::span<std::uint8_t> out) {
  const std::uint8_t* bytes = view(file, offset, out.size());
  if (bytes == nullptr) return false;
  if (!out.empty()) std::memcpy(out.data(), bytes, out.size());
  return true;
}

void DataCache::written(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  const std::uint64_t end = offset + bytes.size();
  if (length_known_) length_ = std::max(length_, end);
  // Only the overlap is copied: with a window over 8000 to 9999, 20 bytes written at 7990 give
  // from 8000 and to 8010, so the last 10 go to the window's start.
  const std::uint64_t from = std::max(offset, start_);
  const std::uint64_t to = std::min(end, start_ + size_);
  if (from < to) {
    std::memcpy(window_.data() + (from - start_), bytes.data() + (from - offset), to - from);
  }
}

void DataCache::forget() {
  // The buffer keeps its memory; a size of 0 alone makes the next view of any bytes read the file.
  size_ = 0;
  next_size_ = kMinWindow;
  length_known_ = false;
}

}  // namespace db
