// Screen rectangles saved to and loaded from files (layout in
// screen_file.h) through the operating system's file interface. A file is
// written whole or reported as failed; loading checks the header against the
// screen and the file's length first.
#include "screen/screen_file.h"

#include <cstdint>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/whole_file.h"
#include "platform/video_memory.h"

namespace {

// The largest screen file: the whole screen.
constexpr std::size_t kLargestFile = 4 + 2u * platform::kScreenCells;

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
  // removed, and the new file is created exclusively without following links,
  // readable by its owner only.
  return platform::write_new_file(platform::os().files(), file_name, bytes, 0600) ? 0 : 1;
}

int scr_save_file(const char* file_name) {
  return scr_save_region(0, 0, platform::kScreenRows - 1, platform::kScreenCols - 1, file_name);
}

int scr_load_file(const char* file_name) {
  if (file_name == nullptr) return 1;
  // A longer file is no screen file; a symbolic link is not followed.
  const auto read = platform::read_whole_file(platform::os().files(), file_name, kLargestFile,
                                              platform::OpenMode::kReadOnlyNoFollow);
  if (!read) return 1;
  const std::vector<std::uint8_t>& bytes = *read;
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
