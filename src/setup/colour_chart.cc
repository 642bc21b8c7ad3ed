// The colour chart. Inside the window (18 rows of 28 columns) foreground fg
// is row fg + 1 and background bg the three columns from 2 + 3 * bg; rows 0
// and 17 and the two columns at each end of a row are blank, so the frame of
// any cell fits. The chart is drawn once into a copy of the inside, which is
// shown again under the frame after every move.
#include "setup/colour_chart.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/bios_keys.h"
#include "screen/box_chars.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;

constexpr int kRows = 18;
constexpr int kCols = 28;
constexpr int kForegrounds = 16;
constexpr int kBackgrounds = 8;
constexpr int kBorderAttr = 0x30;
constexpr int kInsideAttr = 4;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = kInsideAttr;
};
using Chart = std::array<std::array<Cell, kCols>, kRows>;

Chart chart_make() {
  Chart chart{};
  for (int fg = 0; fg < kForegrounds; ++fg) {
    for (int bg = 0; bg < kBackgrounds; ++bg) {
      const auto attr = static_cast<std::uint8_t>(bg * 16 + fg);
      auto& row = chart[static_cast<std::size_t>(fg + 1)];
      for (int k = 0; k < 3; ++k) {
        Cell& cell = row[static_cast<std::size_t>(2 + 3 * bg + k)];
        cell.ch = k == 1 ? 'X' : ' ';
        cell.attr = attr;
      }
    }
  }
  return chart;
}

// A frame character takes the background of the chart cell it covers, in a
// foreground that shows on it.
int frame_attr(const Cell& under) {
  const int bg = (under.attr >> 4) & 7;
  return bg * 16 + (bg == 7 ? 0 : 15);
}

void chart_show(const Chart& chart, int fg, int bg) {
  Chart shown = chart;
  const auto put = [&](int row, int col, int ch) {
    Cell& cell = shown[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    cell.attr = static_cast<std::uint8_t>(frame_attr(cell));
    cell.ch = static_cast<std::uint8_t>(ch);
  };
  const int top = fg;
  const int bottom = fg + 2;
  const int left = 1 + 3 * bg;
  const int right = left + 4;
  // The frame around the chosen colour: the single border.
  const screen::box::BorderSet& frame = screen::box::border_set(kBorderSingle);
  put(top, left, frame.top_left);
  put(top, right, frame.top_right);
  put(bottom, left, frame.bottom_left);
  put(bottom, right, frame.bottom_right);
  for (int col = left + 1; col < right; ++col) {
    put(top, col, frame.top);
    put(bottom, col, frame.bottom);
  }
  put(fg + 1, left, frame.left);
  put(fg + 1, right, frame.right);
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const Cell& cell = shown[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      win_put_char_at(row, col, cell.attr, cell.ch);
    }
  }
}

}  // namespace

bool colour_chart_pick(int& attribute, int top, int left, std::string_view name) {
  win_open(top, left, top + kRows + 1, left + kCols + 1, kBorderSingle, kBorderAttr, kInsideAttr);
  win_title("[ " + std::string(name) + " ]", kTitleCentre, kBorderAttr);
  cur_hide();
  const Chart chart = chart_make();
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  bool chosen = false;
  for (;;) {
    chart_show(chart, fg, bg);
    const int key = kbd_get();
    if (key == keys::Esc) break;
    if (key == keys::Up) {
      fg = (fg + kForegrounds - 1) % kForegrounds;
    } else if (key == keys::Down) {
      fg = (fg + 1) % kForegrounds;
    } else if (key == keys::Left) {
      bg = (bg + kBackgrounds - 1) % kBackgrounds;
    } else if (key == keys::Right) {
      bg = (bg + 1) % kBackgrounds;
    } else if (key > 0 && ((key & 0xFF) == '\r' || (key & 0xFF) == '\n')) {
      attribute = bg * 16 + fg;
      chosen = true;
      break;
    }
  }
  win_close();
  cur_show();
  return chosen;
}
