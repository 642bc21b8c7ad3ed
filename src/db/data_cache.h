// A window of a database's data file held in memory, so that reading
// records one after the other costs a copy instead of two reads of the file
// each (a length word, then the record). The window follows the reads: it
// starts small and doubles while the reads go on where the last window
// ended (a walk in storage order), up to kMaxWindow; a read elsewhere
// starts a small window there. Every write of the data file passes through
// written(), which puts its bytes into the window and keeps the length.
//
// Invariants: while valid, the window holds bytes [start, start + size) of
// the file as reads through the same file see them, and `length` is the
// file's length; nothing but written() changes the file while the cache is
// in use, and forget() is called when the file's contents change otherwise
// (changes dropped).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/os/file_system.h"

namespace db {

class DataCache {
 public:
  static constexpr std::size_t kMinWindow = 4096;
  static constexpr std::size_t kMaxWindow = std::size_t{1} << 18;

  // The bytes [offset, offset + n) of `file`, valid until the next call on
  // the cache; null when they cannot be read (past the end, or the read
  // failed: error() says why).
  const std::uint8_t* view(platform::File& file, std::uint64_t offset, std::size_t n);
  // Copies [offset, offset + out.size()) into out; false as view().
  bool read(platform::File& file, std::uint64_t offset, std::span<std::uint8_t> out);
  // The file's length: asked of the file once, then kept; -1 when it
  // cannot be told.
  std::int64_t length(platform::File& file);
  // `bytes` were written at `offset` (the write succeeded).
  void written(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Drops the window and the length.
  void forget();
  // The error number of the last view() or length() that failed on the
  // file; 0 when it failed for want of bytes (past the end).
  int error() const { return error_; }

 private:
  std::vector<std::uint8_t> window_;
  std::uint64_t start_ = 0;
  std::size_t size_ = 0;  // bytes of window_ in use
  std::size_t next_size_ = kMinWindow;
  bool length_known_ = false;
  std::uint64_t length_ = 0;
  int error_ = 0;
};

}  // namespace db
