// Screen rectangles saved to and loaded from files (layout in
// screen_file.h). A file is written whole or reported as failed; loading
// checks the header against the screen and the file's length first.
#include "screen/screen_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/video_memory.h"

namespace {

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool valid_rect(int top, int left, int bottom, int right) {
  return top >= 0 && left >= 0 && bottom < platform::kScreenRows && right < platform::kScreenCols &&
         top <= bottom && left <= right;
}

}  // namespace

int scr_save_region(int top, int left, int bottom, int right, const char* file_name) {
  if (file_name == nullptr || !valid_rect(top, left, bottom, right)) return 1;
  std::vector<std::uint8_t> bytes = {
      static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(left),
      static_cast<std::uint8_t>(bottom), static_cast<std::uint8_t>(right)};
  const platform::VideoMemory& screen = platform::video_memory();
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      bytes.push_back(screen.character(r, c));
      bytes.push_back(screen.attribute(r, c));
    }
  }
  // A work file: whatever has its name (a stale file, a planted link) is
  // removed, and the new file is created exclusively without following links.
  ::unlink(file_name);
  const int fd = ::open(file_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 1;
  const bool written = write_all(fd, bytes.data(), bytes.size());
  if (::close(fd) != 0 || !written) {
    ::unlink(file_name);
    return 1;
  }
  return 0;
}

int scr_save_file(const char* file_name) {
  return scr_save_region(0, 0, platform::kScreenRows - 1, platform::kScreenCols - 1, file_name);
}

int scr_load_file(const char* file_name) {
  if (file_name == nullptr) return 1;
  const int fd = ::open(file_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 1;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return 1;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > 4 + 2u * platform::kScreenCells) break;
  }
  ::close(fd);
  if (bytes.size() < 4) return 1;
  const int top = bytes[0], left = bytes[1], bottom = bytes[2], right = bytes[3];
  if (!valid_rect(top, left, bottom, right)) return 1;
  const std::size_t cells = static_cast<std::size_t>((bottom - top + 1) * (right - left + 1));
  if (bytes.size() != 4 + 2 * cells) return 1;
  platform::VideoMemory& screen = platform::video_memory();
  std::size_t at = 4;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c, at += 2) {
      screen.set_cell(r, c, static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
    }
  }
  return 0;
}
