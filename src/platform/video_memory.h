// The virtual PC text screen: 80 x 25 cells, each a 16-bit word
// character | attribute << 8 (code page 437, attribute = background * 16 +
// foreground, bit 7 blink), plus the hardware cursor and the video mode.
//
// It is the truth of what the user sees: the window kit and the editor write
// cells here, and a console backend only shows it. Invariants: row in
// [0, kScreenRows), col in [0, kScreenCols); accesses outside are ignored
// (writes) or read as a blank (reads); the video mode is 3 (colour) or 7
// (monochrome).
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenCols;

inline constexpr std::uint8_t kVideoModeColour = 3;
inline constexpr std::uint8_t kVideoModeMono = 7;

// The hardware cursor: position and shape. Shape is start scan line * 256 +
// end scan line; a start line with bit 5 set (0x2000) hides the cursor, a
// start line of 0-4 reads as a block, anything else as an underline.
struct CursorState {
  int row = 0;
  int col = 0;
  std::uint16_t shape = 0x0607;
};

enum class CursorLook : std::uint8_t { Hidden, Underline, Block };

CursorLook cursor_look(std::uint16_t shape);

class VideoMemory {
 public:
  VideoMemory();

  std::uint16_t cell(int row, int col) const;
  void set_cell(int row, int col, std::uint16_t value);
  std::uint8_t character(int row, int col) const { return cell(row, col) & 0xFF; }
  std::uint8_t attribute(int row, int col) const { return cell(row, col) >> 8; }

  // Byte-addressed access as the PC's video memory is laid out: the cell at
  // row r, column c is at offset r * 160 + c * 2 (character, then attribute).
  std::uint8_t read_byte(std::uint32_t offset) const;
  void write_byte(std::uint32_t offset, std::uint8_t value);

  const std::array<std::uint16_t, kScreenCells>& cells() const { return cells_; }
  void fill(std::uint16_t value);

  CursorState& cursor() { return cursor_; }
  const CursorState& cursor() const { return cursor_; }

  std::uint8_t mode() const { return mode_; }
  void set_mode(std::uint8_t mode) { mode_ = mode; }

  // Counts every change of a cell; backends compare it to skip idle presents.
  std::uint64_t generation() const { return generation_; }

 private:
  std::array<std::uint16_t, kScreenCells> cells_;
  CursorState cursor_;
  std::uint8_t mode_ = kVideoModeColour;
  std::uint64_t generation_ = 0;
};

// The one screen of the machine (it stands for the adapter's memory).
VideoMemory& video_memory();

}  // namespace platform
