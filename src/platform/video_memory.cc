// The virtual PC text screen.
#include "platform/video_memory.h"

#include "platform/os/state_reset.h"

namespace platform {

namespace {
constexpr std::uint16_t kBlankCell = 0x0720;  // blank, light grey on black

bool inside(int row, int col) {
  return row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols;
}
}  // namespace

CursorLook cursor_look(std::uint16_t shape) {
  const int start = shape >> 8;
  if (start & 0x20) return CursorLook::Hidden;
  return (start & 0x1F) <= 4 ? CursorLook::Block : CursorLook::Underline;
}

VideoMemory::VideoMemory() { cells_.fill(kBlankCell); }

std::uint16_t VideoMemory::cell(int row, int col) const {
  return inside(row, col) ? cells_[row * kScreenCols + col] : kBlankCell;
}

void VideoMemory::set_cell(int row, int col, std::uint16_t value) {
  if (!inside(row, col)) return;
  std::uint16_t& slot = cells_[row * kScreenCols + col];
  // Writing the value a cell already holds leaves the generation alone, so a redraw that changes
  // nothing costs a backend no present.
  if (slot != value) {
    slot = value;
    ++generation_;
  }
}

std::uint8_t VideoMemory::read_byte(std::uint32_t offset) const {
  if (offset >= kScreenCells * 2u) return 0;
  const std::uint16_t value = cells_[offset / 2];
  return (offset & 1) ? value >> 8 : value & 0xFF;
}

void VideoMemory::write_byte(std::uint32_t offset, std::uint8_t value) {
  if (offset >= kScreenCells * 2u) return;
  const int index = static_cast<int>(offset / 2);
  std::uint16_t cell_value = cells_[index];
  if (offset & 1) {
    cell_value = static_cast<std::uint16_t>((cell_value & 0x00FF) | (value << 8));
  } else {
    cell_value = static_cast<std::uint16_t>((cell_value & 0xFF00) | value);
  }
  // Storing through set_cell keeps the generation count right for byte writes too. Offset 327 is
  // index 163, so row 2, column 3, attribute half.
  set_cell(index / kScreenCols, index % kScreenCols, cell_value);
}

void VideoMemory::fill(std::uint16_t value) {
  for (auto& slot : cells_) slot = value;
  // Counts one change for the whole fill, even when the cells already held the value.
  ++generation_;
}

VideoMemory& video_memory() {
  static VideoMemory screen;
  return screen;
}

namespace {
// The screen as the machine starts: blank, in colour mode, the cursor at the
// top left in its normal shape.
void screen_reset() {
  VideoMemory& screen = video_memory();
  // Resets the existing object instead of replacing it, so references stay valid and the
  // generation keeps rising.
  screen.fill(kBlankCell);
  screen.set_mode(kVideoModeColour);
  screen.cursor() = CursorState{};
}
const StateReset screen_state(screen_reset);
}  // namespace

}  // namespace platform
