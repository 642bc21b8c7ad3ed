// The hardware cursor of the virtual screen as the kit handles it.
// Invariant: while hidden, the shape to give back is kept in shown_shape.
#include "screen/cursor.h"

#include "platform/os/state_reset.h"
#include "platform/video_memory.h"
#include "screen/kit_internal.h"

namespace {

constexpr std::uint16_t kHiddenBit = 0x2000;

struct CursorKit {
  std::uint16_t shown_shape = 0x0607;
};

CursorKit& state() {
  static CursorKit s;
  return s;
}

platform::CursorState& hw() { return platform::video_memory().cursor(); }

bool mono() { return platform::video_memory().mode() == platform::kVideoModeMono; }

void set_shape(std::uint16_t shape) {
  if (hw().shape & kHiddenBit) {
    state().shown_shape = shape;
  } else {
    hw().shape = shape;
  }
}

}  // namespace

namespace screen::internal {
void reset_cursor() {
  state() = CursorKit{};
  hw() = platform::CursorState{};
}

namespace {
const platform::StateReset cursor_state(reset_cursor);
}  // namespace
}  // namespace screen::internal

void cur_hide() {
  if (hw().shape & kHiddenBit) return;
  state().shown_shape = hw().shape;
  hw().shape = static_cast<std::uint16_t>(hw().shape | kHiddenBit);
}

void cur_show() {
  if (!(hw().shape & kHiddenBit)) return;
  hw().shape = static_cast<std::uint16_t>(state().shown_shape & ~kHiddenBit);
}

bool cur_hidden() { return (hw().shape & kHiddenBit) != 0; }

void cur_goto(int row, int col) {
  if (row < 0 || row >= platform::kScreenRows || col < 0 || col >= platform::kScreenCols) return;
  hw().row = row;
  hw().col = col;
}

CurPos cur_read() { return {hw().row, hw().col}; }

std::uint16_t cur_get_size() { return hw().shape; }

// Setting a size keeps a hidden cursor hidden; cur_show then uses the size.
void cur_set_size(int start_line, int end_line) {
  set_shape(static_cast<std::uint16_t>(((start_line & 0x1F) << 8) | (end_line & 0x1F)));
}

void cur_block() { cur_set_size(0, mono() ? 13 : 7); }

void cur_underline() {
  if (mono()) {
    cur_set_size(11, 12);
  } else {
    cur_set_size(6, 7);
  }
}
